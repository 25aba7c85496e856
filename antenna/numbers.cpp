// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/numbers.h"

#include "calc/decimal.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace pelk::antenna {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool ParseNumber(std::string_view text, double& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    double parsed = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

// Both through calc's exact decimal forms, as the band map's figures: the same digits in
// every build, and the C++ library's fixed-precision tables stay out of the page's module.
std::string Short(double value) {
    return calc::ShortestText(value);
}

std::string Fixed(double value, int decimals) {
    std::string text = calc::FixedText(value, decimals);
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1); // a value that rounds to zero shows as zero
    }
    return text;
}

} // namespace pelk::antenna
