// SPDX-License-Identifier: GPL-3.0-or-later
// Extended values written out in decimal for the explanation of a result. Exact: the value's
// whole decimal expansion is formed in a big number and then rounded once.

#include "calc/exact_decimal.h"
#include "calc/explain.h"
#include "calc/extended.h"

#include <cstdint>
#include <string>

namespace pelk::calc {

double ExtendedToDouble(Extended80 value) {
    return SoftExtended::FromBits(value).ToDouble();
}

std::string ExtendedToDecimal(Extended80 value, int significantDigits) {
    const bool negative = (value.signExponent & 0x8000) != 0;
    const int biased = value.signExponent & 0x7FFF;
    const std::string sign = negative ? "-" : "";
    if (biased == 0x7FFF) {
        // The shift drops the explicit integer bit, so only the fraction bits below it tell
        // infinity from NaN.
        return sign + ((value.significand << 1) == 0 ? "inf" : "nan");
    }
    // Tested on the significand alone, whatever the exponent; the sign is kept, so negative zero
    // gives "-0".
    if (value.significand == 0) {
        return sign + "0";
    }
    if (significantDigits < 1) {
        significantDigits = 1;
    }
    // value = significand * 2^power
    const int power = (biased == 0 ? 1 : biased) - 16383 - 63;
    ExactExpansion exact = ExpandExactly(value.significand, power);
    std::string& digits = exact.digits;
    // Power of ten of the first digit: digits "15" with scale 1 mean 1.5, so 2 - 1 - 1 = 0.
    int exponent = static_cast<int>(digits.size()) - 1 - exact.scale;
    // A carry out of the top digit, as when 9.99 is rounded to two digits, makes the value ten
    // times larger.
    if (RoundDigitsEven(digits, static_cast<std::size_t>(significantDigits))) {
        ++exponent;
    }
    // Must follow the exponent's calculation, which counts these zeros as digits.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string text = sign;
    // With 6 significant digits, 123456 (exponent 5) is written plainly and a million (exponent 6)
    // as "1e+6".
    if (exponent >= -5 && exponent < significantDigits) {
        if (exponent < 0) {
            text += "0.";
            // Exponent -3 with digits "15" adds two zeros: 0.0015.
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            const auto wholeDigits = static_cast<std::size_t>(exponent + 1);
            if (digits.size() <= wholeDigits) {
                text += digits;
                // Restores stripped zeros: "12" with exponent 3 becomes 1200.
                text.append(wholeDigits - digits.size(), '0');
            } else {
                text += digits.substr(0, wholeDigits);
                text += '.';
                text += digits.substr(wholeDigits);
            }
        }
        return text;
    }
    text += digits[0];
    if (digits.size() > 1) {
        text += '.';
        text += digits.substr(1);
    }
    text += exponent < 0 ? "e-" : "e+";
    text += std::to_string(exponent < 0 ? -exponent : exponent);
    return text;
}

} // namespace pelk::calc
