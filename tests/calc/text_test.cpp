// SPDX-License-Identifier: GPL-3.0-or-later
// The text forms: the result line's fields and lines, the frequency scan, and the length's
// check and written form. Each row is a typed text (or a value) and the exact text shown.

#include "calc/calc.h"
#include "calc/decimal.h"
#include "calc/line.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace pelk::calc {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMaxFloat = std::numeric_limits<float>::max();

std::string Field(double value) {
    std::string text;
    AppendField(text, value);
    return text;
}

TEST(ResultField, WritesOneDecimalRoundedAwayFromZeroAtHalf) {
    struct Case {
        const char* name;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"rounds_down", 30.171976f, "30.2"},
        {"drops_a_small_tail", 278.00415f, "278.0"},
        {"carries_into_the_units", 339.96219f, "340.0"},
        {"zero", 0.0, "0.0"},
        {"negative_zero", -0.0, "0.0"},
        {"negative_rounding_to_zero_keeps_its_sign", -0.04, "-0.0"},
        {"quarter", 0.25, "0.3"},
        {"three_quarters", 0.75, "0.8"},
        {"halfway_up", 12.25, "12.3"},
        {"halfway_away_from_zero", -12.25, "-12.3"},
        {"two_and_three_quarters", 2.75, "2.8"},
        {"carries_through_nines", 9.96, "10.0"},
        {"large_whole_number", 1234567.0, "1234567.0"},
        {"float_just_below_a_half_tenth", 0.049999997f, "0.0"},
        // Sixteen digits first: the 64-bit value just below 0.05 reads 0.05000000000000000.
        {"sixteen_digits_first", 0.049999999999999996, "0.1"},
        {"beyond_sixteen_digits_zeros", 1e30f, "1000000015047466000000000000000.0"},
        {"beyond_sixteen_digits_64_bit", 1e30, "1000000000000000000000000000000.0"},
        {"smallest_float", 1.4e-45f, "0.0"},
        {"negative_smallest_float", -1.4e-45f, "-0.0"},
        {"largest_float_held_whole", kMaxFloat, "340282346638528900000000000000000000000.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Field(c.value), c.text) << c.name;
    }
}

// The short road for 32-bit values gives what the digit-string rule gives.
TEST(ResultField, ShortRoadMatchesTheDigitRule) {
    std::mt19937_64 rng(0xF1E1Du);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 1000000; ++i) {
        float value = std::bit_cast<float>(bits(rng));
        if (i % 3 == 0) { // near the ordinary positions, where halfway values are common
            value =
                std::ldexp(static_cast<float>(bits(rng) >> 8), -static_cast<int>(bits(rng) % 24));
        }
        if (std::isnan(value)) {
            continue;
        }
        std::string reference;
        AppendFieldByDigits(reference, value);
        ASSERT_EQ(Field(value), reference) << std::hexfloat << value;
    }
}

