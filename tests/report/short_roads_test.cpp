// SPDX-License-Identifier: GPL-3.0-or-later
// The batch records' short roads against the general ones they stand in for: the eight fields
// against calc::WriteImaxFields, the one-pass reading against the scan and the shortest form,
// and whole rows against the record the general road makes of the same texts.
#include "report/batch.h"
#include "report/records.h"
#include "report/short_roads.h"
#include "report/typed.h"
#include "report/words.h"

#include "calc/calc.h"
#include "calc/decimal.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace pelk::report {
namespace {

// The text of the fields by either road, or "declined" when it gives nullptr.
template <class Write>
std::string Fields(Write write, const std::array<float, 8>& imax, std::string_view separator) {
    std::string out(calc::kImaxFieldsRoom, '\0');
    const char* end = write(out.data(), imax, separator);
    if (end == nullptr) {
        return "declined";
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

// Positions where a short road could go wrong: halfway between two tenths (j/4 for odd j),
// next to the decimal halves and to the ends of the short road, zeros, negatives, the
// smallest values, infinities and NaNs, and every 4099th bit pattern.
std::vector<float> HardPositions() {
    std::vector<float> values;
    for (int j = 1; j < 400000; j += 2) {
        values.push_back(static_cast<float>(j) / 4.0f);
    }
    const auto around = [&](float x) {
        float below = x;
        float above = x;
        for (int k = 0; k < 3; ++k) {
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, std::numeric_limits<float>::infinity());
            values.push_back(below);
            values.push_back(above);
        }
        values.push_back(x);
    };
    for (int tenths = 0; tenths < 12000; ++tenths) {
        around(static_cast<float>((tenths + 0.5) / 10.0));
    }
    for (const float edge :
         {999.95f, 1000.0f, 9999.95f, 10000.0f, 99999.95f, 100000.0f, 0.05f, 0.0f, 1e13f}) {
        around(edge);
    }
    const float specials[] = {-0.0f,
                              -0.25f,
                              -12.3f,
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              -std::numeric_limits<float>::quiet_NaN()};
    values.insert(values.end(), std::begin(specials), std::end(specials));
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) {
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    }
    return values;
}

TEST(ReportShortRoads, FieldsAsTheGeneralWriter) {
    const std::vector<float> hard = HardPositions();
    std::mt19937_64 rng(0xF1E1D5u);
    std::uniform_real_distribution<float> ordinary(0.0f, 600.0f);
    std::uniform_real_distribution<float> wide(0.0f, 120000.0f);
    std::uniform_int_distribution<std::size_t> pick(0, hard.size() - 1);
    const std::string_view separators[] = {",", ", ", "  ", ";;;"};
    std::size_t shortRoad = 0;
    for (int i = 0; i < 300000; ++i) {
        std::array<float, 8> imax{};
        for (float& position : imax) {
            const auto kind = rng() % 8;
            position = kind == 0 ? hard[pick(rng)] : (kind == 1 ? wide(rng) : ordinary(rng));
        }
        if (i < static_cast<int>(hard.size() / 8)) { // every hard value once, in every place
            for (std::size_t k = 0; k < imax.size(); ++k) {
                imax[k] = hard[(static_cast<std::size_t>(i) * 8 + k) % hard.size()];
            }
        }
        const std::string_view separator = separators[static_cast<std::size_t>(i) % 4];
        const std::string general = Fields(calc::WriteImaxFields, imax, separator);
        ASSERT_EQ(Fields(WriteRecordFields, imax, separator), general)
            << "first position bits " << std::bit_cast<std::uint32_t>(imax[0]);
        shortRoad += general != "declined" ? 1U : 0U;
    }
    EXPECT_GT(shortRoad, 100000U); // most of them took the short road
}

// A random text: plain decimals as people and programs write them (leading and trailing
// zeros, a point anywhere, up to 17 digits), now and then with something else in it.
std::string TypedText(std::mt19937_64& rng) {
    static constexpr std::string_view kOther[] = {"e5", "-", "+", " ", ",", ".", "x", "\t", "E-3"};
    std::string text;
    const auto digits = 1 + rng() % 17;
    const auto point = rng() % (digits + 3);
    for (std::size_t d = 0; d < digits; ++d) {
        if (d == point) {
            text += '.';
        }
        text += static_cast<char>('0' + (rng() % 3 == 0 ? 0 : rng() % 10));
    }
    if (point == digits) {
        text += '.';
    }
    if (rng() % 5 == 0) {
        const auto at = rng() % (text.size() + 1);
        text.insert(at, kOther[rng() % std::size(kOther)]);
    }
    return text;
}

TEST(ReportShortRoads, TypedNumbersAsTheScanAndTheShortestForm) {
    std::mt19937_64 rng(0x5CA11u);
    std::vector<std::string> texts = {"0",
                                      "5.",
                                      ".5",
                                      "00",
                                      "0.000",
                                      "10.",
                                      "120.0",
                                      "1.800",
                                      "0012.3",
                                      "1e5",
                                      "",
                                      "16777216",
                                      "16777217",
                                      "67108900",
                                      "100000",
                                      "1000000",
                                      "0.0001",
                                      "0.00001",
                                      "123456789012345",
                                      "1234567890123456",
                                      "99999999999999.9"};
    for (int i = 0; i < 400000; ++i) {
        texts.push_back(TypedText(rng));
    }
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (const std::string& text : texts) {
        float value = -1.0f;
        std::size_t shortest = 99;
        const std::size_t size = ReadTypedNumber(text, value, shortest);
        if (text.empty() || !isDigit(text[0])) {
            EXPECT_EQ(size, 0U) << text;
            EXPECT_EQ(value, -1.0f) << text;
            continue;
        }
        // The longest beginning of at most 15 characters that is digits with one point.
        const std::string_view read(text.data(), size);
        ASSERT_GE(size, 1U) << text;
        ASSERT_LE(size, 15U) << text;
        const bool pointRead = read.find('.') != std::string_view::npos;
        if (size < text.size() && size < 15) {
            EXPECT_FALSE(isDigit(text[size]) || (text[size] == '.' && !pointRead)) << text;
        }
        // The value of those characters by the scan and by the length check, and their
        // shortest form by the general rule.
        float plain = 0.0f;
        ASSERT_TRUE(calc::ReadPlainDecimal(read, plain)) << text;
        float scanned = 0.0f;
        std::size_t used = 0;
        ASSERT_TRUE(calc::ScanFrequency(read, scanned, used)) << text;
        float length = 0.0f;
        ASSERT_TRUE(calc::ParseLength(read, length)) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(plain)) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(scanned))
            << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(length))
            << text;
        EXPECT_EQ(used, size) << text;
        EXPECT_EQ(shortest, ScannedShortestSize(value, read)) << text;
    }
}

