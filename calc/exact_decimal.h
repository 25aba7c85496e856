// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exact decimal expansions of binary values, for the conversions that must round once and
// correctly however long the expansion is: the explanation's extended values and the
// fixed-precision forms of 64-bit values (calc/decimal.h).

#include <cstdint>
#include <string>

namespace pelk::calc {

// The whole decimal expansion of significand * 2^power: `digits` without leading zeros
// ("0" only for a zero significand), of which the last `scale` lie after the point.
struct ExactExpansion {
    std::string digits;
    int scale = 0;
};
ExactExpansion ExpandExactly(std::uint64_t significand, int power);

// Rounds a digit string that is an exact value to `keep` digits (at least 1), to nearest
// with ties to even. Returns true when a carry made it one digit longer (the string keeps
// `keep` digits: "999" to 2 gives "10" and true).
bool RoundDigitsEven(std::string& digits, std::size_t keep);

} // namespace pelk::calc
