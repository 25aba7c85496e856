// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/calc/reference.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace pelk::reference {

// Reads a frequency and a length from text, computes eight positions along a line from them, and
// turns lengths and positions back into text. ScanFrequency and ParseLength each first build a
// clean decimal string by their own rules and then convert it; Compute takes the resulting floats
// through long double steps, rounding to float or double at chosen points, and ImaxLine prints the
// positions through Field. Both formatters work on a value's exact decimal digits, so the rounding
// of ties is decided here and not by printf. The functions that return a bool or an Outcome write
// their output argument only on success, and nothing is kept between calls.
static_assert(LDBL_MANT_DIG == 64, "the reference needs the x87 extended long double");

namespace {

// A string_view may hold NUL bytes and run on past them. Both parsers cut the text here first, so
// whatever follows a NUL neither adds digits nor makes ParseLength refuse the text.
std::string_view AsCString(std::string_view text) {
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Unlike std::isdigit, this does not depend on the locale and is defined for a negative char.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The C library's reading of a clean decimal text ([-]digits[.digits][e[+-]digits]); glibc
// rounds it correctly to the nearest 64-bit value, to infinity above the range and to 0 or
// a denormal below it.
double ReadDecimal(const std::string& clean) {
    return std::strtod(clean.c_str(), nullptr);
}

// The exact decimal expansion of a finite, non-zero magnitude: all its significant digits
// and the power of ten of the first. glibc prints every digit of a binary value exactly.
struct Digits {
    std::string digits;
    // The power of ten of digits[0]: 135 is "135" with 2, and 0.75 is "75" with -1.
    int exponent = 0;
};

Digits ExactDigits(double magnitude) {
    // Fixed notation with as many decimals as the value's lowest set bit needs is exact.
    int binaryExponent = 0;
    // frexp gives a fraction in [0.5, 1), so scaling by 2^53 makes every bit of the double a whole
    // number. For 0.75 that is 3 × 2^51; the loop strips the 51 zero bits, lowest goes from -53 to
    // -2, and two decimals are exact. A zero magnitude would keep the loop running for ever, so
    // callers deal with zero first.
    const double fraction = std::frexp(magnitude, &binaryExponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int lowest = binaryExponent - 53;
    while ((mantissa & 1u) == 0) {
        mantissa >>= 1;
        ++lowest;
    }
    const int decimals = lowest < 0 ? -lowest : 0;
    // The spare 400 characters hold the integer part, at most 309 digits for a double, with the
    // point and the closing NUL.
    std::string buffer(static_cast<std::size_t>(decimals) + 400, '\0');
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, magnitude);
    buffer.resize(static_cast<std::size_t>(n));
    const std::size_t point = buffer.find('.');
    const std::size_t integerDigits = point == std::string::npos ? buffer.size() : point;
    Digits out;
    std::string all = buffer.substr(0, integerDigits);
    if (point != std::string::npos) {
        all += buffer.substr(point + 1);
    }
    const std::size_t first = all.find_first_not_of('0');
    out.digits = all.substr(first);
    // Leading zeros lower the exponent. "0.75" has one integer digit and becomes "075" with its
    // first non-zero digit at index 1, so the exponent is 1 - 1 - 1 = -1.
    out.exponent = static_cast<int>(integerDigits) - 1 - static_cast<int>(first);
    while (out.digits.size() > 1 && out.digits.back() == '0') {
        out.digits.pop_back();
    }
    return out;
}

// Rounds a digit string to `keep` significant digits. A carry out of the first digit
// raises the exponent.
Digits RoundDigits(const Digits& in, std::size_t keep, Ties ties) {
    Digits out = in;
    // A short string is padded, so the result has exactly `keep` digits on every path;
    // FormatLength relies on this when it slices out its six.
    if (out.digits.size() <= keep) {
        out.digits.resize(keep, '0');
        return out;
    }
    const std::string dropped = out.digits.substr(keep);
    out.digits.resize(keep);
    bool up = dropped[0] >= '5';
    // Only an exact half, a 5 with nothing but zeros behind it, is a tie. With six digits kept,
    // 1234565 stays 123456 under ToEven because 6 is even, while otherwise it goes up to 123457.
    if (ties == Ties::ToEven && dropped[0] == '5' &&
        dropped.find_first_not_of('0', 1) == std::string::npos) {
        up = keep > 0 && (out.digits[keep - 1] - '0') % 2 == 1;
    }
    if (up) {
        std::size_t i = keep;
        while (i > 0 && out.digits[i - 1] == '9') {
            out.digits[i - 1] = '0';
            --i;
        }
        // Every kept digit was a 9: 9999995 to six digits becomes 000000, then 100000 with the
        // exponent one higher. The last zero is dropped to keep the length.
        if (i == 0) {
            out.digits.insert(out.digits.begin(), '1');
            out.digits.pop_back();
            ++out.exponent;
        } else {
            ++out.digits[i - 1];
        }
    }
    return out;
}

// The digit of `d` at the power of ten `power`.
char DigitAt(const Digits& d, int power) {
    const int index = d.exponent - power;
    // Places outside the stored digits read as 0, both above the first digit and below the last,
    // so callers can walk any range of powers without checking it.
    if (index < 0 || index >= static_cast<int>(d.digits.size())) {
        return '0';
    }
    return d.digits[static_cast<std::size_t>(index)];
}

// Fixed-point text of `d` with `decimals` digits after the point (the caller has rounded
// the digits to that place already).
std::string FixedText(const Digits& d, int decimals) {
    std::string out;
    if (d.exponent < 0) {
        out = "0";
    } else {
        for (int p = d.exponent; p >= 0; --p) {
            out.push_back(DigitAt(d, p));
        }
    }
    if (decimals > 0) {
        out.push_back('.');
        for (int p = -1; p >= -decimals; --p) {
            out.push_back(DigitAt(d, p));
        }
    }
    return out;
}

} // namespace

bool ScanFrequency(std::string_view raw, float& frequency) {
    const std::string_view text = AsCString(raw);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\v' || text[i] == '\f' || text[i] == '\r')) {
        ++i;
    }
    std::string clean;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            clean.push_back('-');
        }
        ++i;
    }
    std::size_t taken = 0;
    // At most 349 characters count, the sign and leading blanks not among them. Reaching the limit
    // ends the number where it stands, and the rest of the text is ignored like any other trailing
    // text.
    const auto more = [&] { return i < text.size() && taken < 349; };
    const auto take = [&] {
        clean.push_back(text[i]);
        ++i;
        ++taken;
    };
    bool sawDigit = false;
    while (more() && IsDigit(text[i])) {
        take();
        sawDigit = true;
    }
    if (more() && text[i] == '.') {
        take();
        while (more() && IsDigit(text[i])) {
            take();
            sawDigit = true;
        }
    }
    if (!sawDigit) {
        return false;
    }
    if (more() && (text[i] == 'e' || text[i] == 'E')) {
        const std::size_t mark = clean.size();
        clean.push_back('e');
        ++i;
        ++taken;
        if (more() && (text[i] == '+' || text[i] == '-')) {
            take();
        }
        bool expDigit = false;
        while (more() && IsDigit(text[i])) {
            take();
            expDigit = true;
        }
        // An exponent without digits is taken back whole, its sign included, so "2.5e+" reads as
        // 2.5.
        if (!expDigit) {
            clean.resize(mark);
        }
    }
    frequency = static_cast<float>(ReadDecimal(clean));
    return true;
}

