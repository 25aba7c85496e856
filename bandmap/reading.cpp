// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/reading.h"

#include <charconv>
#include <cmath>

namespace pelk::bandmap::text {

// Trims and parses typed numbers, and writes frequencies back as text. Both parsers demand that
// the whole text be one finite number, and assign their output only on success, so a caller's
// earlier value survives a failure.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool ParseNumber(std::string_view text, double& value) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    double parsed = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    // from_chars stops at the first character it cannot use, so "7.1x" is caught by ptr; it also
    // accepts "inf" and "nan", hence the finite test. Leading spaces fail, so trim first.
    if (ec != std::errc() || ptr != end || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseMhz(std::string_view text, float& mhz, std::string& reason) {
    const char* end = text.data() + text.size();
    float parsed = 0.0f;
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(parsed)) {
        reason = Quote(text) + " is not a frequency in MHz";
        return false;
    }
    if (!(parsed > 0.0f) || parsed > kHighestMhz) {
        reason = "the frequency " + Quote(text) + " must lie above 0 and not above " +
                 ShortMhz(kHighestMhz) + " MHz";
        return false;
    }
    mhz = parsed;
    return true;
}

std::string ShortMhz(float mhz) {
    char buffer[32];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, mhz);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}

} // namespace pelk::bandmap::text
