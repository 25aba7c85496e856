// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/decimal.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace pelk::calc {

DecimalDigits SixteenDigits(double magnitude) {
    // "d.ddddddddddddddde-308" at most.
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 15);
    DecimalDigits out;
    const char* p = text;
    out.digits[static_cast<std::size_t>(out.count++)] = *p++;
    ++p; // the point
    while (*p != 'e') {
        out.digits[static_cast<std::size_t>(out.count++)] = *p++;
    }
    ++p;
    int exponent = 0;
    std::from_chars(*p == '+' ? p + 1 : p, result.ptr, exponent);
    out.exponent = exponent;
    return out;
}

void CutHalfUp(DecimalDigits& value, int keep) {
    if (keep >= value.count) {
        return;
    }
    const bool up = value.digits[static_cast<std::size_t>(keep)] >= '5';
    value.count = keep;
    if (!up) {
        return;
    }
    int i = keep - 1;
    while (i >= 0 && value.digits[static_cast<std::size_t>(i)] == '9') {
        value.digits[static_cast<std::size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++value.digits[static_cast<std::size_t>(i)];
        return;
    }
    // All nines: 9.99 becomes 10.0, one digit longer in front.
    for (int j = value.count; j > 0; --j) {
        value.digits[static_cast<std::size_t>(j)] = value.digits[static_cast<std::size_t>(j - 1)];
    }
    value.digits[0] = '1';
    ++value.count;
    ++value.exponent;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The power of ten of the number's leading non-zero digit, for a text whose value is not 0.
// The exponent is read with saturation: only its side of zero matters to the caller.
long long LeadingPowerOfTen(std::string_view number) {
    std::size_t i = number.empty() || number[0] != '-' ? 0 : 1;
    long long wholeDigits = 0; // from the first non-zero digit to the point
    long long leadingFractionZeros = 0;
    bool seen = false;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        if (seen || number[i] != '0') {
            seen = true;
            ++wholeDigits;
        }
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && IsDigit(number[i]); ++i) {
            if (!seen && number[i] == '0') {
                ++leadingFractionZeros;
            } else {
                seen = true;
            }
        }
    }
    long long power = wholeDigits > 0 ? wholeDigits - 1 : -(leadingFractionZeros + 1);
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) {
            ++i;
        }
        long long exponent = 0;
        for (; i < number.size() && IsDigit(number[i]); ++i) {
            if (exponent < 1'000'000'000) {
                exponent = exponent * 10 + (number[i] - '0');
            }
        }
        power += negative ? -exponent : exponent;
    }
    return power;
}

// The exact short road for the numbers people type: when the digits form a whole number
// below 2^53 and the power of ten is at most 22, both are exact 64-bit values and one
// multiplication or division rounds their product or quotient correctly. Needs 64-bit
// arithmetic without wider intermediates.
bool ShortRoad(std::string_view number, double& value) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
    std::size_t i = 0;
    const bool negative = !number.empty() && number[0] == '-';
    if (negative) {
        ++i;
    }
    std::uint64_t digits = 0;
    int power = 0;
    int significant = 0;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        if (significant > 0 || number[i] != '0') {
            if (++significant > 16) {
                return false;
            }
            digits = digits * 10 + static_cast<std::uint64_t>(number[i] - '0');
        }
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && IsDigit(number[i]); ++i) {
            if (significant > 0 || number[i] != '0') {
                if (++significant > 16) {
                    return false;
                }
                digits = digits * 10 + static_cast<std::uint64_t>(number[i] - '0');
            }
            --power;
        }
    }
    if (i < number.size()) { // an exponent: left to the full conversion
        return false;
    }
    if (digits > kExactLimit || power < -22) {
        return false;
    }
    const double magnitude = static_cast<double>(digits) / kPowers[-power];
    value = negative ? -magnitude : magnitude;
    return true;
#else
    (void)number;
    (void)value;
    return false;
#endif
}

} // namespace

double NearestDouble(std::string_view number) {
    double value = 0.0;
    if (ShortRoad(number, value)) {
        return value;
    }
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc::result_out_of_range) {
        return value;
    }
    const bool negative = !number.empty() && number[0] == '-';
    // Out of range is either beyond about 1.8e308 or below about 2.5e-324.
    const double magnitude =
        LeadingPowerOfTen(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

float NearestFloat(double value) {
    // Halfway between the largest float and 2^128; a tie there goes to the even side, which is
    // the infinity.
    constexpr double kOverflow = 0x1.ffffffp+127;
    constexpr double kLargest = std::numeric_limits<float>::max();
    const double magnitude = std::fabs(value);
    if (magnitude >= kOverflow) {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        return value > 0 ? kInfinity : -kInfinity;
    }
    if (magnitude > kLargest) {
        constexpr float kMax = std::numeric_limits<float>::max();
        return value > 0 ? kMax : -kMax;
    }
    return static_cast<float>(value);
}

} // namespace pelk::calc
