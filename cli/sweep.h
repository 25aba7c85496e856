// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frequencies of --sweep FROM:TO:STEP: plain decimal numbers of MHz (at most 9 digits
// before the point and 6 after it), worked out in whole units of the finest decimal given,
// so that every step lands on the decimal the user would write and no sum drifts.

#include <cstdint>
#include <string>
#include <string_view>

namespace pelk::cli {

// A sweep is for looking at; larger inputs belong in --batch.
inline constexpr std::int64_t kMaxSweepRows = 100000;

struct Sweep {
    std::int64_t start = 0; // in units of 10^-decimals MHz
    std::int64_t stride = 0;
    std::int64_t rows = 0;
    int decimals = 0;
    // The frequency text of row k, as 7.050.
    std::string Text(std::int64_t k) const;
};

// Checks the whole text; on failure `reason` says why and `sweep` is untouched.
bool ParseSweep(std::string_view text, Sweep& sweep, std::string& reason);

} // namespace pelk::cli