bool ParseLength(std::string_view raw, float& length) {
    std::string_view text = AsCString(raw);
    if (text.size() > 63) {
        text = text.substr(0, 63);
    }
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    // The first character after the blanks, a sign included, is kept for the zero test further
    // down.
    const char c = i < text.size() ? text[i] : '\0';
    const std::size_t start = i;
    std::string clean;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        clean.push_back(text[i]);
        ++i;
    }
    std::size_t intDigits = 0;
    std::size_t fracDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        clean.push_back(text[i++]);
        ++intDigits;
    }
    // A point counts only with a digit before or after it: "5." and ".5" are numbers, "." is not.
    if (i < text.size() && text[i] == '.' &&
        (intDigits > 0 || (i + 1 < text.size() && IsDigit(text[i + 1])))) {
        clean.push_back(text[i++]);
        while (i < text.size() && IsDigit(text[i])) {
            clean.push_back(text[i++]);
            ++fracDigits;
        }
    }
    double value = 0.0;
    if (intDigits + fracDigits == 0) {
        i = start; // no number: nothing counts as read
    } else {
        if (i < text.size() &&
            (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
            // The exponent is read ahead with j and accepted only if it has a digit. In "5e" i
            // stays on the e, and the check for trailing text then refuses the whole. A d or D is
            // turned into the e that strtod understands.
            std::size_t j = i + 1;
            std::string exponent = "e";
            if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
                exponent.push_back(text[j++]);
            }
            if (j < text.size() && IsDigit(text[j])) {
                while (j < text.size() && IsDigit(text[j])) {
                    exponent.push_back(text[j++]);
                }
                clean += exponent;
                i = j;
            }
        }
        value = ReadDecimal(clean);
        if (std::isinf(value)) {
            value = std::copysign(std::numeric_limits<double>::max(), value);
        }
    }
    // Zero is accepted only when the number begins with the character 0. This refuses empty and
    // non-numeric text, whose value is still 0, but also "-0", ".0" and "1e-999", which underflows
    // to zero.
    if (value == 0.0 && c != '0') {
        return false;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    if (i < text.size()) {
        return false;
    }
    const float stored = static_cast<float>(value);
    if (std::isinf(stored)) {
        return false;
    }
    length = stored;
    return true;
}