TEST(ResultLine, WorkedLines) {
    struct Case {
        const char* name;
        float frequency;
        float length;
        const char* line; // nullptr: only the length is given
        std::size_t length_of_line;
    };
    const Case cases[] = {
        {"ordinary", 7.15f, 135.0f, "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9", 52},
        {"large_positions", 0.0004f, 135.0f,
         "553723.4  1661223.5  2768723.5  3876223.5  4983723.5  6091223.5  7198723.5  8306223.5",
         85},
        // Too long for the old 100-character buffer; held whole.
        {"longer_than_99_characters", 0.00001f, 135.0f, nullptr, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Working w;
        ASSERT_EQ(Compute(c.frequency, c.length, kLadderLine, w), Outcome::Ok);
        const std::string line = FormatImaxLine(w.imax);
        if (c.line != nullptr) {
            EXPECT_EQ(line, c.line);
        }
        EXPECT_EQ(line.size(), c.length_of_line);
        std::string joined;
        for (std::size_t i = 0; i < 8; ++i) {
            joined += (i == 0 ? "" : "  ") + Field(w.imax[i]);
        }
        EXPECT_EQ(line, joined);
    }
}

TEST(FrequencyScan, ReadsTheNumberAtTheFront) {
    constexpr float kBefore = 42.0f;
    struct Case {
        const char* name;
        std::string text;
        std::optional<float> frequency; // nothing: no number, the old value stays
    };
    const std::string zeros346(346, '0');
    const std::string zeros347(347, '0');
    const std::string zeros343(343, '0');
    const Case cases[] = {
        {"leading_blank", " 14.2", 14.2f},
        {"every_white_space", "\t\n\v\f\r 7", 7.0f},
        {"plus_sign", "+3.5", 3.5f},
        {"point_first", ".5", 0.5f},
        {"point_last", "5.", 5.0f},
        {"exponent", "1E1", 10.0f},
        {"signed_exponent", "1.5e+1", 15.0f},
        {"negative", "-7.15", -7.15f},
        {"marker_without_digits", "1e", 1.0f},
        {"marker_and_sign_without_digits", "2.5e+", 2.5f},
        {"trailing_unit", "7.15 MHz", 7.15f},
        {"comma_ends_the_number", "7,15", 7.0f},
        {"second_point_ends_the_number", "7.15.3", 7.15f},
        {"hexadecimal_is_not_read", "0x10", 0.0f},
        {"below_the_float_range", "1e-50", 0.0f},
        {"smallest_denormal", "1.4e-45", std::numeric_limits<float>::denorm_min()},
        {"largest_float", "3.4028235e38", kMaxFloat},
        {"beyond_the_float_range", "1e39", kInf},
        {"beyond_the_float_range_negative", "-1e39", -kInf},
        {"beyond_the_double_range", "1e400", kInf},
        {"beyond_the_double_range_negative", "-1e400", -kInf},
        {"below_the_double_range", "1e-400", 0.0f},
        {"exponent_with_many_digits", "1e0000000000000000000001", 10.0f},
        {"huge_exponent", "1e99999999999999999999", kInf},
        // At most 349 characters are taken after the sign; the exponent must fit in them.
        {"349_characters_then_the_exponent", "5" + zeros347 + "e-340", kInf},
        {"349_characters_sign_not_counted", "-5" + zeros347 + "e-340", -kInf},
        {"349_characters_fraction", "0." + zeros346 + "5e340", 0.0f},
        {"exponent_just_fits", "5" + zeros343 + "e-340", 5000.0f},
        {"empty", "", std::nullopt},
        {"letters", "abc", std::nullopt},
        {"sign_only", "-", std::nullopt},
        {"point_only", ".", std::nullopt},
        {"sign_and_point", "+.", std::nullopt},
        {"blank_after_the_sign", "- 7", std::nullopt},
        {"exponent_without_digits_before", "e5", std::nullopt},
        {"unit_only", "MHz", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float f = kBefore;
        EXPECT_EQ(ScanFrequency(c.text, f), c.frequency.has_value());
        const float expected = c.frequency.value_or(kBefore);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(expected))
            << f << " is not " << expected;
    }
}

TEST(FrequencyScan, SevenFifteenIsTheNearestFloat) {
    float f = 0.0f;
    ASSERT_TRUE(ScanFrequency("7.15", f));
    EXPECT_EQ(static_cast<double>(f), 7.150000095367431640625);
}

// Correct rounding of every typed frequency: the 64-bit value nearest the text, then the
// 32-bit value nearest that.
TEST(FrequencyScan, RoundsLikeTheDecimalConversion) {
    std::mt19937_64 rng(0x5CA7u);
    for (int i = 0; i < 200000; ++i) {
        const double value =
            std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 300) - 200);
        char text[64];
        std::snprintf(text, sizeof text, "%.*g", 1 + static_cast<int>(rng() % 20), value);
        float f = 0.0f;
        ASSERT_TRUE(ScanFrequency(text, f)) << text;
        const double nearest = std::strtod(text, nullptr);
        const float expected = std::fabs(nearest) >= 0x1.ffffffp127
                                   ? std::copysign(kInf, static_cast<float>(nearest))
                                   : static_cast<float>(nearest);
        ASSERT_EQ(f, expected) << text;
    }
}

