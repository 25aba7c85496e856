// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/short_roads.h"

#include "calc/calc.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>

namespace pelk::report {
namespace {

std::uint64_t Byte(char c) {
    return static_cast<unsigned char>(c);
}

// The hundreds of a field's tenths (0 to 99) as its first characters: none for 0, one digit
// below 10, else two; in bits 0 to 23 from the first character up, their number in bits 24
// on. Values, not bytes in memory: the same on either byte order.
constexpr auto kHundreds = [] {
    std::array<std::uint32_t, 100> table{};
    for (std::uint32_t h = 0; h < 100; ++h) {
        const std::uint32_t tens = '0' + h / 10;
        const std::uint32_t ones = '0' + h % 10;
        table[h] = h == 0 ? 0 : (h < 10 ? ones | 1U << 24 : tens | ones << 8 | 2U << 24);
    }
    return table;
}();

// The rest of the tenths (0 to 99) as the last digit of the whole part, the point and the
// tenths digit, from the first character up.
constexpr auto kUnits = [] {
    std::array<std::uint32_t, 100> table{};
    for (std::uint32_t u = 0; u < 100; ++u) {
        table[u] = ('0' + u / 10) | std::uint32_t{'.'} << 8 | ('0' + u % 10) << 16;
    }
    return table;
}();

// Eight bytes at dest, the first of them the lowest byte of `word`, on either byte order.
void StoreWord(char* dest, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dest, &word, sizeof word);
    } else {
        for (std::size_t k = 0; k < sizeof word; ++k) {
            dest[k] = static_cast<char>(word >> (8 * k));
        }
    }
}

// The fields with a separator of kSize characters between them, each field with a separator
// after it stored as one word; the last one's separator lies past the end returned.
//
// A position p with 0 < 10 p < 99999.5 has at most five digits of tenths, rounded halfway up
// as the result line rounds them: 10 p is exact in 64 bits (a 24-bit significand times ten),
// and adding a half can round only where 10 p + 1/2 lies within a 2^-36 or so of a whole
// number without being one, closer than any 32-bit value times ten comes to a half. Any other
// position (zero, negative, large, not a number) takes the general road. A field is six
// characters at most, with a separator eight.
template <std::size_t kSize>
char* WriteShortFields(char* p, const std::array<float, 8>& imax, std::string_view separator) {
    std::uint64_t between = 0; // after the three characters of kUnits
    for (std::size_t k = 0; k < kSize; ++k) {
        between |= Byte(separator[k]) << (8 * (k + 3));
    }
    for (const float position : imax) {
        const double scaled = static_cast<double>(position) * 10.0;
        if (!(scaled > 0.0 && scaled < 99999.5)) {
            return nullptr;
        }
        const auto tenths = static_cast<std::uint32_t>(scaled + 0.5);
        std::uint32_t hundreds = tenths / 100;
        const std::uint32_t units = tenths - hundreds * 100;
        if (hundreds < 100) {
            hundreds = kHundreds[hundreds];
        } else { // 1000 ft or more: a digit before two
            const std::uint32_t pair = hundreds % 100;
            hundreds = ('0' + hundreds / 100) | ('0' + pair / 10) << 8 | ('0' + pair % 10) << 16 |
                       3U << 24;
        }
        // The last digit, the point, the tenths and the separator after the first digits.
        const std::size_t lead = hundreds >> 24;
        const std::uint64_t tail = std::uint64_t{kUnits[units]} | between;
        StoreWord(p, (hundreds & 0xFFFFFFU) | tail << (8 * lead));
        p += lead + 3 + kSize;
    }
    return p - kSize;
}

} // namespace

char* WriteRecordFields(char* dest, const std::array<float, 8>& imax, std::string_view separator) {
    // Seven fields of at most six characters and a separator, then one word for the last.
    static_assert(calc::kImaxFieldsRoom >= 7 * 8 + 8);
    char* end = nullptr;
    if (separator.size() == 1) {
        end = WriteShortFields<1>(dest, imax, separator);
    } else if (separator.size() == 2) {
        end = WriteShortFields<2>(dest, imax, separator);
    }
    return end != nullptr ? end : calc::WriteImaxFields(dest, imax, separator);
}

std::size_t ReadTypedNumber(std::string_view text, float& value, std::size_t& shortest) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    // At most 15 digits: a whole number below 2^53 and at most 14 decimals, which
    // calc::ReadPlainDecimal reads as this division of the digits by a power of ten.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
    constexpr std::size_t kLongest = 15;
    const std::size_t most = text.size() < kLongest ? text.size() : kLongest;
    // The whole digits, then the point and the decimals.
    std::uint64_t digits = 0;
    std::size_t i = 0;
    for (; i < most; ++i) {
        const auto digit = static_cast<unsigned char>(text[i] - '0');
        if (digit > 9) {
            break;
        }
        digits = digits * 10 + digit;
    }
    if (i == 0) {
        return 0;
    }
    const std::size_t point = i;
    if (i < most && text[i] == '.') {
        for (++i; i < most; ++i) {
            const auto digit = static_cast<unsigned char>(text[i] - '0');
            if (digit > 9) {
                break;
            }
            digits = digits * 10 + digit;
        }
    }
    const std::size_t n = i; // the point's place when there is none
    const std::size_t decimals = point == n ? 0 : n - point - 1;
    // Below 2^53 the digits convert exactly, as a signed number too (the shorter conversion).
    const auto read = static_cast<float>(static_cast<double>(static_cast<std::int64_t>(digits)) /
                                         kPowers[decimals]);
    value = read;
    // The shortest form, by the rule of ScannedShortestSize: the text less the zeros ending its
    // decimals (and a point left last), when that is how the value is written. Most typed
    // numbers have a point between digits other than 0 first and last: their digits are all
    // significant, and they are written as typed up to seven characters (six digits).
    if (text[0] != '0' && point + 1 < n && text[n - 1] != '0') {
        shortest = n <= 7 ? n : 0;
        return n;
    }
    // The first and the last digit other than 0 (first n when every digit is 0).
    std::size_t first = 0;
    while (first < n && (text[first] == '0' || text[first] == '.')) {
        ++first;
    }
    std::size_t last = n - 1;
    while (first < n && (text[last] == '0' || text[last] == '.')) {
        --last;
    }
    const std::size_t whole = point;
    std::size_t size = 0;
    if (whole <= 1 || text[0] != '0') {
        std::size_t end = n;
        if (point != n) {
            end = first != n && last > point ? last + 1 : point;
        }
        if (end <= 5) {
            size = end;
        } else {
            std::size_t significant = 0;
            if (first != n) {
                significant = last - first + 1 - (point > first && point < last ? 1U : 0U);
            }
            const std::size_t scientific = significant + (significant > 1 ? 1U : 0U) + 4;
            const bool exact = end > whole || read <= 16777216.0f;
            if (exact && significant <= 6 && (significant == 0 || end <= scientific)) {
                size = end;
            }
        }
    }
    shortest = size;
    return n;
#else
    (void)text;
    (void)value;
    (void)shortest;
    return 0;
#endif
}

} // namespace pelk::report
