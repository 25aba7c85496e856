// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces shared by the readers of the band map's inputs (band lists, line figures).
// Kept in a namespace of their own: the rest of the room has its own words for some of them.

#include "bandmap/parse.h"
#include "calc/quote.h"

#include <string>
#include <string_view>

namespace pelk::bandmap::text {

// Frequencies above this are refused: the rule is one for HF dipoles, and the work of a
// clearance profile grows with the frequency.
inline constexpr float kHighestMhz = 300.0f;

std::string_view Trim(std::string_view text);
// The user's text in a message, as every message of the band map quotes it.
using calc::Quote;
// The whole text as one finite decimal number (no sign of its own is added or dropped).
bool ParseNumber(std::string_view text, double& value);
// A frequency in MHz: a number above 0 and not above kHighestMhz, as the 32-bit value the
// calculation is given.
bool ParseMhz(std::string_view text, float& mhz, std::string& reason);
// The shortest text that reads back as the same 32-bit value: "3.8", "5.3515".
std::string ShortMhz(float mhz);

} // namespace pelk::bandmap::text