// The one-pass road for plain typed numbers gives what the complete scan and check give (the
// nearest float to the nearest double, by strtod here), and turns away what it is not for.
TEST(DecimalConversion, PlainDecimalsInOnePass) {
    std::mt19937_64 rng(0x91A1u);
    for (int i = 0; i < 300000; ++i) {
        std::string text;
        const int digits = 1 + static_cast<int>(rng() % 22);
        const int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 2));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) {
                text += '.';
            }
            text += static_cast<char>('0' + ((rng() % 4) == 0 ? 0 : rng() % 10));
        }
        if (point == digits) {
            text += '.'; // "5." too
        }
        const float expected = NearestFloat(std::strtod(text.c_str(), nullptr));
        float plain = -1.0f;
        if (ReadPlainDecimal(text, plain)) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(plain), std::bit_cast<std::uint32_t>(expected))
                << text;
        }
        float scanned = -1.0f;
        std::size_t used = 0;
        ASSERT_TRUE(ScanFrequency(text, scanned, used)) << text;
        ASSERT_EQ(used, text.size()) << text;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(scanned), std::bit_cast<std::uint32_t>(expected))
            << text;
        float length = -1.0f;
        ASSERT_TRUE(ParseLength(text, length)) << text;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(length), std::bit_cast<std::uint32_t>(expected))
            << text;
    }
    // Not plain: a sign, blanks, an exponent, a second point, no digit first, too many digits.
    for (const char* text :
         {"-7.15", "+7", " 7", "7 ", "1e5", "7.1.5", ".5", "", "7,15", "12345678901234567",
          "9007199254740993", "1.23456789012345678901234"}) {
        float value = -1.0f;
        EXPECT_FALSE(ReadPlainDecimal(text, value)) << text;
        EXPECT_EQ(value, -1.0f) << text;
    }
}

// The exact decimal forms (sixteen significant digits, fixed notation) against the standard
// library's to_chars: a sample of every float across the whole range, random 64-bit values of
// every size, ordinary magnitudes, and exact halfway values, where ties go to the even digit.
// bench/calc/decimal_check.cpp runs the same comparison on every float.
TEST(ExactDecimal, SameAsToChars) {
    const auto reference = [](double value, std::chars_format format, int precision) {
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
        return std::string(buffer, result.ptr);
    };
    const auto sixteen = [](double magnitude) {
        const DecimalDigits d = SixteenDigits(magnitude);
        std::string text(1, d.digits[0]);
        text += '.';
        text.append(d.digits.data() + 1, static_cast<std::size_t>(d.count - 1));
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                      std::abs(d.exponent));
        return text + exponent;
    };
    const auto check = [&](double value) {
        if (!std::isfinite(value)) {
            return;
        }
        if (value != 0.0) {
            ASSERT_EQ(sixteen(std::fabs(value)),
                      reference(std::fabs(value), std::chars_format::scientific, 15))
                << std::hexfloat << value;
        }
        for (const int decimals : {0, 1, 2, 3, 6, 17, 20}) {
            ASSERT_EQ(FixedText(value, decimals),
                      reference(value, std::chars_format::fixed, decimals))
                << std::hexfloat << value << " to " << decimals;
        }
    };
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 40009) {
        check(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    }
    std::mt19937_64 rng(0xF1ED);
    for (int i = 0; i < 100000; ++i) {
        switch (i % 4) {
        case 0: // any 64-bit value
            check(std::bit_cast<double>(rng()));
            break;
        case 1: // ordinary magnitudes
            check(
                std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 100));
            break;
        case 2: // few bits after the point: halfway values at some decimal place
            check(static_cast<double>(static_cast<std::int64_t>(rng() >> 20) - (1LL << 43)) /
                  static_cast<double>(std::uint64_t{1} << (rng() % 12)));
            break;
        default: // whole numbers and their neighbours around 2^53 to 2^80
            check(std::nextafter(
                std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 28)),
                (rng() & 1) != 0 ? 0.0 : INFINITY));
            break;
        }
    }
}

