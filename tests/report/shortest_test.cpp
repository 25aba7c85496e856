// SPDX-License-Identifier: GPL-3.0-or-later
// The shortest text of a typed number: taken from the typed text when that already is it,
// and always the same text as the value's own shortest form.
#include "calc/calc.h"
#include "report/writers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace pelk::report {
namespace {

std::string Typed(std::string_view typed) {
    float value = 0.0f;
    if (!calc::ScanFrequency(typed, value)) {
        return "no number";
    }
    std::string out;
    AppendShortest(out, value, typed);
    return out;
}

// The same through the road for a value the scan read from the text itself.
std::string Scanned(std::string_view typed) {
    float value = 0.0f;
    if (!calc::ScanFrequency(typed, value)) {
        return "no number";
    }
    std::string out(typed.size() + kShortestRoom, '\0');
    out.resize(
        static_cast<std::size_t>(WriteScannedShortest(out.data(), value, typed) - out.data()));
    return out;
}

std::string Own(std::string_view typed) {
    float value = 0.0f;
    if (!calc::ScanFrequency(typed, value)) {
        return "no number";
    }
    return ShortestText(value);
}

// Texts as people type them and as programs write them: leading and trailing zeros, a point
// at either end, up to nine digits, large and small powers; by both roads.
TEST(ReportShortest, TypedTextOnlyWhenItIsTheShortestForm) {
    std::mt19937_64 rng(0x7E47u);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const int digits = 1 + static_cast<int>(rng() % 9);
        const int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 2));
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + ((rng() % 3) == 0 ? 0 : rng() % 10));
        }
        if (point == digits) {
            text += '.';
        }
        ASSERT_EQ(Typed(text), Own(text)) << text;
        ASSERT_EQ(Scanned(text), Own(text)) << text;
    }
    struct Case {
        const char* typed;
        const char* text;
    };
    const Case cases[] = {
        {"7.15", "7.15"},
        {"135", "135"},
        {"1200", "1200"},
        {"100000", "1e+05"},
        {"0.000001", "1e-06"},
        {"0.0001", "1e-04"},
        {"0.001", "0.001"},
        {"07.15", "7.15"},
        {"7.150", "7.15"},
        {"5.", "5"},
        {".5", "0.5"},
        {"0", "0"},
        {"16777217", "16777216"},
        {"1.0000001", "1.0000001"},
        {"751401000", "751401024"},
        {"123456.7", "123456.7"},
        {"7.15 MHz", "7.15"},
        // Zeros ending the decimals, and a point left last, are dropped from the typed text.
        {"120.0", "120"},
        {"1.800", "1.8"},
        {"0.000", "0"},
        {"100.00", "100"},
        {"1000000.0", "1e+06"},
        {"16777217.0", "16777216"},
        {"0.00010", "1e-04"},
        {"12.340000000000000000000000000", "12.34"},
        {"012.30", "12.3"},
        {"123456.70", "123456.7"},
        {"1234567.0", "1234567"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Typed(c.typed), c.text) << c.typed;
        EXPECT_EQ(Scanned(c.typed), c.text) << c.typed;
    }
}

} // namespace
} // namespace pelk::report
