// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A second, independent statement of the calculation and its text forms, written straight
// from the rules the program keeps and built on other means than calc/ (the C library's
// decimal reading and exact printing, the x87 `long double`). The audit tests hold calc/
// equal to it over hand-picked and random inputs. Slow on purpose: plain and easy to check.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelk::reference {

// How a rounding to a few digits treats a value exactly halfway.
enum class Ties : std::uint8_t { AwayFromZero, ToEven };

// The frequency scan: white space, a sign, digits, a point and digits, an exponent, at
// most 349 characters after the sign, the rest ignored. False (and `frequency` untouched)
// when no digit came before the exponent. The text is read as a C string: it ends at NUL.
bool ScanFrequency(std::string_view text, float& frequency);

// The length check on the first 63 characters. False (and `length` untouched) for a text
// the user is told "Please enter a number." about, including a value whose nearest 32-bit
// float is infinite.
bool ParseLength(std::string_view text, float& length);

// The length as written back: six significant digits, fixed for a decimal exponent from -1
// to 5, else d.ddddde+NNN; trailing zeros after the point dropped, the point kept. The
// decimal exponent is the one of the exact value, before the six-digit rounding.
std::string FormatLength(float length, Ties ties = Ties::AwayFromZero);

// One "%3.1f" field of a 64-bit value: sixteen significant digits (rounded half up), then
// one decimal, rounded half up on that digit string.
std::string Field(double value);

// The eight fields two blanks apart.
std::string ImaxLine(const std::array<float, 8>& imax);

enum class Outcome : std::uint8_t { Ok, NoFrequency, OutOfRange };

struct Working {
    float wavelengths = 0.0f;
    float lineConstant = 0.0f;
    float loopFraction = 0.0f;
    double tangentArgument = 0.0;
    double tangent = 0.0;
    std::array<float, 8> imax{};
};

// The calculation with its stores, in x87 extended arithmetic between them. Refuses a
// frequency of 0 and any input without a finite 32-bit result, and a wavelength count of
// 2^24 or more before the fold.
Outcome Compute(float frequency, float lengthFeet, std::int16_t lineType, Working& out);

} // namespace pelk::reference
