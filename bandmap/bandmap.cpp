// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/bandmap.h"

#include <array>
#include <charconv>
#include <cmath>

namespace pelk::bandmap {

float FeetFromMetres(float metres) {
    return static_cast<float>(static_cast<double>(metres) / kMetresPerFoot);
}

float Units::FeetOfShown(double shown) const {
    const float typed = static_cast<float>(shown);
    return metres ? FeetFromMetres(typed) : typed;
}

std::string BandLabel(const Band& band) {
    std::string label(band.name);
    label += " m";
    return label;
}

std::string Fixed(double value, int decimals) {
    std::array<char, 400> buffer{}; // room for any double in fixed notation
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        return std::isnan(value) ? "nan" : "inf";
    }
    std::string text(buffer.data(), end);
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1); // a value that rounds to zero shows as zero
    }
    return text;
}

std::string Shortest(double value) {
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : Fixed(value, 6);
}

} // namespace pelk::bandmap
