// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The NEC-2 deck for a dipole: its wires, segments, ground and the frequencies to run.
//
// Segmentation, by the usual NEC-2 guidelines at the highest frequency of the deck, where
// the wavelength is shortest: no segment longer than a twentieth of a wavelength (0.05 wl,
// the finer of the two guidelines, kept near a source), and every segment at least 8 wire
// radii long (the thin-wire kernel is within 1 % from there). The source is a wire of one
// segment at the centre, a twentieth of a wavelength long (a ninth of the dipole at most),
// so that the feed gap is the same whatever the legs' segments; each leg is cut into
// segments of half that length or less, at least 8 a leg. Held by a convergence test:
// doubling the legs' segments moves no maximum of the standing wave by more than 0.002
// line wavelength.

#include "antenna/antenna.h"

#include <cstddef>
#include <string>

namespace pelk::antenna {

// Frequencies a deck runs: `count` of them from `fromMhz` in steps of `stepMhz`.
struct FrequencySweep {
    double fromMhz = 0.0;
    double stepMhz = 0.0;
    std::size_t count = 1;
    // The frequency the segments are chosen for, when above the sweep's own top (a piece of
    // a band is cut as the whole band is).
    double segmentMhz = 0.0;
    double At(std::size_t i) const { return fromMhz + stepMhz * static_cast<double>(i); }
    double TopMhz() const { return At(count - 1); }
    double SegmentMhz() const { return segmentMhz > TopMhz() ? segmentMhz : TopMhz(); }
};

struct Segmentation {
    double feedMetres = 0.0; // the source segment
    int legSegments = 0;     // in each leg
    double legSegmentMetres = 0.0;
    int Total() const { return 1 + 2 * legSegments; }
};
// `refinement` multiplies the legs' segments (2 for the convergence test).
Segmentation SegmentsFor(const Dipole& dipole, double topMhz, int refinement = 1);

// The engine's work for one run of `segments`: their cube, the elimination that solves its
// matrix and outgrows the filling of it once the segments pass a few hundred. Measured on
// nec2c at some 1.5 ns a unit on one processor once the segments pass a thousand (a 135 ft
// dipole at 300 MHz, 1647 segments, takes some 7 s a frequency); below that a run's own
// set-up dominates (a band map of every band of Region 2 for a 135 ft dipole is 47 runs, some
// 2e8 units, 2 s of processor time spread over the processors).
double EngineWork(int segments);
// The most work a band map or a table asks of the engine, all runs together: five times the
// Region 2 band map of a 135 ft dipole, some 2 s of one processor at most. Past it the model is
// refused before any run.
inline constexpr double kEngineWorkBudget = 1e9;

// The deck; the dipole must be one the engine can model (CannotModel gives "").
std::string WriteDeck(const Dipole& dipole, const FrequencySweep& sweep, int refinement = 1);

} // namespace pelk::antenna
