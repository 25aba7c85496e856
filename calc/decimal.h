// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decimal digit strings underneath the written numbers. Like the program's run-time
// library, a value is first turned into sixteen significant digits, rounded at the sixteenth;
// shorter forms are then cut from that string, rounding up when the first dropped digit is
// 5 or more.

#include <array>
#include <string>
#include <string_view>

namespace pelk::calc {

struct DecimalDigits {
    std::array<char, 17> digits{}; // '0' to '9'; digits[0] is not '0'; one spare for a carry
    int count = 0;
    int exponent = 0; // the value is d0.d1d2... x 10^exponent
};

// Sixteen significant digits of a finite value above zero: its exact value rounded once, to
// nearest with ties to even.
DecimalDigits SixteenDigits(double magnitude);

// A 64-bit value in fixed notation with `decimals` digits after the point (none and no point
// for 0), its exact value rounded once, to nearest with ties to even: what
// std::to_chars(..., std::chars_format::fixed, decimals) writes, in every build alike. A
// negative value (also -0 and one that rounds to zero) starts with "-"; infinities are "inf"
// and "-inf", NaNs "nan" and "-nan". A negative `decimals` counts as 6.
std::string FixedText(double value, int decimals);
// The same text appended to `out`.
void AppendFixed(std::string& out, double value, int decimals);

// A 64-bit value in the fewest significant digits that read back as it (the nearest such
// digits when there is a choice), in plain notation or with an exponent ("1e+22",
// "1.5e-07"), whichever is shorter, plain when both are as long: what std::to_chars(value)
// writes. "-" for negative values and -0; "inf", "-inf", "nan", "-nan".
std::string ShortestText(double value);
void AppendShortest(std::string& out, double value);

// Keeps the first `keep` digits (1 to 16), rounding up on the first dropped digit and carrying
// through nines. A carry out of the first digit puts a 1 in front and raises the exponent, so
// the digits still reach down to the same decimal place (then one more than `keep`).
void CutHalfUp(DecimalDigits& value, int keep);

// Converts a checked decimal number text (optional "-", digits with at most one point, at
// least one digit, optional "e", optional "-" and digits) to the nearest 64-bit value, ties to
// even. Beyond the 64-bit range it gives an infinity of the number's sign, below it a zero.
double NearestDouble(std::string_view number);

// The nearest 32-bit value, ties to even; beyond the 32-bit range an infinity of the sign.
float NearestFloat(double value);

// The one-pass road for the numbers people type: a text of a digit first, then digits with
// at most one point, and no more than 16 significant digits, read in one pass to
// NearestFloat(NearestDouble(text)). False, with `value` untouched, for any other text (which
// then takes the complete scan).
bool ReadPlainDecimal(std::string_view text, float& value);

} // namespace pelk::calc
