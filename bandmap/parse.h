// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band map's inputs as a user types them: the margin, a run and the range of runs (the
// band list is read by bandplan.h, the line's figures by lines.h). Each parser takes the
// whole text, checks it, and on failure says why in `reason` and leaves its output untouched.
// Nothing here overflows: numbers are read by std::from_chars and by the calculation's own length
// check.

#include "bandmap/bandmap.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelk::bandmap {

// A fraction of the line wavelength above 0 and below 0.25: "0.0625" or "1/16".
bool ParseMargin(std::string_view text, double& margin, std::string& reason);
// Whether a length may be as long as any: a dipole's may, a run's (and a range end's) stops
// at kLongestRunFeet.
enum class LengthCap : std::uint8_t { None, LongestRun };
// A length as typed (the length check, then not negative and within `cap`), in feet.
bool ParseRunLength(std::string_view text, const Units& units, LengthCap cap, double& feet,
                    std::string& reason);
// FROM:TO, two runs with FROM not above TO.
bool ParseRange(std::string_view text, const Units& units, double& from, double& to,
                std::string& reason);

} // namespace pelk::bandmap
