// SPDX-License-Identifier: GPL-3.0-or-later
// The result line: eight positions written "%3.1f" as the program's run-time library writes
// them, two blanks apart.

#include "calc/line.h"
#include "calc/calc.h"
#include "calc/decimal.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

namespace pelk::calc {
namespace {

// Below this a 32-bit value's tenths fit in 64 bits with room to spare, and rounding it to
// sixteen digits first can never move it across a halfway point between two tenths (see
// AppendField).
constexpr double kShortRoadLimit = 1e13;

bool AppendSpecial(std::string& out, double value) {
    if (value == 0.0) { // either sign
        out += "0.0";
        return true;
    }
    if (std::isnan(value)) {
        out += std::signbit(value) ? "-nan" : "nan";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

// Writes a value given in tenths ("0.3", "1234.5") at dest; returns the end.
char* WriteTenths(char* dest, bool negative, std::uint64_t tenths) {
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324"
                                     "25262728293031323334353637383940414243444546474849"
                                     "50515253545556575859606162636465666768697071727374"
                                     "75767778798081828384858687888990919293949596979899";
    if (negative) {
        *dest++ = '-';
    }
    static constexpr std::uint64_t kPowers[] = {1,
                                                10,
                                                100,
                                                1000,
                                                10000,
                                                100000,
                                                1000000,
                                                10000000,
                                                100000000,
                                                1000000000,
                                                10000000000,
                                                100000000000,
                                                1000000000000,
                                                10000000000000,
                                                100000000000000,
                                                1000000000000000,
                                                10000000000000000,
                                                100000000000000000,
                                                1000000000000000000};
    std::uint64_t whole = tenths / 10;
    // Decimal digits of whole (at least one), from its bit width without a loop: 1233/4096
    // is just above log10(2), so the guess is the digit count or one more than its logarithm.
    const std::uint64_t counted = whole | 1;
    const auto guess = static_cast<std::size_t>((std::bit_width(counted) * 1233) >> 12);
    const std::size_t digits = guess + 1 - (counted < kPowers[guess] ? 1 : 0);
    char* p = dest + digits;
    char* const end = p + 2;
    p[0] = '.';
    p[1] = static_cast<char>('0' + tenths % 10);
    while (whole >= 100) {
        const auto pair = static_cast<std::size_t>(whole % 100) * 2;
        whole /= 100;
        *--p = kPairs[pair + 1];
        *--p = kPairs[pair];
    }
    if (whole >= 10) {
        const auto pair = static_cast<std::size_t>(whole) * 2;
        *--p = kPairs[pair + 1];
        *--p = kPairs[pair];
    } else {
        *--p = static_cast<char>('0' + whole);
    }
    return end;
}

// The field of a 32-bit value below the short-road limit, at dest (room for kShortField
// characters); nullptr for any other value, which takes the digit-string road.
char* WriteShortField(char* dest, float value) {
    const float magnitude = std::fabs(value);
    if (!(magnitude > 0.0f && magnitude < static_cast<float>(kShortRoadLimit))) {
        return nullptr;
    }
    // A 32-bit value m * 2^e (m below 2^24) times ten is exact in whole-number arithmetic,
    // and so are its whole part and fraction. Its distance from a halfway point is a multiple
    // of its last bit, far more than half a unit of the sixteenth digit, so the sixteen-digit
    // rounding cannot change the outcome: the field is the value rounded to tenths, halfway
    // away from zero.
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const int biased = static_cast<int>(bits >> 23);
    const std::uint64_t significand =
        biased == 0 ? (bits & 0x7FFFFFu) : ((bits & 0x7FFFFFu) | 0x800000u);
    const int exponent = (biased == 0 ? 1 : biased) - 127 - 23;
    const std::uint64_t scaled = significand * 10; // below 2^28
    std::uint64_t tenths = 0;
    if (exponent >= 0) {
        tenths = scaled << exponent; // below 10^14 within the limit
    } else if (exponent > -30) {
        // Half a unit added before the shift rounds a fraction of a half or more up.
        const int shift = -exponent;
        tenths = (scaled + (std::uint64_t{1} << (shift - 1))) >> shift;
    } // smaller: below a twentieth, 0 tenths
    return WriteTenths(dest, value < 0, tenths);
}

// "-9999999999999.9" at most.
constexpr std::size_t kShortField = 24;

} // namespace

void AppendFieldByDigits(std::string& out, double value) {
    if (AppendSpecial(out, value)) {
        return;
    }
    const bool negative = value < 0;
    DecimalDigits d = SixteenDigits(std::fabs(value));
    // The digits down to the tenths, as one whole number of tenths.
    const int keep = d.exponent + 2;
    std::string tenths;
    if (keep >= d.count) {
        tenths.assign(d.digits.data(), static_cast<std::size_t>(d.count));
        tenths.append(static_cast<std::size_t>(keep - d.count), '0');
    } else if (keep >= 1) {
        CutHalfUp(d, keep);
        tenths.assign(d.digits.data(), static_cast<std::size_t>(d.count));
    } else {
        tenths.assign(1, keep == 0 && d.digits[0] >= '5' ? '1' : '0');
    }
    if (negative) {
        out += '-';
    }
    if (tenths.size() == 1) {
        out += '0';
    } else {
        out.append(tenths, 0, tenths.size() - 1);
    }
    out += '.';
    out += tenths.back();
}

void AppendField(std::string& out, double value) {
    const auto single = static_cast<float>(std::fabs(value) < kShortRoadLimit ? value : 0.0);
    char field[kShortField];
    if (static_cast<double>(single) == value) {
        if (const char* end = WriteShortField(field, single)) {
            out.append(field, static_cast<std::size_t>(end - field));
            return;
        }
    }
    AppendFieldByDigits(out, value);
}

void AppendImaxLine(std::string& out, const std::array<float, 8>& imax) {
    AppendImaxFields(out, imax, "  ");
}

namespace {

// The fields with a separator of kSize characters between them, each written as a constant
// number of bytes.
template <std::size_t kSize>
char* WriteFieldsApart(char* p, const std::array<float, 8>& imax, const char* separator) {
    for (std::size_t i = 0; i < imax.size() && p != nullptr; ++i) {
        if (i != 0) {
            for (std::size_t k = 0; k < kSize; ++k) {
                p[k] = separator[k];
            }
            p += kSize;
        }
        p = WriteShortField(p, imax[i]);
    }
    return p;
}

} // namespace

char* WriteImaxFields(char* dest, const std::array<float, 8>& imax, std::string_view separator) {
    constexpr std::size_t kLongestSeparator = 8;
    static_assert(kImaxFieldsRoom >= 8 * (kShortField + kLongestSeparator));
    if (separator.size() > kLongestSeparator) {
        separator = separator.substr(0, kLongestSeparator);
    }
    // The separators the formats use (",", ", " and two blanks) go out without a copy of
    // unknown length.
    switch (separator.size()) {
    case 1:
        return WriteFieldsApart<1>(dest, imax, separator.data());
    case 2:
        return WriteFieldsApart<2>(dest, imax, separator.data());
    default:
        break;
    }
    char* p = dest;
    for (std::size_t i = 0; i < imax.size() && p != nullptr; ++i) {
        if (i != 0) {
            separator.copy(p, separator.size());
            p += separator.size();
        }
        p = WriteShortField(p, imax[i]);
    }
    return p;
}

void AppendImaxFields(std::string& out, const std::array<float, 8>& imax,
                      std::string_view separator) {
    if (separator.size() > 8) {
        separator = separator.substr(0, 8);
    }
    // Ordinary positions all take the short road: the line is made in one block.
    char line[kImaxFieldsRoom];
    if (const char* end = WriteImaxFields(line, imax, separator)) {
        out.append(line, static_cast<std::size_t>(end - line));
        return;
    }
    for (std::size_t i = 0; i < imax.size(); ++i) {
        if (i != 0) {
            out += separator;
        }
        AppendField(out, static_cast<double>(imax[i]));
    }
}

std::string FormatImaxLine(const std::array<float, 8>& imax) {
    std::string line;
    AppendImaxLine(line, imax);
    return line;
}

} // namespace pelk::calc
