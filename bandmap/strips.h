// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture's strips: a clearance profile along the runs cut into stretches of one class
// each, clear, near or at a maximum, as the band table's verdicts would call their runs.

#include "bandmap/clearance.h"

#include <cstdint>
#include <functional>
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

// The profile cut into stretches, ascending, neighbours of one class joined: cut at the
// profile's points and where it crosses the margin, each stretch of the class the exact
// clearance has at its middle, and a run where the exact clearance is 0 a stretch of its own.
// The profile's own figures only place the cuts: between two points it is straight, so the
// middle's class holds for the whole stretch, while its figure for a clearance of exactly 0
// may carry a residue of rounding.
std::vector<Stretch> Stretches(const Profile& profile, double margin, const ClearanceAt& exact);

// Whole pixels from `from` to `to` feet, `pixels` of them, each of the class of the least
// clearance of the runs it spans.
std::vector<Stretch> PerPixel(const Profile& profile, double margin, double from, double to,
                              int pixels);

} // namespace pelk::bandmap