// The shortest form that reads back, against to_chars: random 64-bit values of every size,
// the band map's kind of values (short decimals, percentages, fractions of a wavelength),
// powers of two (where the range that reads back is uneven) and large whole numbers.
TEST(ExactDecimal, ShortestSameAsToChars) {
    const auto reference = [](double value) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    };
    std::mt19937_64 rng(0x5407u);
    for (int i = 0; i < 12000; ++i) {
        double value = 0.0;
        switch (i % 4) {
        case 0:
            value = std::bit_cast<double>(rng());
            break;
        case 1: // a few decimals
            value = static_cast<double>(rng() % 2000000) /
                    std::pow(10.0, static_cast<double>(rng() % 8));
            break;
        case 2:
            value = std::ldexp(1.0, static_cast<int>(rng() % 2098) - 1074);
            break;
        default: // whole numbers up to 2^64 and just beyond
            value =
                std::ldexp(static_cast<double>(rng() >> (rng() % 64)), static_cast<int>(rng() % 4));
            break;
        }
        if (std::isnan(value)) {
            continue;
        }
        ASSERT_EQ(ShortestText(value), reference(value)) << std::hexfloat << value;
        ASSERT_EQ(ShortestText(-value), reference(-value)) << std::hexfloat << -value;
    }
    for (const double value :
         {0.0, 1.0, 0.1, 0.0625, 3.0, 100.0, 1e15, 1e16, 1e22, 1e23, 5e-324, 1.7976931348623157e308,
          123456789012345680.0, static_cast<double>(INFINITY)}) {
        EXPECT_EQ(ShortestText(value), reference(value)) << value;
    }
}

TEST(ExactDecimal, FixedNotationCases) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.125, 2, "0.12"}, // a true tie goes to the even digit
        {0.375, 2, "0.38"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {0.5, 0, "0"},
        {-0.0, 2, "-0.00"},   // the sign of a negative zero stays
        {-0.004, 2, "-0.00"}, // and of a negative value that rounds to zero
        {0.0, 0, "0"},
        {999.996, 2, "1000.00"},
        {1e22, 1, "10000000000000000000000.0"},
        {0x1p-1074, 6, "0.000000"},
        {1.5, -1, "1.500000"}, // a negative count of decimals is 6
        {INFINITY, 2, "inf"},
        {-INFINITY, 2, "-inf"},
        {NAN, 2, "nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedText(c.value, c.decimals), c.text) << c.value << " to " << c.decimals;
    }
}

// The decimal conversion underneath both scans, on texts as people type them (where it takes
// its short road) and on longer ones: always the 64-bit value nearest the text.
TEST(DecimalConversion, NearestDoubleOfTypedNumbers) {
    std::mt19937_64 rng(0xDEC1u);
    for (int i = 0; i < 300000; ++i) {
        std::string text = (rng() & 1) != 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(rng() % 24);
        const int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            // Leading and trailing zeros are common in typed numbers.
            text += static_cast<char>('0' + ((rng() % 4) == 0 ? 0 : rng() % 10));
        }
        if (i % 5 == 0) {
            text += 'e';
            text += std::to_string(static_cast<int>(rng() % 700) - 350);
        }
        const double expected = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(NearestDouble(text)),
                  std::bit_cast<std::uint64_t>(expected))
            << text;
    }
}

