// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture's strips: a clearance profile along the runs cut into stretches of one class
// each, clear, near or at a maximum, as the band table's verdicts would call their runs.

#include "bandmap/clearance.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pelk::bandmap {

// A stretch of runs of one class along a profile.
enum class StripClass : std::uint8_t { Clear, Near, AtMaximum };
struct Stretch {
    double from = 0.0;
    double to = 0.0;
    StripClass kind = StripClass::Clear;
};

// The class of a clearance in line wavelengths: clear at least the margin, at a maximum 0,
// near between; as VerdictOf has it.
StripClass ClassOf(double wavelengths, double margin);

// The exact clearance at a run, in line wavelengths: LeastDistance on one band, the least
// of the bands' for all together.
using ClearanceAt = std::function<double(double run)>;

// How a strip's stretches are classed: `exact` gives the clearance at a run, and each call
// counts `cost` against the drawing's look-ups (a band's walk for one band, one for each band
// for all of them together). `profileExact` says that the profile's own figures hold but for
// a residue of rounding; a profile that is sampled (the tuner's range along the runs) is
// looked up at every stretch.
struct StripLookup {
    ClearanceAt exact;
    bool profileExact = true;
    std::uint64_t cost = 1;
};

// The profile cut into stretches, ascending, neighbours of one class joined: cut at the
// profile's points and where it crosses the margin, each stretch of the class the clearance
// has at its middle, and a run where the exact clearance is 0 a stretch of its own. Between
// two points the profile is straight, so the middle's class holds for the whole stretch. An
// exact profile's own figure gives the class where it stands clear of the class edges; within
// a hair of the margin or of 0 (but not 0 itself, which such a profile carries exactly between
// two of its points at 0), where a residue of rounding could tip it, the exact clearance does.
// That keeps the look-ups, each a walk over the band's figures, to the few runs at an edge.
// Gives nothing when the stretches pass `mostStretches` or the look-ups would take
// `lookupsLeft` below 0: the strip is then drawn per pixel. The look-ups made are taken off
// `lookupsLeft` either way.
std::optional<std::vector<Stretch>> Stretches(const Profile& profile, double margin,
                                              const StripLookup& lookup, std::size_t mostStretches,
                                              std::uint64_t& lookupsLeft);

// Whole pixels from `from` to `to` feet, `pixels` of them, each of the class of the least
// clearance of the runs it spans.
std::vector<Stretch> PerPixel(const Profile& profile, double margin, double from, double to,
                              int pixels);

} // namespace pelk::bandmap