std::string FormatLength(float length, Ties ties) {
    const double v = length;
    if (v == 0.0) {
        return "0.";
    }
    const Digits exact = ExactDigits(std::fabs(v));
    const int e = exact.exponent;
    std::string text = v < 0 ? "-" : "";
    // Six significant digits in fixed notation: 135 has exponent 2, so three decimals give
    // "135.000", trimmed below to "135.". The branch is chosen by the exponent before rounding.
    if (e >= -1 && e <= 5) {
        const int decimals = 5 - e;
        // Six significant digits are the digits down to 10^-decimals.
        const Digits rounded = RoundDigits(exact, 6, ties);
        // 999999.5 and up round to a seventh digit, still without a point.
        text += FixedText(rounded, decimals);
    } else {
        // Scientific form has at least three exponent digits: 1234567 becomes "1.23457e+006".
        const Digits rounded = RoundDigits(exact, 6, ties);
        text += rounded.digits.substr(0, 1);
        text += '.';
        text += rounded.digits.substr(1, 5);
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%03d", rounded.exponent < 0 ? '-' : '+',
                      std::abs(rounded.exponent));
        text += exp;
    }
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        const std::size_t end = text.find('e') == std::string::npos ? text.size() : text.find('e');
        std::size_t last = end;
        // Trailing zeros go but the point stays, and an exponent after them is kept:
        // "1.00000e+006" becomes "1.e+006". Text without a point is left alone, as its zeros are
        // part of the integer.
        while (last > point + 1 && text[last - 1] == '0') {
            --last;
        }
        text.erase(last, end - last);
    }
    return text;
}

std::string Field(double value) {
    if (value == 0.0) {
        return "0.0";
    }
    std::string text = value < 0 ? "-" : "";
    // The value is rounded twice on purpose of the rule below, and the result can differ from a
    // single rounding. The double nearest 0.15 lies just under it; sixteen digits make it
    // 0.1500000000000000, and the 5 then gives "0.2".
    const Digits sixteen = RoundDigits(ExactDigits(std::fabs(value)), 16, Ties::AwayFromZero);
    // Cut to one decimal, half up on the sixteen-digit string: a 5 or more at 10^-2 rounds
    // up. Build the kept digits from 10^max(exponent,0) down to 10^-1.
    Digits kept;
    // Starting no lower than 10^0 gives values below 1 a units digit.
    const int top = sixteen.exponent < 0 ? 0 : sixteen.exponent;
    kept.exponent = top;
    for (int p = top; p >= -1; --p) {
        kept.digits.push_back(DigitAt(sixteen, p));
    }
    if (DigitAt(sixteen, -2) >= '5') {
        std::size_t i = kept.digits.size();
        while (i > 0 && kept.digits[i - 1] == '9') {
            kept.digits[i - 1] = '0';
            --i;
        }
        // The extra digit is kept here, unlike in RoundDigits, because the string must still end
        // at 10^-1: 9.96 goes from "99" to "100" and prints as "10.0".
        if (i == 0) {
            kept.digits.insert(kept.digits.begin(), '1');
            ++kept.exponent;
        } else {
            ++kept.digits[i - 1];
        }
    }
    // Integer part without leading zeros, then the decimal.
    std::string integer = kept.digits.substr(0, kept.digits.size() - 1);
    const std::size_t first = integer.find_first_not_of('0');
    integer = first == std::string::npos ? "0" : integer.substr(first);
    text += integer;
    text += '.';
    text += kept.digits.back();
    return text;
}

