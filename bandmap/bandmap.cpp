// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/bandmap.h"

#include "calc/decimal.h"

#include <cmath>

namespace pelk::bandmap {

// Converts lengths between metres and feet and words the numbers and labels shown for bands,
// leaving the digits to calc.
float FeetFromMetres(float metres) {
    return static_cast<float>(static_cast<double>(metres) / kMetresPerFoot);
}

float Units::FeetOfShown(double shown) const {
    // Rounded to 32 bits before any conversion, as a typed length is: 30.48 shown in metres gives
    // about 100 feet.
    const float typed = static_cast<float>(shown);
    return metres ? FeetFromMetres(typed) : typed;
}

std::string BandLabel(const Band& band) {
    std::string label(band.name);
    label += " m";
    return label;
}

std::string Fixed(double value, int decimals) {
    std::string text = calc::FixedText(value, decimals);
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1); // a value that rounds to zero shows as zero
    }
    return text;
}

std::string Shortest(double value) {
    return calc::ShortestText(value);
}

} // namespace pelk::bandmap
