// SPDX-License-Identifier: GPL-3.0-or-later
// Batch records as CSV and JSON lines: the usual rows go out in one block, the others
// (texts to quote or escape, texts too long for the block, rows without a result) through
// the general writers; both give the same records. The expected lines are those the general
// writers give for every row.
#include "report/batch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace pelk::report {
namespace {

struct Row {
    std::string_view input;
    std::string_view csv;
    std::string_view json;
};

// Ordinary rows, typed texts that are not the shortest form, a whole number written with an
// exponent, texts longer than the block takes, a line given as a number, rows with an error,
// texts with a quote or a backslash.
constexpr Row kRows[] = {
    {"7.15\t135\tladder",
     "7.15,7.15,135,135,ladder,30.2,92.1,154.1,216.0,278.0,340.0,401.9,463.9,,1",
     R"({"row": 1, "frequency_text": "7.15", "frequency_mhz": 7.15, "length_text": "135", "length_ft": 135, "line": "ladder", "imax_ft": [30.2, 92.1, 154.1, 216.0, 278.0, 340.0, 401.9, 463.9]})"},
    {"7.10\t66.0\ttwinlead",
     "7.10,7.1,66.0,66,twinlead,55.3,110.7,166.2,221.6,277.0,332.4,387.9,443.3,,2",
     R"({"row": 2, "frequency_text": "7.10", "frequency_mhz": 7.1, "length_text": "66.0", "length_ft": 66, "line": "twinlead", "imax_ft": [55.3, 110.7, 166.2, 221.6, 277.0, 332.4, 387.9, 443.3]})"},
    {"1000000\t0.001\tladder",
     "1000000,1e+06,0.001,0.001,ladder,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,,3",
     R"({"row": 3, "frequency_text": "1000000", "frequency_mhz": 1e+06, "length_text": "0.001", "length_ft": 0.001, "line": "ladder", "imax_ft": [0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0]})"},
    {"7.1234567890123456789012345678901234567890123\t66\tladder",
     "7.1234567890123456789012345678901234567890123,7.123457,66,66,ladder,61.6,123.8,186.0,"
     "248.2,310.4,372.6,434.8,497.0,,4",
     R"({"row": 4, "frequency_text": "7.1234567890123456789012345678901234567890123", "frequency_mhz": 7.123457, "length_text": "66", "length_ft": 66, "line": "ladder", "imax_ft": [61.6, 123.8, 186.0, 248.2, 310.4, 372.6, 434.8, 497.0]})"},
    {"7.1\t66.00000000000000000000000000000000000000001\tladder",
     "7.1,7.1,66.00000000000000000000000000000000000000001,66,ladder,62.3,124.7,187.1,249.5,"
     "311.9,374.2,436.6,499.0,,5",
     R"({"row": 5, "frequency_text": "7.1", "frequency_mhz": 7.1, "length_text": "66.00000000000000000000000000000000000000001", "length_ft": 66, "line": "ladder", "imax_ft": [62.3, 124.7, 187.1, 249.5, 311.9, 374.2, 436.6, 499.0]})"},
    {"7\t1\t-1", "7,7,1,1,twinlead,27.9,84.1,140.4,196.6,252.8,309.0,365.2,421.4,,6",
     R"({"row": 6, "frequency_text": "7", "frequency_mhz": 7, "length_text": "1", "length_ft": 1, "line": "twinlead", "imax_ft": [27.9, 84.1, 140.4, 196.6, 252.8, 309.0, 365.2, 421.4]})"},
    {"3.5\t1e38\tladder",
     "3.5,3.5,1e38,1e+38,ladder,,,,,,,,,The frequency or length is out of range.,7",
     R"({"row": 7, "frequency_text": "3.5", "frequency_mhz": 3.5, "length_text": "1e38", "length_ft": 1e+38, "line": "ladder", "error": "The frequency or length is out of range."})"},
    {"28.5\t33.3\t\"lad,der\"",
     R"(28.5,,33.3,,"""lad,der""",,,,,,,,,"The line is ladder, twinlead, 0, 1 or -1.",8)",
     R"({"row": 8, "frequency_text": "28.5", "length_text": "33.3", "line": "\"lad,der\"", "error": "The line is ladder, twinlead, 0, 1 or -1."})"},
    {"14.2\"x\t66\tladder",
     R"("14.2""x",14.2,66,66,ladder,15.6,46.8,78.0,109.2,140.4,171.6,202.8,234.0,,9)",
     R"({"row": 9, "frequency_text": "14.2\"x", "frequency_mhz": 14.2, "length_text": "66", "length_ft": 66, "line": "ladder", "imax_ft": [15.6, 46.8, 78.0, 109.2, 140.4, 171.6, 202.8, 234.0]})"},
    {"a\\b\t10\ttwinlead", "a\\b,,10,10,twinlead,,,,,,,,,Please enter a frequency.,10",
     R"({"row": 10, "frequency_text": "a\\b", "frequency_mhz": null, "length_text": "10", "length_ft": 10, "line": "twinlead", "error": "Please enter a frequency."})"},
};

TEST(BatchRecords, OneBlockAndGeneralWritersAgree) {
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Json}) {
        BatchOptions options;
        options.format = format;
        BatchCounts counts;
        for (const Row& row : kRows) {
            std::string out;
            AppendBatchRow(row.input, options, out, counts);
            const std::string_view expected = format == OutputFormat::Csv ? row.csv : row.json;
            EXPECT_EQ(out, std::string(expected) + "\n") << row.input;
        }
    }
}

// The row number kept from row to row: counted on through every carry, and made anew when
// rows were skipped or it goes back.
TEST(BatchRecords, RowDigitsMatchTheNumber) {
    RowDigits digits;
    for (std::uint64_t row = 1; row <= 120000; ++row) {
        ASSERT_EQ(digits.Of(row), std::to_string(row));
    }
    const std::uint64_t jumps[] = {7,
                                   8,
                                   9,
                                   10,
                                   12,
                                   99,
                                   99,
                                   100,
                                   101,
                                   3,
                                   999999,
                                   1000000,
                                   18446744073709551614u,
                                   18446744073709551615u};
    for (const std::uint64_t row : jumps) {
        EXPECT_EQ(digits.Of(row), std::to_string(row));
    }
}

// Rows in a batch with skipped lines before a carry: each record numbers its own line.
TEST(BatchRecords, RowNumbersCountSkippedLines) {
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Json}) {
        BatchOptions options;
        options.format = format;
        BatchCounts counts;
        for (std::uint64_t line = 1; line <= 1200; ++line) {
            const bool skipped = line % 10 == 9 || line % 100 == 98;
            std::string out;
            AppendBatchRow(skipped ? "# note" : "7.15\t135", options, out, counts);
            if (skipped) {
                EXPECT_EQ(out, "");
                continue;
            }
            const std::string number = std::to_string(line);
            if (format == OutputFormat::Csv) {
                EXPECT_TRUE(out.ends_with("," + number + "\n")) << out;
            } else {
                EXPECT_TRUE(out.starts_with("{\"row\": " + number + ",")) << out;
            }
        }
    }
}

} // namespace
} // namespace pelk::report