std::string ImaxLine(const std::array<float, 8>& imax) {
    std::string line;
    for (std::size_t i = 0; i < imax.size(); ++i) {
        if (i > 0) {
            line += "  ";
        }
        line += Field(imax[i]);
    }
    return line;
}

Outcome Compute(float frequency, float lengthFeet, std::int16_t lineType, Working& out) {
    using X = long double;
    if (frequency == 0.0f) {
        return Outcome::NoFrequency;
    }
    if (!std::isfinite(frequency) || !std::isfinite(lengthFeet)) {
        return Outcome::OutOfRange;
    }
    Working w;
    w.lineConstant = lineType == 0 ? 886.0f : 787.0f;
    const X q = static_cast<X>(lengthFeet) / (static_cast<X>(936.0) / static_cast<X>(frequency));
    w.wavelengths = static_cast<float>(q);
    if (!std::isfinite(w.wavelengths)) {
        return Outcome::OutOfRange;
    }
    // The test uses the unrounded quotient, the sum the rounded one. A q just under 0.5 that
    // rounds to 0.5 still gets its 1, becomes 1.5 and is folded back to 0.5.
    if (q < static_cast<X>(0.5)) {
        w.wavelengths = static_cast<float>(static_cast<X>(w.wavelengths) + static_cast<X>(1.0));
    }
    if (w.wavelengths >= 16777216.0f) {
        return Outcome::OutOfRange;
    }
    // Below 2^24 every subtraction of the fold is exact; past a few thousand steps the loop
    // is replaced by the one subtraction of the whole count that brings W below 1.5.
    if (w.wavelengths >= 4096.0f) {
        const double count = w.wavelengths;
        // Lands in [0.5, 1.5) as the loop would: 4096.25 takes away floor(4095.75) = 4095 and
        // leaves 1.25.
        w.wavelengths = static_cast<float>(count - std::floor(count - 0.5));
    }
    while (w.wavelengths >= 1.5f) {
        w.wavelengths = static_cast<float>(static_cast<X>(w.wavelengths) - static_cast<X>(1.0));
    }
    w.tangentArgument = static_cast<double>((static_cast<X>(w.wavelengths) - static_cast<X>(1.0)) *
                                            static_cast<X>(2.5));
    // For lengths and frequencies above zero the fold keeps the argument within ±1.25, short of
    // the tangent's poles. A large negative W is not folded and can reach this limit; the loop
    // fraction is then 0.25.
    const bool lost = std::isinf(w.tangentArgument) || std::fabs(w.tangentArgument) >= 2147483648.0;
    w.tangent = lost ? 0.0 : std::tan(w.tangentArgument);
    const double coefficient = -1.0 / 12.02;
    w.loopFraction = static_cast<float>(static_cast<X>(w.tangent) * static_cast<X>(coefficient) +
                                        static_cast<X>(0.25));
    const X k = static_cast<X>(w.lineConstant);
    const X f = static_cast<X>(frequency);
    w.imax[0] = static_cast<float>((k / f) * static_cast<X>(w.loopFraction));
    // Each position is a multiple of the half step added to the already rounded first one, so
    // rounding does not build up from one to the next. At 7.15 MHz, 135 ft and type 0, index 1 is
    // 61.958 + 30.172 = 92.130.
    for (int i = 0; i < 8; ++i) {
        w.imax[static_cast<std::size_t>(i)] = static_cast<float>(
            ((k * static_cast<X>(0.5)) / f) * static_cast<X>(i) + static_cast<X>(w.imax[0]));
    }
    // A very small frequency can push a position past the range of float, so this check comes
    // before anything is copied to the caller.
    for (const float p : w.imax) {
        if (!std::isfinite(p)) {
            return Outcome::OutOfRange;
        }
    }
    out = w;
    return Outcome::Ok;
}

} // namespace pelk::reference
