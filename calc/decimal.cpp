#include "calc/decimal.h"

#include <charconv>
#include <cmath>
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

} // namespace

double NearestDouble(std::string_view number) {
    double value = 0.0;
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