TEST(LengthCheck, AcceptsNumbersAndNothingElse) {
    constexpr float kBefore = 42.0f;
    struct Case {
        const char* name;
        std::string text;
        std::optional<float> length; // nothing: rejected, "Please enter a number."
    };
    const std::string blanks59(59, ' ');
    const std::string blanks60(60, ' ');
    const Case cases[] = {
        {"whole", "135", 135.0f},
        {"blanks_around", " 135.5 ", 135.5f},
        {"tabs_around", "\t7\t", 7.0f},
        {"plus_sign", "+66", 66.0f},
        {"negative", "-7", -7.0f},
        {"point_first", ".5", 0.5f},
        {"point_last", "5.", 5.0f},
        {"exponent", "1e2", 100.0f},
        {"signed_exponent", "1E+2", 100.0f},
        {"d_exponent", "2d1", 20.0f},
        {"capital_d_exponent", "1D-1", 0.1f},
        {"zero", "0", 0.0f},
        {"zero_point_zero", "0.0", 0.0f},
        {"zeros", "000", 0.0f},
        {"two_zeros", "00", 0.0f},
        {"zero_below_the_double_range", "0e-400", 0.0f},
        {"below_the_float_range", "1e-50", 0.0f},
        {"largest_float", "3.4028235e38", kMaxFloat},
        {"rounds_down_to_the_largest_float", "3.4028235677e38", kMaxFloat},
        {"judged_by_63_characters", "135" + blanks60 + "x", 135.0f},
        {"empty", "", std::nullopt},
        {"blanks", "   ", std::nullopt},
        {"minus", "-", std::nullopt},
        {"point", ".", std::nullopt},
        {"plus", "+", std::nullopt},
        {"negative_zero", "-0", std::nullopt},
        {"point_zero", ".0", std::nullopt},
        {"signed_zero", "+0.0", std::nullopt},
        {"marker_without_digits", "1e", std::nullopt},
        {"marker_and_sign_without_digits", "1e+", std::nullopt},
        {"trailing_letters", "12abc", std::nullopt},
        {"two_numbers", "1 2", std::nullopt},
        {"comma", "1,5", std::nullopt},
        {"below_the_double_range", "1e-400", std::nullopt},
        {"trailing_word", "135.5 x", std::nullopt},
        {"hexadecimal", "0x10", std::nullopt},
        {"line_feed_is_not_a_blank", "\n5", std::nullopt},
        {"trailing_line_feed", "5\n", std::nullopt},
        {"beyond_the_float_range", "1e39", std::nullopt},
        {"beyond_the_float_range_negative", "-1e39", std::nullopt},
        {"rounds_up_to_infinity", "3.4028236e38", std::nullopt},
        {"beyond_the_double_range", "1e400", std::nullopt},
        {"within_63_characters", "135" + blanks59 + "x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float l = kBefore;
        EXPECT_EQ(ParseLength(c.text, l), c.length.has_value());
        const float expected = c.length.value_or(kBefore);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(l), std::bit_cast<std::uint32_t>(expected))
            << l << " is not " << expected;
    }
}

TEST(LengthText, SixSignificantDigitsWithThePointKept) {
    struct Case {
        const char* name;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {"zero", 0.0f, "0."},
        {"negative_zero_reads_back", -0.0f, "0."},
        {"whole", 66.0f, "66."},
        {"one_decimal", 135.5f, "135.5"},
        {"below_one", 0.5f, "0.5"},
        {"six_digits_no_point", 123456.0f, "123456"},
        {"seven_digits", 1234567.0f, "1.23457e+006"},
        {"a_million", 1000000.0f, "1.e+006"},
        {"below_a_tenth", 0.05f, "5.e-002"},
        {"negative", -5.0f, "-5."},
        {"typed_with_a_trailing_zero", 135.5f, "135.5"},
        {"typed_with_an_exponent", 100.0f, "100."},
        {"shortened", 123.456789f, "123.457"},
        // The notation follows the exponent before the rounding, which may carry.
        {"rounding_carries_into_a_million", 999999.7f, "1000000"},
        {"rounding_carries_into_a_tenth", 0.099999994f, "1.e-001"},
        {"smallest_float", 1.4e-45f, "1.4013e-045"},
        {"largest_float", kMaxFloat, "3.40282e+038"},
        {"quarter", 12.25f, "12.25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLength(c.value), c.text) << c.name;
    }
}

// What the form writes back into the length field is always accepted again, as the same
// value to six digits (half a unit of the sixth, and the rounding of that text to 32 bits).
TEST(LengthText, WrittenLengthsReadBack) {
    std::mt19937_64 rng(0x1E57u);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        const float value = std::bit_cast<float>(bits(rng));
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string text = FormatLength(value);
        float back = 0.0f;
        ASSERT_TRUE(ParseLength(text, back)) << text;
        ASSERT_LE(std::fabs(static_cast<double>(back) - value),
                  std::fabs(static_cast<double>(value)) * (5e-6 + 0x1p-23) + 1e-45)
            << text;
    }
}

} // namespace
} // namespace pelk::calc
