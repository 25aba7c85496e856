// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/sweep.h"

#include <algorithm>

namespace pelk::cli {
namespace {

// Digits are counted as typed, so leading zeros use up this allowance too.
constexpr int kMaxWholeDigits = 9;
constexpr int kMaxDecimals = 6;

// A plain decimal number of MHz as a whole number of 10^-decimals. At most 15 digits are
// ever taken into `units`, so it never leaves the 64-bit range.
struct Fixed {
    std::int64_t units = 0;
    int decimals = 0;
};

// Gathers the digits on both sides of the point into one integer and counts those after it:
// "-7.05" gives units -705 and decimals 2. `out` is written only once the whole text has passed.
bool ParseFixed(std::string_view text, Fixed& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int whole = 0;
    int decimals = 0;
    std::int64_t units = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++whole) {
        if (whole == kMaxWholeDigits) {
            return false;
        }
        units = units * 10 + (text[i] - '0');
    }
    // Digits may be absent on one side of the point: "7." gives 7 with no decimals, ".5" gives 5
    // with one.
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals) {
            if (decimals == kMaxDecimals) {
                return false;
            }
            units = units * 10 + (text[i] - '0');
        }
    }
    // Refuses leftover characters, such as a space or an exponent, and text without a digit: "",
    // "-" or ".".
    if (i != text.size() || whole + decimals == 0) {
        return false;
    }
    out.units = negative ? -units : units;
    out.decimals = decimals;
    return true;
}

// `decimals` must not be below the value's own, or the units come back unscaled. 7.3 brought to
// two decimals goes from 73 to 730.
std::int64_t Scaled(const Fixed& value, int decimals) {
    std::int64_t units = value.units;
    for (int d = value.decimals; d < decimals; ++d) {
        units *= 10;
    }
    return units;
}

} // namespace

std::string Sweep::Text(std::int64_t k) const {
    const std::int64_t units = start + k * stride;
    const bool negative = units < 0;
    std::string digits = std::to_string(negative ? -units : units);
    if (decimals > 0) {
        // Zeros keep at least one digit before the point: 5 units at two decimals become "005",
        // then "0.05". The sign is set aside until the end so that no zero lands before it.
        if (digits.size() <= static_cast<std::size_t>(decimals)) {
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        }
        digits.insert(digits.end() - decimals, '.');
    }
    return negative ? "-" + digits : digits;
}

bool ParseSweep(std::string_view text, Sweep& sweep, std::string& reason) {
    const std::size_t first = text.find(':');
    // Without a first colon the second search is skipped, since npos + 1 would wrap to 0.
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos) {
        reason = "a sweep is FROM:TO:STEP in MHz, as 7.0:7.3:0.05";
        return false;
    }
    Fixed from;
    Fixed to;
    Fixed step;
    if (!ParseFixed(text.substr(0, first), from) ||
        !ParseFixed(text.substr(first + 1, second - first - 1), to) ||
        !ParseFixed(text.substr(second + 1), step)) {
        reason = "FROM, TO and STEP are plain decimal numbers of MHz, at most 9 digits before "
                 "the point and 6 after it";
        return false;
    }
    // The finest of the three sets the unit: 7.0:7.3:0.05 gives two decimals, start 700, end 730,
    // stride 5 and so 7 rows, the last one 7.30.
    const int decimals = std::max({from.decimals, to.decimals, step.decimals});
    const std::int64_t start = Scaled(from, decimals);
    const std::int64_t end = Scaled(to, decimals);
    const std::int64_t stride = Scaled(step, decimals);
    if (stride <= 0) {
        reason = "STEP must be above 0";
        return false;
    }
    if (end < start) {
        reason = "TO must not lie below FROM";
        return false;
    }
    // The division needs the stride check above. It drops a remainder, so TO is left out when no
    // step lands on it: 7.0:7.3:0.2 ends at 7.2. Equal FROM and TO give one row.
    const std::int64_t rows = (end - start) / stride + 1;
    if (rows > kMaxSweepRows) {
        reason = "the sweep would have " + std::to_string(rows) + " rows; at most " +
                 std::to_string(kMaxSweepRows) + " (use --batch for more)";
        return false;
    }
    sweep = {start, stride, rows, decimals};
    return true;
}

} // namespace pelk::cli