// Whole rows: the record of every row is the one the general road makes of its texts (the
// calculation from the typed texts, the row's number, the shortest forms found anew), and the
// rows without a result are counted.
TEST(ReportShortRoads, PlainRowsAsTheGeneralRoad) {
    static constexpr std::string_view kLines[] = {"", "ladder", "twinlead", "0", "1", "-1"};
    std::mt19937_64 rng(0x20C5u);
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Json}) {
        BatchOptions options;
        options.format = format;
        BatchCounts counts;
        std::uint64_t refused = 0;
        for (std::uint64_t line = 1; line <= 60000; ++line) {
            std::string frequency = TypedText(rng);
            std::string length = TypedText(rng);
            std::erase(frequency, '\t');
            std::erase(length, '\t');
            if (rng() % 3 != 0) { // mostly numbers the calculation takes
                frequency = std::to_string(1.8 + static_cast<double>(rng() % 282000) / 10000.0);
                frequency.resize(rng() % 2 == 0 ? 6 : 5);
                length = std::to_string(static_cast<double>(rng() % 300000) / 100.0);
                length.resize(length.find('.') + 1 + rng() % 3);
            }
            const std::string_view lineWord = kLines[rng() % std::size(kLines)];
            std::string row = frequency + '\t' + length;
            calc::LineType lineType = options.line;
            if (!lineWord.empty()) {
                row += '\t';
                row += lineWord;
                ASSERT_TRUE(ParseLineWord(lineWord, lineType));
            }
            std::string out;
            AppendBatchRow(row, options, out, counts);

            Record record{
                {}, frequency, length, lineType, ComputeTyped(frequency, length, lineType)};
            record.row = line;
            std::string expected;
            if (format == OutputFormat::Csv) {
                AppendCsvRecord(expected, record, BandColumn::Without);
            } else {
                AppendJsonRecord(expected, record);
            }
            ASSERT_EQ(out, expected) << row;
            refused += record.result.verdict == Verdict::Ok ? 0U : 1U;
        }
        EXPECT_EQ(counts.refused, refused);
        EXPECT_GT(refused, 0U);
    }
}

} // namespace
} // namespace pelk::report
