// SPDX-License-Identifier: GPL-3.0-or-later
// The length's two text forms: the form's check of a typed length, and the length as the form
// writes it back into its field.

#include "calc/calc.h"
#include "calc/decimal.h"
#include <algorithm>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace pelk::calc {
namespace {

// The form's check looks at this many characters of the field.
constexpr std::size_t kExamined = 63;
constexpr int kSignificantDigits = 6;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t CountDigits(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return i - from;
}

} // namespace

bool ParseLength(std::string_view text, float& length) {
    // A plain decimal with a digit first passes the check as it stands: no zero typed
    // without a 0 first, nothing after the number, within the 32-bit range.
    if (ReadPlainDecimal(text, length)) {
        return true;
    }
    text = text.substr(0, kExamined);
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && IsBlank(text[i])) {
        ++i;
    }
    const char first = i < n ? text[i] : '\0';

    // The longest beginning that is a decimal number, rewritten for the conversion.
    char number[kExamined + 1];
    std::size_t used = 0;
    std::size_t j = i;
    if (j < n && (text[j] == '-' || text[j] == '+')) {
        if (text[j] == '-') {
            number[used++] = '-';
        }
        ++j;
    }
    const std::size_t whole = CountDigits(text, j);
    text.copy(number + used, whole, j);
    used += whole;
    j += whole;
    std::size_t fraction = 0;
    if (j < n && text[j] == '.') {
        fraction = CountDigits(text, j + 1);
        if (whole > 0 || fraction > 0) {
            text.copy(number + used, fraction + 1, j);
            used += fraction + 1;
            j += fraction + 1;
        }
    }
    double value = 0.0;
    std::size_t end = i; // nothing read unless there is a number
    if (whole > 0 || fraction > 0) {
        // An exponent: E, e, D or d, an optional sign, at least one digit.
        if (j < n && (text[j] == 'e' || text[j] == 'E' || text[j] == 'd' || text[j] == 'D')) {
            std::size_t k = j + 1;
            const bool negative = k < n && text[k] == '-';
            if (k < n && (text[k] == '-' || text[k] == '+')) {
                ++k;
            }
            const std::size_t digits = CountDigits(text, k);
            if (digits > 0) {
                number[used++] = 'e';
                if (negative) {
                    number[used++] = '-';
                }
                text.copy(number + used, digits, k);
                used += digits;
                j = k + digits;
            }
        }
        value = NearestDouble({number, used});
        // Beyond the 64-bit range the check sees the largest 64-bit value of the sign.
        if (std::isinf(value)) {
            constexpr double kLargest = std::numeric_limits<double>::max();
            value = value > 0 ? kLargest : -kLargest;
        }
        end = j;
    }
    // A zero (or a value too small for 64 bits) passes only when it was typed with a 0 first.
    if (value == 0.0 && first != '0') {
        return false;
    }
    while (end < n && IsBlank(text[end])) {
        ++end;
    }
    if (end != n) {
        return false;
    }
    // A value beyond the 32-bit range cannot be kept as a length: rejected like any other
    // text that is not a number.
    const float stored = NearestFloat(value);
    if (std::isinf(stored)) {
        return false;
    }
    length = stored;
    return true;
}

std::string FormatLength(float length) {
    const double value = length;
    if (value == 0.0) {
        return "0."; // also for -0, which the check would not take back as "-0."
    }
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    DecimalDigits d = SixteenDigits(std::fabs(value));
    // The notation and the count of decimals follow the value's own decimal exponent; the
    // rounding to six significant digits may then carry into the next decade (999999.5 is
    // written "1000000", 0.099999994 "1.e-001").
    const int e = d.exponent;
    CutHalfUp(d, kSignificantDigits);
    const int rounded = d.exponent;
    const std::string digits(d.digits.data(), kSignificantDigits);
    // The digit that stands for 10^power in the rounded value.
    const auto digitAt = [&](int power) {
        const int index = rounded - power;
        return index >= 0 && index < kSignificantDigits ? digits[static_cast<std::size_t>(index)]
                                                        : '0';
    };
    const auto trimmed = [](std::string s) {
        while (!s.empty() && s.back() == '0') {
            s.pop_back();
        }
        return s;
    };
    std::string text = value < 0 ? "-" : "";
    if (e >= -1 && e <= kSignificantDigits - 1) {
        // Fixed point with 5 - e decimals; for e = 5 no point at all.
        for (int power = std::max(rounded, 0); power >= 0; --power) {
            text += digitAt(power);
        }
        const int decimals = kSignificantDigits - 1 - e;
        if (decimals > 0) {
            std::string fraction;
            for (int power = -1; power >= -decimals; --power) {
                fraction += digitAt(power);
            }
            text += '.';
            text += trimmed(fraction);
        }
    } else {
        text += digits[0];
        text += '.';
        text += trimmed(digits.substr(1));
        text += rounded < 0 ? "e-" : "e+";
        const int magnitude = rounded < 0 ? -rounded : rounded;
        char exponent[4] = {static_cast<char>('0' + magnitude / 100 % 10),
                            static_cast<char>('0' + magnitude / 10 % 10),
                            static_cast<char>('0' + magnitude % 10), '\0'};
        text += exponent;
    }
    return text;
}

} // namespace pelk::calc
