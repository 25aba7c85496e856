// SPDX-License-Identifier: GPL-3.0-or-later
// pelk-cli as a user runs it: the built program with arguments and standard input, its exit
// code, the words it says on standard error and the shape of what it writes, for every mode;
// then the cases a table cannot hold (streams, write failures, a memory cap, files).

#include "calc/calc.h"
#include "calc/explain.h"
#include "tests/cli/run.h"
#include "tests/common/readers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pelk::cli::test {
namespace {

using pelk::test::Json;

// Every test judges the program by these three codes. 0 means that each row got its result, 1 that
// an input was refused, a row has no result or the output could not be written, and 2 that the
// command line itself was wrong.
constexpr int kOk = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// Looked for inside standard error, so the usage of a case may say more before it. The text ends
// in the same words as kSeeHelp, so a case that expects kOneMode need not list kSeeHelp as well.
constexpr const char* kOneMode = "give one mode (FREQUENCY LENGTH, --batch, --bands, --sweep or "
                                 "--feedline) with its own options (see pelk-cli --help)";
constexpr const char* kSeeHelp = "(see pelk-cli --help)";
// The positions for 7.15 MHz and 135 ft, on ladder line here and on twinlead below. They are
// written out rather than computed, so they still catch a change that alters the calculation and
// the program alike. Neighbours differ by 61.9 or 62.0 because each position is rounded on its
// own: (463.9 - 30.2) / 7 is about 61.96.
constexpr const char* k40mLadder = "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9";
constexpr const char* k40mTwinlead = "26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0";

// Runs the calculation inside the test from the same texts the program is given, and formats the
// positions as the program's text line. The checks are EXPECT ones, so a failure is recorded and a
// line is still returned, because an ASSERT cannot be used in a function that returns a value.
std::string Expected(const char* frequency, const char* length, calc::LineType line) {
    float f = 0.0f;
    float l = 0.0f;
    calc::ScanFrequency(frequency, f);
    EXPECT_TRUE(calc::ParseLength(length, l));
    calc::Working w;
    EXPECT_EQ(calc::Compute(f, l, line, w), calc::Outcome::Ok);
    return calc::FormatImaxLine(w.imax);
}

// Gives back whatever was parsed even when the text is not valid JSON; the failure is already
// recorded with the parser's message and the whole text.
Json ParseJson(const std::string& text) {
    Json value;
    std::string error;
    EXPECT_TRUE(pelk::test::ParseJson(text, value, error)) << error << "\n" << text;
    return value;
}

// A member of a JSON object; a null value, and a failure, when it is absent.
const Json& Member(const Json& object, std::string_view key) {
    // Static, so that the reference returned for an absent member stays valid after the call. Its
    // type is not Number, Array or String, so a check on the type fails too.
    static const Json kAbsent;
    const Json* member = object.Get(key);
    if (member == nullptr) {
        ADD_FAILURE() << "no member " << key;
        return kAbsent;
    }
    // The reference points into the object passed in, so that object must outlive every use of the
    // result.
    return *member;
}

// Like ParseJson, records a failure and still returns the rows it has; callers must check the
// number of rows before they index into them.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::string error;
    EXPECT_TRUE(pelk::test::ParseCsv(text, rows, error)) << error << "\n" << text;
    return rows;
}

// What standard output must look like.
struct Shape {
    // The helper functions below share names with several of these kinds, so outside the struct a
    // kind is always written with its Shape:: prefix.
    enum Kind { Nothing, Exactly, Text, Csv, Json, JsonLines, Svg } kind = Nothing;
    std::string detail;    // Exactly: the whole text; Text: words in it; Csv: the first header
                           // cell; Json: a member of the object
    std::size_t count = 0; // Text: lines; Csv: records after the header; JsonLines: lines
};

// An empty initializer is enough because kind defaults to Nothing.
Shape Nothing() {
    return {};
}
// Adds the final line end here, so that the cases can give the line as FormatImaxLine writes it.
Shape Exactly(std::string text) {
    return {Shape::Exactly, std::move(text) + "\n", 0};
}
// Leave out the number of lines when only the words matter, as for --explain or --help, whose
// length may change.
Shape TextWith(std::string words, std::size_t lines = 0) {
    return {Shape::Text, std::move(words), lines};
}
// The records are counted without the header, so ten bands are written as 10 although the output
// has eleven rows.
Shape CsvOf(std::string firstHeader, std::size_t records) {
    return {Shape::Csv, std::move(firstHeader), records};
}
Shape JsonWith(std::string member) {
    return {Shape::Json, std::move(member), 0};
}
Shape JsonLines(std::size_t lines) {
    return {Shape::JsonLines, "", lines};
}
Shape Svg() {
    return {Shape::Svg, "", 0};
}

// Returns nothing so that ASSERT_EQ can be used in it. Such a fatal failure leaves only this
// function, and the table test goes on with the next case.
void CheckShape(const Shape& shape, const std::string& out) {
    switch (shape.kind) {
    case Shape::Nothing:
        EXPECT_EQ(out, "");
        // Leaves at once, since empty output has no last character for the check at the end.
        return;
    case Shape::Exactly:
        EXPECT_EQ(out, shape.detail);
        // No need for the check at the end: the expected text already holds its line end.
        return;
    case Shape::Text:
        EXPECT_NE(out.find(shape.detail), std::string::npos) << out;
        if (shape.count != 0) {
            EXPECT_EQ(Lines(out).size(), shape.count) << out;
        }
        break;
    case Shape::Csv: {
        const auto rows = ParseCsv(out);
        // Fatal, because the next line reads the first cell of the first row. The count is at
        // least one, the header, so that row exists once this has passed.
        ASSERT_EQ(rows.size(), shape.count + 1) << out;
        EXPECT_EQ(rows[0][0], shape.detail);
        // A record with a cell too few or too many would shift its columns under the wrong names.
        for (const auto& row : rows) {
            EXPECT_EQ(row.size(), rows[0].size()) << out;
        }
        break;
    }
    case Shape::Json: {
        const Json json = ParseJson(out);
        // Only the presence of the member is checked here; the Records tests look at the values.
        EXPECT_NE(json.Get(shape.detail), nullptr) << out;
        break;
    }
    case Shape::JsonLines: {
        const auto lines = Lines(out);
        EXPECT_EQ(lines.size(), shape.count);
        for (const std::string& line : lines) {
            // Each line has to be a complete object by itself, so that a reader can take the
            // output line by line.
            EXPECT_EQ(ParseJson(line).type, Json::Type::Object) << line;
        }
        break;
    }
    case Shape::Svg:
        // With a start position of 0, rfind can match only at the very beginning, so this means
        // "starts with". The message shows 80 characters, not the whole picture.
        EXPECT_EQ(out.rfind("<svg ", 0), 0u) << out.substr(0, 80);
        EXPECT_NE(out.find("</svg>"), std::string::npos);
        break;
    }
    // Reached by the kinds that leave the switch with break: whatever the format, the output
    // closes with a line end.
    EXPECT_EQ(out.back(), '\n');
}

// One command line and all that is expected of it. The cases fill the members by position, so a
// new member belongs at the end with a default, as input has, or every case must be changed.
struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    // Each entry is searched for separately, so a message can be checked around a part that is not
    // fixed, such as the count between "on 100 bands (" and "maxima passed)".
    std::vector<std::string> err; // words each on the one line of standard error; none: silent
    Shape out;
    std::string input = "";
};

// Two rows with the same numbers, the first on the default line and the second on twinlead, so an
// answer that ignored the third field would be noticed.
const std::string kRows = "7.15\t135\n7.15\t135\ttwinlead\n";

// A hundred spot frequencies from 200 to 299 MHz.
std::string HundredSpots() {
    // Builds "200.0,201.0,...,299.0", a list for --bands. Together with a range up to 100000 it
    // asks for more steps than the band map takes, which the case bandmap_too_much_work needs.
    std::string bands;
    for (int mhz = 200; mhz < 300; ++mhz) {
        // The comma goes before every entry but the first, so the list neither starts nor ends
        // with an empty band.
        bands += (bands.empty() ? "" : ",") + std::to_string(mhz) + ".0";
    }
    return bands;
}

// Every mode of the program, its errors and its mixed command lines, in one table.
const std::vector<Case>& Cases() {
    // Built once and used by two tests. A case with kOk is run again with an output that cannot be
    // written, and must fail there, so it has to write something to standard output. Text tables
    // have two lines more than rows: ten bands take 12 lines, and the four frequencies 7, 7.1, 7.2
    // and 7.3 take 6. A refused case may still expect output when only some of its rows failed.
    static const std::vector<Case> cases = {
        // FREQUENCY LENGTH [LINE]
        {"single", {"7.15", "135"}, kOk, {}, Exactly(k40mLadder)},
        {"single_twinlead", {"7.15", "135", "twinlead"}, kOk, {}, Exactly(k40mTwinlead)},
        {"single_line_option",
         {"--line", "twinlead", "7.15", "135"},
         kOk,
         {},
         Exactly(k40mTwinlead)},
        {"single_line_twice_alike",
         {"7.15", "135", "1", "--line", "1"},
         kOk,
         {},
         Exactly(k40mTwinlead)},
        {"single_line_type_none", {"7.15", "135", "-1"}, kOk, {}, Exactly(k40mTwinlead)},
        {"single_text_after_number",
         {"7.15 MHz", "135"},
         kOk,
         {"pelk-cli: frequency \"7.15 MHz\": \" MHz\" ignored"},
         Exactly(k40mLadder)},
        {"single_comma",
         {"7,15", "135"},
         kOk,
         {"pelk-cli: frequency \"7,15\": \",15\" ignored; a decimal point is needed"},
         Exactly(Expected("7", "135", calc::kLadderLine))},
        {"single_negative",
         {"-7.15", "135"},
         kOk,
         {},
         Exactly("-24.5  -86.4  -148.4  -210.3  -272.3  -334.3  -396.2  -458.2")},
        {"single_csv", {"7.15", "135", "--format", "csv"}, kOk, {}, CsvOf("frequency_text", 1)},
        {"single_json", {"7.15", "135", "--format", "json"}, kOk, {}, JsonWith("rows")},
        {"length_not_a_number",
         {"7.15", "12abc"},
         kRefused,
         {"pelk-cli: length \"12abc\": Please enter a number."},
         Nothing()},
        {"length_beyond_32_bits",
         {"7.15", "1e39"},
         kRefused,
         {"Please enter a number."},
         Nothing()},
        {"frequency_without_number",
         {"abc", "135"},
         kRefused,
         {"pelk-cli: frequency \"abc\": Please enter a frequency."},
         Nothing()},
        {"frequency_beyond_32_bits",
         {"1e39", "135"},
         kRefused,
         {"pelk-cli: frequency \"1e39\", length \"135\": The frequency or length is out of range."},
         Nothing()},
        {"count_of_2_24", {"7.15", "3e9"}, kRefused, {"out of range"}, Nothing()},
        {"control_characters_shown",
         {"7.15", "1\x1b[2J"},
         kRefused,
         {"pelk-cli: length \"1\\x1b[2J\": Please enter a number."},
         Nothing()},
        {"unknown_line",
         {"7.15", "135", "coax"},
         kUsage,
         {"pelk-cli: line \"coax\": the line is ladder, twinlead, 0, 1 or -1", kSeeHelp},
         Nothing()},
        {"two_different_lines",
         {"7.15", "135", "ladder", "--line", "twinlead"},
         kUsage,
         {"give the line once", kSeeHelp},
         Nothing()},
        {"frequency_without_length",
         {"7.15"},
         kUsage,
         {"FREQUENCY needs a LENGTH", kSeeHelp},
         Nothing()},
        {"nothing_to_do", {}, kUsage, {"nothing to do", kSeeHelp}, Nothing()},
        {"unknown_option", {"--bogus"}, kUsage, {"--bogus", kSeeHelp}, Nothing()},
        {"unknown_option_in_own_words",
         {"7.15", "135", "-x"},
         kUsage,
         {"pelk-cli: unknown option \"-x\"", kSeeHelp},
         Nothing()},
        {"option_without_its_value",
         {"7.15", "135", "--line"},
         kUsage,
         {"pelk-cli: --line needs a value: --line LINE", kSeeHelp},
         Nothing()},
        {"flag_with_a_value", {"7.15", "135", "--explain=x"}, kUsage, {"--explain"}, Nothing()},
        {"double_dash_ends_the_options", {"--", "-7.15", "135"}, kOk, {}, TextWith("-24.5", 1)},
        {"format_last_wins",
         {"7.15", "135", "--format", "csv", "--format", "json"},
         kOk,
         {},
         JsonWith("rows")},
        {"line_last_wins",
         {"--line", "ladder", "--line", "twinlead", "7.15", "135"},
         kOk,
         {},
         Exactly(k40mTwinlead)},
        {"stray_word",
         {"7.15", "135", "ladder", "extra"},
         kUsage,
         {"\"extra\"", kOneMode},
         Nothing()},
        {"unknown_format",
         {"7.15", "135", "--format", "xml"},
         kUsage,
         {"pelk-cli: --format \"xml\": the format is text, csv or json", kSeeHelp},
         Nothing()},
        // --explain
        {"explain", {"7.15", "135", "--explain"}, kOk, {}, TextWith("result line")},
        {"explain_format_text",
         {"7.15", "135", "--explain", "--format", "text"},
         kOk,
         {},
         TextWith("result line")},
        {"explain_csv",
         {"7.15", "135", "--explain", "--format", "csv"},
         kUsage,
         {"pelk-cli: --explain and --format csv do not go together", kOneMode},
         Nothing()},
        {"explain_bands", {"--explain", "--bands", "135"}, kUsage, {kOneMode}, Nothing()},
        {"explain_metres",
         {"7.15", "41", "--explain", "--metres"},
         kUsage,
         {"pelk-cli: --explain and --metres do not go together", kOneMode},
         Nothing()},
        {"single_metres_beyond_32_bits_in_feet",
         {"7.15", "3e38", "--metres"},
         kRefused,
         {"pelk-cli: length \"3e38\": Please enter a number."},
         Nothing()},
        {"explain_alone", {"--explain"}, kUsage, {"nothing to do"}, Nothing()},
        // --bands LENGTH
        {"bands", {"--bands", "66.5"}, kOk, {}, TextWith("450 ohm ladder line", 12)},
        {"bands_twinlead_word",
         {"--bands", "135", "twinlead"},
         kOk,
         {},
         TextWith("300 ohm twinlead", 12)},
        {"bands_csv", {"--bands", "135", "--format", "csv"}, kOk, {}, CsvOf("band", 10)},
        {"bands_json", {"--bands", "135", "--format", "json"}, kOk, {}, JsonWith("rows")},
        {"bands_length_after_options",
         {"--bands", "--format", "csv", "135", "twinlead"},
         kOk,
         {},
         CsvOf("band", 10)},
        {"bands_last_wins",
         {"--bands", "66.5", "--bands", "135"},
         kOk,
         {},
         TextWith("dipole of 135. ft", 12)},
        {"bands_without_length",
         {"--bands", "--format", "csv"},
         kUsage,
         {"--bands needs LENGTH", kSeeHelp},
         Nothing()},
        {"bands_rows_without_result",
         {"--bands", "3e9"},
         kRefused,
         {"pelk-cli: --bands \"3e9\": 8 of 10 rows have no result, the first at 60 m, frequency "
          "\"5.350\", length \"3e9\": The frequency or length is out of range."},
         TextWith("60 m    5.350  error: The frequency or length is out of range.", 12)},
        {"bands_bad_length",
         {"--bands", "40,20"},
         kRefused,
         {"pelk-cli: --bands length \"40,20\": Please enter a number."},
         Nothing()},
        {"bands_and_sweep",
         {"--bands", "135", "--sweep", "7:7.1:0.1", "135"},
         kUsage,
         {kOneMode},
         Nothing()},
        {"bands_two_words",
         {"--bands", "135", "ladder", "x"},
         kUsage,
         {"\"x\"", kOneMode},
         Nothing()},
        // --sweep FROM:TO:STEP LENGTH
        {"sweep", {"--sweep", "7:7.3:0.1", "135"}, kOk, {}, TextWith("7.3", 6)},
        {"sweep_csv",
         {"--sweep", "7:7.3:0.1", "135", "--format", "csv"},
         kOk,
         {},
         CsvOf("frequency_text", 4)},
        {"sweep_inputs_after_options",
         {"--sweep", "7:7.3:0.1", "--format", "csv", "135", "--line", "twinlead"},
         kOk,
         {},
         CsvOf("frequency_text", 4)},
        {"sweep_written_with_equals", {"--sweep=7:7.3:0.1", "135"}, kOk, {}, TextWith("7.3", 6)},
        {"sweep_row_without_result",
         {"--sweep", "0:1:1", "135", "--format", "json"},
         kRefused,
         {"pelk-cli: --sweep \"0:1:1\": 1 of 2 rows have no result, the first at frequency "
          "\"0\": Please enter a frequency."},
         JsonWith("rows")},
        {"sweep_zero_step",
         {"--sweep", "7:7.3:0", "135"},
         kUsage,
         {"STEP must be above 0", kSeeHelp},
         Nothing()},
        {"sweep_backwards",
         {"--sweep", "7.3:7:0.1", "135"},
         kUsage,
         {"TO must not lie below FROM"},
         Nothing()},
        {"sweep_too_many_rows",
         {"--sweep", "1:30:0.000001", "135"},
         kUsage,
         {"at most 100000"},
         Nothing()},
        {"sweep_not_three_parts", {"--sweep", "7:7.3", "135"}, kUsage, {"FROM:TO:STEP"}, Nothing()},
        {"sweep_exponent",
         {"--sweep", "7:7.3:1e-1", "135"},
         kUsage,
         {"plain decimal numbers"},
         Nothing()},
        {"sweep_huge_number",
         {"--sweep", "99999999999999999999999:1:1", "135"},
         kUsage,
         {"at most 9 digits", kSeeHelp},
         Nothing()},
        {"sweep_one_value", {"--sweep", "7:7.3:0.1"}, kUsage, {"--sweep", kSeeHelp}, Nothing()},
        {"sweep_bad_length",
         {"--sweep", "7:7.3:0.1", "x"},
         kRefused,
         {"Please enter a number."},
         Nothing()},
        // --batch [FILE]
        {"batch", {"--batch"}, kOk, {}, TextWith(k40mTwinlead, 2), kRows},
        {"batch_csv",
         {"--batch", "-", "--format", "csv"},
         kOk,
         {},
         CsvOf("frequency_text", 2),
         kRows},
        {"batch_json", {"--batch", "--format", "json"}, kOk, {}, JsonLines(2), kRows},
        {"batch_file_after_options",
         {"--batch", "--format", "csv", "-"},
         kOk,
         {},
         CsvOf("frequency_text", 2),
         kRows},
        {"batch_file_after_double_dash",
         {"--batch", "--", "-rows.tsv"},
         kRefused,
         {"pelk-cli: --batch \"-rows.tsv\": No such file"},
         Nothing()},
        {"batch_empty_file",
         {"--batch", ""},
         kUsage,
         {"pelk-cli: --batch \"\": no file name", kSeeHelp},
         Nothing(),
         kRows},
        {"batch_empty_file_after_equals",
         {"--batch="},
         kUsage,
         {"pelk-cli: --batch \"\": no file name", kSeeHelp},
         Nothing(),
         kRows},
        {"batch_default_line",
         {"--batch", "--line", "twinlead"},
         kOk,
         {},
         Exactly(k40mTwinlead),
         "7.15\t135\n"},
        {"batch_refused_row",
         {"--batch"},
         kRefused,
         {"1 of 2 rows have no result, the first on line 2"},
         TextWith("error: Please enter a number.", 2),
         "7.15\t135\n7.15\tx\n"},
        {"batch_missing_file",
         {"--batch", "/nonexistent/rows.tsv"},
         kRefused,
         {"No such file"},
         Nothing()},
        {"batch_stray_word",
         {"--batch", "rows.tsv", "extra"},
         kUsage,
         {"\"extra\"", kOneMode},
         Nothing()},
        {"batch_and_bands",
         {"--batch", "--bands", "135"},
         kUsage,
         {"pelk-cli: --batch and --bands do not go together", kOneMode},
         Nothing()},
        {"batch_and_explain", {"--batch", "--explain"}, kUsage, {kOneMode}, Nothing()},
        // --feedline RUN LENGTH: the band map
        {"bandmap",
         {"--model", "rule", "--feedline", "100", "135"},
         kOk,
         {},
         TextWith("Feed line 100.0 ft on a 135.0 ft dipole, 450 ohm ladder line (velocity factor "
                  "0.901), Region 2.")},
        {"bandmap_line_word",
         {"--model", "rule", "--feedline", "100", "135", "twinlead"},
         kOk,
         {},
         TextWith("300 ohm twinlead")},
        {"bandmap_line_option",
         {"--model", "rule", "--feedline", "100", "135", "--line", "1"},
         kOk,
         {},
         TextWith("300 ohm twinlead")},
        {"bandmap_bands",
         {"--model", "rule", "--feedline", "100", "135", "--bands", "40,20"},
         kOk,
         {},
         TextWith("20 m", 11)},
        {"bandmap_inputs_after_options",
         {"--model", "rule", "--feedline", "--bands", "40,20", "100", "135", "twinlead"},
         kOk,
         {},
         TextWith("300 ohm twinlead", 11)},
        {"bandmap_region_last_wins",
         {"--model", "rule", "--feedline", "100", "135", "--region", "2", "--region", "1",
          "--bands", "80"},
         kOk,
         {},
         TextWith("80 m       3.5     3.8")},
        {"bandmap_csv",
         {"--model", "rule", "--feedline", "100", "135", "--format", "csv"},
         kOk,
         {},
         CsvOf("band", 11)},
        {"bandmap_suggest_csv",
         {"--model", "rule", "--feedline", "100", "135", "--bands", "80:3.75,40:7.15,20:14.175",
          "--suggest", "--range", "0:400", "--format", "csv"},
         kOk,
         {},
         CsvOf("from_ft", 15)},
        {"bandmap_suggest_csv_none",
         {"--model", "rule", "--feedline", "100", "135", "--bands", "80,60,40,30,20,17,15,12,10",
          "--suggest", "--range", "0:400", "--format", "csv"},
         kOk,
         {},
         CsvOf("from_ft", 0)},
        {"bandmap_suggest_csv_metres",
         {"--model", "rule", "--feedline", "30", "41", "--metres", "--bands", "40:7.15",
          "--suggest", "--format", "csv"},
         kOk,
         {},
         CsvOf("from_m", 4)},
        {"bandmap_region",
         {"--model", "rule", "--feedline", "100", "135", "--region", "1", "--bands", "80"},
         kOk,
         {},
         TextWith("80 m       3.5     3.8")},
        {"bandmap_band_spellings",
         {"--model", "rule", "--feedline", "100", "135", "--bands",
          "80,40:7.0-7.1,20:14.03,10.1-10.15"},
         kOk,
         {},
         TextWith("10.1-10.15 MHz", 13)},
        {"bandmap_630_on_request",
         {"--model", "rule", "--feedline", "100", "135", "--bands", "630,2200", "--format", "csv"},
         kOk,
         {},
         CsvOf("band", 2)},
        {"bandmap_vf",
         {"--model", "rule", "--feedline", "100", "135", "--vf", "0.93", "--vf-tolerance", "3%"},
         kOk,
         {},
         TextWith("line of velocity factor 0.93 (velocity factor 0.930, tolerance 3%)")},
        // A heavy suggestion: refused in one line naming the budget, or its listing bounded
        // with the count of the rest said.
        {"bandmap_too_much_work",
         {"--model", "rule", "--feedline", "100", "135", "--bands", HundredSpots(), "--vf", "0.5",
          "--range", "0:100000", "--suggest"},
         kUsage,
         {"on 100 bands (", "maxima passed) need more than the 20,000,000 steps the band map "
                            "takes; narrow --range or give fewer or lower bands"},
         Nothing()},
        {"bandmap_suggest_listing_bounded",
         {"--model", "rule", "--feedline", "1500", "135", "--bands", "299.9,299.95", "--range",
          "0:3000", "--suggest"},
         kOk,
         {},
         TextWith("more longer intervals, not listed\nShorter than RUN")},
        {"bandmap_suggest_listing_bounded_json",
         {"--model", "rule", "--feedline", "1500", "135", "--bands", "299.9,299.95", "--range",
          "0:3000", "--suggest", "--format", "json"},
         kOk,
         {},
         JsonWith("suggest")},
        {"bandmap_suggest_listing_bounded_csv",
         {"--model", "rule", "--feedline", "1500", "135", "--bands", "299.9,299.95", "--range",
          "0:3000", "--suggest", "--format", "csv"},
         kOk,
         {"pelk-cli: --suggest: ", " more intervals farther from RUN are not listed"},
         CsvOf("from_ft", 40)},
        // A user's text in a message: a C1 control escaped, a long text cut with its length.
        {"batch_c1_control_escaped",
         {"--batch"},
         kOk,
         {"\"\\xc2\\x9b2J\" ignored"},
         TextWith("30.2", 1),
         "7.15\xc2\x9b"
         "2J\t135\n"},
        {"single_long_frequency_cut",
         {std::string(100000, 'a'), "135"},
         kRefused,
         {"pelk-cli: frequency \"" + std::string(200, 'a') +
          "\"... (100000 bytes): Please enter a frequency."},
         Nothing()},
        {"bandmap_vf_tolerance_capped_at_one",
         {"--model", "rule", "--feedline", "100", "135", "--vf", "0.99", "--vf-tolerance", "3%",
          "--bands", "40"},
         kOk,
         {},
         TextWith("(velocity factor 0.990, tolerance 3% capped at velocity factor 1)")},
        {"bandmap_line_constant_metres",
         {"--model", "rule", "--feedline", "30", "41", "--metres", "--line-constant", "270.05",
          "--format", "json"},
         kOk,
         {},
         JsonWith("line_constant_m_mhz")},
        {"bandmap_preset",
         {"--model", "rule", "--feedline", "100", "135", "wireman-554"},
         kOk,
         {},
         TextWith("Wireman 554 window line, 14 AWG stranded (velocity factor 0.930)")},
        {"bandmap_preset_for_a_calculation",
         {"7.15", "135", "wireman-554"},
         kUsage,
         {"line \"wireman-554\"", kSeeHelp},
         Nothing()},
        {"bandmap_vf_and_line",
         {"--model", "rule", "--feedline", "100", "135", "twinlead", "--vf", "0.8"},
         kUsage,
         {"--vf and the line \"twinlead\": give the line once", kSeeHelp},
         Nothing()},
        {"bandmap_vf_and_constant",
         {"--model", "rule", "--feedline", "100", "135", "--vf", "0.8", "--line-constant", "787"},
         kUsage,
         {"--vf and --line-constant: give the line once", kSeeHelp},
         Nothing()},
        {"bandmap_bad_vf",
         {"--model", "rule", "--feedline", "100", "135", "--vf", "1.2"},
         kUsage,
         {"--vf \"1.2\": a velocity factor lies from 0.5 to 1", kSeeHelp},
         Nothing()},
        {"bandmap_bad_tolerance",
         {"--model", "rule", "--feedline", "100", "135", "--vf-tolerance", "3"},
         kUsage,
         {"write 3% for three per cent", kSeeHelp},
         Nothing()},
        {"bandmap_bad_region",
         {"--model", "rule", "--feedline", "100", "135", "--region", "4"},
         kUsage,
         {"--region \"4\": the region is 1, 2 or 3", kSeeHelp},
         Nothing()},
        {"bandmap_segment_outside_region",
         {"--model", "rule", "--feedline", "100", "135", "--region", "1", "--bands", "40:7.25"},
         kUsage,
         {"\"7.25\" lies outside 40 m in Region 1 (7-7.2 MHz)", kSeeHelp},
         Nothing()},
        {"region_without_bandmap",
         {"7.15", "135", "--region", "1"},
         kUsage,
         {"--feedline", kOneMode},
         Nothing()},
        {"bandmap_json",
         {"--model", "rule", "--feedline", "100", "135", "--suggest", "--format", "json"},
         kOk,
         {},
         JsonWith("suggest")},
        {"bandmap_metres",
         {"--model", "rule", "--feedline", "30", "41", "--metres", "--format", "json"},
         kOk,
         {},
         JsonWith("run_m")},
        {"bandmap_svg_to_stdout",
         {"--model", "rule", "--feedline", "100", "135", "--svg", "-"},
         kOk,
         {},
         Svg()},
        {"bandmap_svg_to_stdout_as_json",
         {"--feedline", "100", "135", "--svg", "-", "--format", "json"},
         kUsage,
         {"pelk-cli: --svg - and --format json do not go together", kOneMode},
         Nothing()},
        {"bandmap_margin",
         {"--model", "rule", "--feedline", "100", "135", "--margin", "1/32"},
         kOk,
         {},
         TextWith("at least 0.03125 wl")},
        {"bandmap_two_lines",
         {"--model", "rule", "--feedline", "100", "135", "ladder", "--line", "twinlead"},
         kUsage,
         {"give the line once"},
         Nothing()},
        {"bandmap_stray_word",
         {"--model", "rule", "--feedline", "100", "135", "twinlead", "x"},
         kUsage,
         {"\"x\"", kOneMode},
         Nothing()},
        {"bandmap_bad_line_word",
         {"--model", "rule", "--feedline", "100", "135", "coax"},
         kUsage,
         {"line \"coax\"", kSeeHelp},
         Nothing()},
        {"bandmap_explain",
         {"--model", "rule", "--feedline", "100", "135", "--explain"},
         kUsage,
         {kOneMode},
         Nothing()},
        {"bandmap_sweep",
         {"--model", "rule", "--feedline", "100", "135", "--sweep", "7:7.1:0.1", "135"},
         kUsage,
         {kOneMode},
         Nothing()},
        {"bandmap_batch",
         {"--model", "rule", "--feedline", "100", "135", "--batch"},
         kUsage,
         {kOneMode},
         Nothing()},
        {"margin_without_bandmap",
         {"7.15", "135", "--margin", "1/16"},
         kUsage,
         {"pelk-cli: --margin is an option of the band map, --feedline", kOneMode},
         Nothing()},
        {"svg_without_bandmap",
         {"--bands", "135", "--svg", "map.svg"},
         kUsage,
         {"--feedline", kOneMode},
         Nothing()},
        {"bandmap_unknown_band",
         {"--model", "rule", "--feedline", "100", "135", "--bands", "40,11"},
         kUsage,
         {"pelk-cli: --bands \"40,11\": unknown band \"11\"", kSeeHelp},
         Nothing()},
        {"bandmap_bad_margin",
         {"--model", "rule", "--feedline", "100", "135", "--margin", "0.3"},
         kUsage,
         {"--margin \"0.3\"", kSeeHelp},
         Nothing()},
        // An empty value is refused like any other, whichever option it is given to.
        {"bandmap_empty_margin",
         {"--model", "rule", "--feedline", "100", "135", "--margin", ""},
         kUsage,
         {"pelk-cli: --margin \"\": not a number", kSeeHelp},
         Nothing()},
        {"bandmap_empty_range",
         {"--model", "rule", "--feedline", "100", "135", "--range", ""},
         kUsage,
         {"pelk-cli: --range \"\": expected FROM:TO", kSeeHelp},
         Nothing()},
        {"bandmap_empty_tolerance",
         {"--model", "rule", "--feedline", "100", "135", "--vf-tolerance", ""},
         kUsage,
         {"pelk-cli: --vf-tolerance \"\": ", kSeeHelp},
         Nothing()},
        {"bandmap_bad_range",
         {"--model", "rule", "--feedline", "100", "135", "--range", "50"},
         kUsage,
         {"--range \"50\"", "FROM:TO", kSeeHelp},
         Nothing()},
        {"bandmap_backwards_range",
         {"--model", "rule", "--feedline", "100", "135", "--range", "90:50"},
         kUsage,
         {"FROM is greater than TO"},
         Nothing()},
        {"bandmap_bad_format",
         {"--model", "rule", "--feedline", "100", "135", "--format", "xml"},
         kUsage,
         {"--format \"xml\"", kSeeHelp},
         Nothing()},
        {"bandmap_empty_svg",
         {"--model", "rule", "--feedline", "100", "135", "--svg", ""},
         kUsage,
         {"no file name", kSeeHelp},
         Nothing()},
        {"bandmap_bad_run",
         {"--model", "rule", "--feedline", "x", "135"},
         kRefused,
         {"pelk-cli: RUN \"x\": Please enter a number."},
         Nothing()},
        {"bandmap_negative_run",
         {"--model", "rule", "--feedline", "-5", "135"},
         kRefused,
         {"RUN \"-5\": a length must not be negative"},
         Nothing()},
        {"bandmap_too_long_run",
         {"--model", "rule", "--feedline", "200000", "135"},
         kRefused,
         {"longer than the 100000 ft"},
         Nothing()},
        {"bandmap_metres_beyond_32_bits_in_feet",
         {"--model", "rule", "--feedline", "10", "3e38", "--metres"},
         kRefused,
         {"pelk-cli: LENGTH \"3e38\": Please enter a number."},
         Nothing()},
        {"bandmap_one_value",
         {"--model", "rule", "--feedline", "100"},
         kUsage,
         {"--feedline", kSeeHelp},
         Nothing()},
        // Information
        {"help", {"--help"}, kOk, {}, TextWith("Band map (with --feedline):")},
        {"version", {"--version"}, kOk, {}, Exactly("pelk-cli " PELK_CLI_VERSION)},
    };
    // A reference to the one static table, which lives until the program ends.
    return cases;
}

// Runs each case and checks the exit code, then standard error, then standard output. Standard
// error is either silent or a single line that starts with the program's name.
TEST(CommandLines, EveryModeAsOneTable) {
    for (const Case& c : Cases()) {
        // Names the case in every failure below, which would otherwise show only the line of the
        // loop.
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli(c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.err.empty()) {
            // A case without words asks for complete silence, so an unexpected note fails it even
            // when the answer is right.
            EXPECT_EQ(run.err, "");
        } else {
            // A fatal failure here ends the whole test, and the cases after it are not run. Once
            // it has passed, the text is known not to be empty, which the next line relies on.
            ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
            EXPECT_EQ(run.err.back(), '\n');
            EXPECT_EQ(run.err.rfind("pelk-cli: ", 0), 0u) << run.err;
            for (const std::string& words : c.err) {
                EXPECT_NE(run.err.find(words), std::string::npos) << run.err;
            }
            // The program's own words, never the parsing library's.
            for (const char* library : {"required", "received", "excludes", "requires",
                                        "not expected", "convert", "Could not"}) {
                // When a message quotes the arguments, a new case must not use one of these words
                // in them, or it would fail here for its own text.
                EXPECT_EQ(run.err.find(library), std::string::npos) << run.err;
            }
        }
        CheckShape(c.out, run.out);
    }
}

// Every mode says so when its output cannot be written, and fails.
TEST(CommandLines, AFailedWriteIsSaidAndFails) {
    for (const Case& c : Cases()) {
        // Only commands that otherwise succeed are of use: their exit code has to change from 0 to
        // 1, while a refused one would fail whatever became of its output.
        if (c.exitCode != kOk) {
            continue;
        }
        SCOPED_TRACE(c.name);
        RunSetup full;
        full.input = c.input;
        // On Linux every write to /dev/full fails with ENOSPC, which gives the "No space left on
        // device" expected below without filling a disk.
        full.stdoutPath = "/dev/full";
        const CliRun run = RunCli(c.args, full);
        EXPECT_EQ(run.exitCode, kRefused);
        // Searched for rather than compared whole, since some of these cases also have a note of
        // their own on standard error, such as the ignored " MHz".
        EXPECT_NE(run.err.find("pelk-cli: cannot write the output: No space left on device"),
                  std::string::npos)
            << run.err;
        RunSetup closed;
        closed.input = c.input;
        // The second way to fail: the program starts with no standard output at all. The system's
        // reason is left out of the check below, and only the program's own words are required.
        closed.closeStdout = true;
        const CliRun shut = RunCli(c.args, closed);
        EXPECT_EQ(shut.exitCode, kRefused);
        EXPECT_NE(shut.err.find("pelk-cli: cannot write the output: "), std::string::npos)
            << shut.err;
    }
}

// Cuts the help text into the sections between one heading and the next and looks for each option
// in its own section, so an option listed under the wrong heading is found.
TEST(Help, WrappedAndEveryOptionInItsGroup) {
    const CliRun help = RunCli({"--help"});
    ASSERT_EQ(help.exitCode, kOk);
    for (const std::string& line : Lines(help.out)) {
        // Counts bytes, which equals columns as long as the help stays in ASCII.
        EXPECT_LE(line.size(), 80u) << line;
    }
    // Each option with its argument spelled out, under its group's heading.
    const std::vector<std::pair<std::string, std::vector<std::string>>> groups = {
        {"Modes:",
         {"FREQUENCY LENGTH [LINE]", "--explain", "--batch [FILE]", "--bands LENGTH|LIST",
          "--sweep FROM:TO:STEP LENGTH", "--feedline RUN LENGTH"}},
        {"Line and output:", {"--line LINE", "--format FORMAT", "--metres"}},
        {"Band map (with --feedline):",
         {"--margin FRACTION", "--suggest", "--range FROM:TO", "--svg FILE"}},
        {"General:", {"-h,--help", "--version"}},
    };
    // Where the last heading was found. Each heading must come after it, so the groups are held to
    // this order, and the first cannot be at the very start of the text.
    std::size_t previous = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // The line ends on both sides make sure that the heading stands alone on its line and is
        // not a mention inside a description.
        const std::size_t start = help.out.find("\n" + groups[g].first + "\n");
        ASSERT_NE(start, std::string::npos) << groups[g].first;
        EXPECT_GT(start, previous);
        // The last group runs to the end of the text. If the next heading is missing, find gives
        // npos and substr simply takes the rest; the ASSERT of the next round then reports that
        // heading.
        const std::size_t end =
            g + 1 < groups.size() ? help.out.find("\n" + groups[g + 1].first) : help.out.size();
        const std::string section = help.out.substr(start, end - start);
        for (const std::string& option : groups[g].second) {
            // An option must begin a line after exactly two spaces, so a mention in the
            // description of another option does not count.
            EXPECT_NE(section.find("\n  " + option), std::string::npos) << option;
        }
        previous = start;
    }
}

// The typed text and the number used stand in columns of their own.
TEST(Records, FrequencyTextAndTheNumberUsed) {
    const CliRun csv = RunCli({"7,15", "135", "--format", "csv"});
    ASSERT_EQ(csv.exitCode, kOk);
    const auto rows = ParseCsv(csv.out);
    // The header and one record, so that both rows read below exist.
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string> header = {
        "frequency_text", "frequency_mhz", "length_text", "length_ft", "line",
        "imax_1_ft",      "imax_2_ft",     "imax_3_ft",   "imax_4_ft", "imax_5_ft",
        "imax_6_ft",      "imax_7_ft",     "imax_8_ft",   "error"};
    EXPECT_EQ(rows[0], header);
    EXPECT_EQ(rows[1][0], "7,15");
    EXPECT_EQ(rows[1][1], "7");
    EXPECT_EQ(rows[1][4], "ladder");
    // The first position for 7 MHz. At 7.15 MHz it would be 30.2, so this shows that the number in
    // the second column is the one calculated with.
    EXPECT_EQ(rows[1][5], "31.4");

    const CliRun json = RunCli({"7,15", "135", "twinlead", "--format", "json"});
    ASSERT_EQ(json.exitCode, kOk);
    const Json root = ParseJson(json.out);
    // In JSON the line and the length stand once at the top, since they hold for all rows; each
    // entry of "rows" has its own frequency and positions.
    EXPECT_EQ(root.Get("line")->string, "twinlead");
    EXPECT_EQ(root.Get("length_ft")->number, 135.0);
    const Json& row = root.Get("rows")->array.at(0);
    EXPECT_EQ(row.Get("frequency_text")->string, "7,15");
    EXPECT_EQ(row.Get("frequency_mhz")->number, 7.0);
    EXPECT_EQ(row.Get("imax_ft")->array.size(), 8u);
}

// A refusal in CSV or JSON is a record too: a reader of the output alone sees the error, and
// the exit status is still 1.
TEST(Records, ARefusalIsARecordInEveryMode) {
    // A refused command line, the number of records it must still give and the message that each
    // of them carries.
    struct Row {
        std::vector<std::string> args;
        std::size_t rows;
        std::string error;
    };
    // When the length is refused, every row of the mode repeats the error: ten records for the ten
    // bands, and four for a sweep over 7, 7.1, 7.2 and 7.3. Without another mode, --bands takes
    // "40,20" as its length, not as a list of bands.
    const std::vector<Row> rows = {
        {{"abc", "135"}, 1, "Please enter a frequency."},
        {{"7.15", "12abc"}, 1, "Please enter a number."},
        {{"1e39", "135"}, 1, "The frequency or length is out of range."},
        {{"--bands", "40,20"}, 10, "Please enter a number."},
        {{"--sweep", "7:7.3:0.1", "x"}, 4, "Please enter a number."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        std::vector<std::string> args = row.args;
        // The format goes last on purpose: the JSON run below reuses these arguments and replaces
        // only the last one.
        args.insert(args.end(), {"--format", "csv"});
        const CliRun csv = RunCli(args);
        EXPECT_EQ(csv.exitCode, kRefused);
        // The error in the record does not replace the message on standard error; both are
        // required.
        EXPECT_EQ(Lines(csv.err).size(), 1u) << csv.err;
        const auto table = ParseCsv(csv.out);
        ASSERT_EQ(table.size(), row.rows + 1) << csv.out;
        EXPECT_EQ(table[0].back(), "error");
        for (std::size_t r = 1; r < table.size(); ++r) {
            // The error is the last column here, so back() finds it whatever the number of columns
            // in the mode. Batch records differ, as they put "row" after it.
            EXPECT_EQ(table[r].back(), row.error);
            EXPECT_EQ(table[r].size(), table[0].size());
        }
        args.back() = "json";
        const CliRun json = RunCli(args);
        EXPECT_EQ(json.exitCode, kRefused);
        const Json root = ParseJson(json.out);
        ASSERT_NE(root.Get("rows"), nullptr) << json.out;
        ASSERT_EQ(Member(root, "rows").array.size(), row.rows);
        for (const Json& record : Member(root, "rows").array) {
            ASSERT_NE(record.Get("error"), nullptr) << json.out;
            EXPECT_EQ(Member(record, "error").string, row.error);
            // The member has to be absent, not an empty array, so a reader can tell a refusal from
            // a result by its presence.
            EXPECT_EQ(record.Get("imax_ft"), nullptr);
        }
    }
    // The band map's refused RUN or LENGTH: one record with the texts and the message.
    const CliRun csv = RunCli({"--feedline", "100", "-5", "--format", "csv"});
    EXPECT_EQ(csv.exitCode, kRefused);
    EXPECT_EQ(ParseCsv(csv.out),
              (std::vector<std::vector<std::string>>{
                  {"run_text", "length_text", "error"},
                  {"100", "-5", "LENGTH \"-5\": a length must not be negative"}}));
    const CliRun json = RunCli({"--feedline", "x", "135", "--format", "json"});
    EXPECT_EQ(json.exitCode, kRefused);
    const Json record = ParseJson(json.out);
    EXPECT_EQ(Member(record, "run_text").string, "x");
    // The error in the record is the message of standard error without the leading "pelk-cli: ",
    // as a comparison with the case bandmap_bad_run shows.
    EXPECT_EQ(Member(record, "error").string, "RUN \"x\": Please enter a number.");
}

// --metres in every mode: the length typed in metres, the positions shown in metres to two
// decimals (the feet positions converted), the names ending in _m.
TEST(Records, MetresInEveryMode) {
    const std::string feet = Expected("7.15", "135", calc::kLadderLine);
    // The same positions as k40mLadder, converted before they are rounded. The second shows it:
    // the rounded 92.1 ft times 0.3048 would give 28.07, not 28.08.
    const std::string metres = "9.20  28.08  46.97  65.85  84.74  103.62  122.51  141.39";
    // Makes sure of the starting point, 135 * 0.3048 = 41.148. If the feet positions ever change,
    // the test stops here instead of failing at each metre value below.
    ASSERT_EQ(feet, k40mLadder); // 41.148 m is 135 ft
    EXPECT_EQ(RunCli({"7.15", "41.148", "--metres"}).out, metres + "\n");
    EXPECT_EQ(RunCli({"--batch", "--metres"}, "7.15\t41.148\n").out, metres + "\n");

    const Json one = ParseJson(RunCli({"7.15", "41.148", "--metres", "--format", "json"}).out);
    EXPECT_EQ(Member(one, "length_m").number, 41.148);
    // With --metres the name in feet is replaced, not kept beside the new one, so a reader cannot
    // take one unit for the other.
    EXPECT_EQ(one.Get("length_ft"), nullptr);
    const auto& positions = Member(Member(one, "rows").array.at(0), "imax_m").array;
    ASSERT_EQ(positions.size(), 8u);
    // An exact comparison is right here, because the output holds the position already rounded to
    // two decimals and the same decimal reads back to the same double.
    EXPECT_EQ(positions[0].number, 9.20);
    EXPECT_EQ(positions[7].number, 141.39);

    const auto bands = ParseCsv(RunCli({"--bands", "41.148", "--metres", "--format", "csv"}).out);
    ASSERT_EQ(bands.size(), 11u);
    EXPECT_EQ(bands[0][4], "length_m");
    EXPECT_EQ(bands[0][6], "imax_1_m");
    // Row 0 is the header, so 40 m, the fourth band, is at index 4. In the JSON test below, which
    // has no header, it is at index 3.
    EXPECT_EQ(bands[4][0], "40 m");
    EXPECT_EQ(bands[4][6], "9.20");

    // FROM and TO are equal, so the sweep has the single frequency 7.15 and its row can be
    // compared with the positions above.
    const CliRun sweep = RunCli({"--sweep", "7.15:7.15:0.1", "41.148", "--metres"});
    EXPECT_NE(sweep.out.find("at (m) for a dipole of 41.148 m"), std::string::npos) << sweep.out;
    EXPECT_NE(sweep.out.find("7.15  9.20  28.08"), std::string::npos) << sweep.out;

    const Json row =
        ParseJson(RunCli({"--batch", "--metres", "--format", "json"}, "7.15\t41.148\n").out);
    // A batch record carries its length and positions itself, with no "rows" array around it,
    // because each line of a batch can have another length.
    EXPECT_EQ(Member(row, "length_m").number, 41.148);
    EXPECT_EQ(Member(row, "imax_m").array.at(1).number, 28.08);
}

// Checks the numbers in JSON against the calculation for all ten bands, by writing them out again
// as the text line that Expected gives.
TEST(Records, BandsInJsonMatchTheCalculation) {
    const CliRun run = RunCli({"--bands", "135", "--line", "twinlead", "--format", "json"});
    ASSERT_EQ(run.exitCode, kOk) << run.err;
    const Json json = ParseJson(run.out);
    const auto& rows = json.Get("rows")->array;
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[3].Get("band")->string, "40 m");
    EXPECT_EQ(rows[3].Get("frequency_text")->string, "7.150");
    for (const Json& row : rows) {
        // Rebuilds the text line: one decimal for each position and two spaces between them. Both
        // must follow FormatImaxLine, or every band would differ here.
        std::string line;
        for (const Json& position : row.Get("imax_ft")->array) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", position.number);
            line += (line.empty() ? "" : "  ") + std::string(text);
        }
        EXPECT_EQ(line,
                  Expected(row.Get("frequency_text")->string.c_str(), "135", calc::kTwinlead));
    }
}

// The band map in JSON: the bands that limit a best run are an array of names, and every
// figure is a number, not a text.
TEST(Records, TheBandMapsListsAndNumbersInJson) {
    const CliRun run =
        RunCli({"--model", "rule", "--feedline", "100", "135", "--bands",
                "80,60,40,30,20,17,15,12,10", "--suggest", "--range", "0:400", "--format", "json"});
    ASSERT_EQ(run.exitCode, kOk) << run.err;
    const Json root = ParseJson(run.out);
    const auto& best = Member(Member(root, "suggest"), "best").array;
    // Fatal, because the first entry is read below and must exist.
    ASSERT_FALSE(best.empty());
    const Json* limits = best[0].Get("limited_by");
    ASSERT_NE(limits, nullptr);
    ASSERT_EQ(limits->type, Json::Type::Array) << run.out;
    // Exactly two bands limit this run, so the names must arrive as two entries; a single text
    // with both names would fail the type check above.
    ASSERT_EQ(limits->array.size(), 2u);
    EXPECT_EQ(limits->array[0].string, "30 m");
    EXPECT_EQ(limits->array[1].string, "10 m");
    for (const char* key : {"run_ft", "length_ft", "velocity_factor", "line_constant_ft_mhz",
                            "vf_tolerance_percent", "region", "margin_wl"}) {
        // A missing key fails here as well: Member then reports it and returns a null value, whose
        // type is not Number.
        EXPECT_EQ(Member(root, key).type, Json::Type::Number) << key;
    }
    for (const Json& band : Member(root, "bands").array) {
        for (const char* key : {"from_mhz", "to_mhz", "clearance_wl", "clearance_ft", "margin_ft",
                                "worst_mhz", "worst_velocity_factor", "max_ft"}) {
            EXPECT_EQ(Member(band, key).type, Json::Type::Number) << key;
        }
    }
    EXPECT_EQ(Member(best[0], "run_ft").type, Json::Type::Number);
}

// Puts every kind of line a batch may hold into one input and expects one answer for each row, in
// order. The comment and the two blank lines get no answer, so fifteen lines give twelve.
TEST(Batch, RowsSkippedAcceptedAndRefused) {
    // The byte order mark is a literal of its own because a hex escape takes as many hex digits as
    // follow: joined to the next text, the 7 would become part of the last escape.
    const std::string rows = "\xEF\xBB\xBF"
                             "7.15\t135\n"           // a byte order mark before the first row
                             "# frequency, length\n" // a comment
                             "\n"                    // a blank row
                             "\r\n"                  // a blank row from a DOS file
                             "7.15\t135\ttwinlead\n"
                             "7.15\t135\t-1\r\n"
                             "7.15\t135\t\n"         // a trailing tab
                             "7.15\t135\tladder\t\n" // and after the line
                             "7.15\t12abc\tladder\n"
                             "abc\t135\n"
                             "7.15\t3e9\t0\n"
                             "7.15\t135\tcoax\n"
                             "7.15 135\n"
                             "7.15\t135\tladder\textra\n"
                             "4\t234\t1"; // no line end on the last row
    const CliRun run = RunCli({"--batch"}, rows);
    // The answers follow the rows. An empty third field, after a trailing tab, falls back to the
    // ladder line, and -1 gives the twinlead positions. A refused row does not stop the ones after
    // it.
    const std::vector<std::string> expected = {
        k40mLadder,
        k40mTwinlead,
        k40mTwinlead,
        k40mLadder,
        k40mLadder,
        "error: Please enter a number.",
        "error: Please enter a frequency.",
        "error: The frequency or length is out of range.",
        "error: The line is ladder, twinlead, 0, 1 or -1.",
        "error: A row is a frequency, a length and a line, separated by tabs.",
        "error: A row is a frequency, a length and a line, separated by tabs.",
        Expected("4", "234", calc::kTwinlead),
    };
    EXPECT_EQ(Lines(run.out), expected);
    EXPECT_EQ(run.exitCode, kRefused);
    ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("6 of 12 rows have no result, the first on line 9"), std::string::npos)
        << run.err;
}

TEST(Batch, TheFirstCutFrequencyIsNoted) {
    const CliRun run = RunCli({"--batch"}, "7.15\t135\n7,15\t135\n7.15 MHz\t135\n");
    EXPECT_EQ(run.exitCode, kOk);
    EXPECT_EQ(Lines(run.out).size(), 3u);
    EXPECT_EQ(run.err, "pelk-cli: --batch \"-\" line 2: \",15\" ignored; a decimal point is "
                       "needed (only the first such row is noted)\n");
}

// CSV and JSON records carry the same names as every other mode, one record per row, each
// with its row's line (skipped lines counted); a row that is not a row keeps the texts that
// could be read from it.
TEST(Batch, CsvAndJsonRecords) {
    const std::string rows = "7.15\t135\n# a comment\n7,15\t135\ttwinlead\nbad row\n"
                             "7.15\t135\tcoax\n";
    const CliRun csv = RunCli({"--batch", "--format", "csv"}, rows);
    const auto table = ParseCsv(csv.out);
    ASSERT_EQ(table.size(), 5u);
    for (const auto& row : table) {
        // Fifteen columns: the fourteen of a single calculation and "row" at the end. Refused rows
        // must be filled up to the same width.
        ASSERT_EQ(row.size(), 15u) << csv.out;
    }
    EXPECT_EQ(table[0][0], "frequency_text");
    EXPECT_EQ(table[0][13], "error");
    EXPECT_EQ(table[0][14], "row");
    EXPECT_EQ(table[1][5], "30.2");
    EXPECT_EQ(table[2][0], "7,15");
    EXPECT_EQ(table[2][1], "7");
    EXPECT_EQ(table[2][4], "twinlead");
    // Without a tab the whole line counts as the frequency text. All else stays empty except the
    // error and the line number, the last two cells.
    const std::vector<std::string> noTabs = {
        "bad row", "",
        "",        "",
        "",        "",
        "",        "",
        "",        "",
        "",        "",
        "",        "A row is a frequency, a length and a line, separated by tabs.",
        "4"};
    EXPECT_EQ(table[3], noTabs);
    // The three texts are kept as typed, but the number columns stay empty even though 7.15 and
    // 135 could be read: the row was refused as a whole.
    const std::vector<std::string> badLine = {
        "7.15", "", "135", "", "coax", "", "",
        "",     "", "",    "", "",     "", "The line is ladder, twinlead, 0, 1 or -1.",
        "5"};
    EXPECT_EQ(table[4], badLine);
    EXPECT_EQ(table[1][14], "1");
    EXPECT_EQ(table[2][14], "3");

    const CliRun json = RunCli({"--batch", "--format", "json"}, rows);
    const auto lines = Lines(json.out);
    // One fewer than the rows of the CSV table, because JSON lines have no header.
    ASSERT_EQ(lines.size(), 4u);
    const Json first = ParseJson(lines[0]);
    // The JSON number is a double, so it is narrowed before the comparison. Enough digits must be
    // written for it to land on the same 32-bit value, here the float nearest to 7.15.
    EXPECT_EQ(static_cast<float>(Member(first, "frequency_mhz").number),
              std::bit_cast<float>(0x40E4CCCDu)); // reads back to the 32-bit value used
    EXPECT_EQ(Member(first, "length_ft").number, 135.0);
    EXPECT_EQ(Member(first, "line").string, "ladder");
    EXPECT_EQ(Member(first, "imax_ft").array.size(), 8u);
    // The parsed record is a temporary, but it lives until the end of the full expression, so the
    // reference from Member is still valid while it is compared.
    EXPECT_EQ(Member(ParseJson(lines[1]), "frequency_text").string, "7,15");
    std::vector<double> numbers;
    for (const std::string& line : lines) {
        const Json record = ParseJson(line);
        ASSERT_NE(record.Get("row"), nullptr) << line;
        EXPECT_EQ(Member(record, "row").type, Json::Type::Number) << line;
        numbers.push_back(Member(record, "row").number);
    }
    // The numbers are the lines of the input, so 2, the comment, is missing. They are compared as
    // doubles, in which small whole numbers are exact.
    EXPECT_EQ(numbers, (std::vector<double>{1, 3, 4, 5}));
    const Json noTab = ParseJson(lines[2]);
    EXPECT_EQ(Member(noTab, "frequency_text").string, "bad row");
    // Where CSV leaves a cell empty, JSON leaves out the member.
    EXPECT_EQ(noTab.Get("length_text"), nullptr);
    EXPECT_NE(noTab.Get("error"), nullptr);
    const Json coax = ParseJson(lines[3]);
    EXPECT_EQ(Member(coax, "frequency_text").string, "7.15");
    EXPECT_EQ(Member(coax, "length_text").string, "135");
    EXPECT_EQ(Member(coax, "line").string, "coax");
    EXPECT_EQ(Member(coax, "error").string, "The line is ladder, twinlead, 0, 1 or -1.");
}

// Many rows across the program's read blocks, one of them far longer than a row may be: it is
// one error row and the rows after it are the calculation's own, in order.
TEST(Batch, LargeInputAcrossBlocksAndAnOverlongRow) {
    // A fixed seed repeats the same rows on each run with the same library. Another standard
    // library may draw other numbers, which does no harm, because the expected lines are computed
    // from the rows as drawn.
    std::mt19937 rng(7);
    std::string rows;
    std::vector<std::string> expected;
    for (int i = 0; i < 120000; ++i) {
        if (i == 5000 || i == 90000) {
            // The shift binds tighter than the conditional, so the first overlong row has
            // 3,145,728 spaces before its numbers and the second 65,537. One is many times the cap
            // and the other only just above it.
            rows += std::string(i == 5000 ? 3 << 20 : 65537, ' ') + "7.15\t135\n";
            expected.emplace_back("error: The row is longer than 65536 bytes.");
            continue;
        }
        if (i == 5001) { // just at the cap
            // The text after the spaces is nine bytes with its line end, which makes 65,536 in
            // all. The row comes straight after the three-megabyte one, so it also shows that
            // reading resumes at the right byte.
            rows += std::string(65536 - 9, ' ') + "7.15\t135\n";
            expected.emplace_back(k40mLadder);
            continue;
        }
        char frequency[32];
        char length[32];
        // Draws whole numbers and divides them, which gives 1.8000 to 30.0000 MHz in steps of
        // 0.0001; the lengths below run from 10.00 to 300.00 ft in steps of 0.01.
        std::snprintf(frequency, sizeof frequency, "%.4f",
                      std::uniform_int_distribution<int>(18000, 300000)(rng) / 10000.0);
        std::snprintf(length, sizeof length, "%.2f",
                      std::uniform_int_distribution<int>(1000, 30000)(rng) / 100.0);
        // Rows alternate between the two lines: an even index gives 0, ladder, and an odd one 1,
        // twinlead.
        const calc::LineType line = static_cast<calc::LineType>(i % 2);
        rows += std::string(frequency) + "\t" + length + "\t" +
                (line == 0 ? "ladder" : "twinlead") + "\n";
        // Computed from the printed texts, not from the numbers drawn, so that both sides start
        // from the same rounded decimals.
        expected.push_back(Expected(frequency, length, line));
    }
    const CliRun run = RunCli({"--batch", "-"}, rows);
    EXPECT_EQ(run.exitCode, kRefused);
    EXPECT_NE(run.err.find("2 of 120000 rows have no result, the first on line 5001"),
              std::string::npos)
        << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Stops at the first row that differs; one answer lost or doubled would otherwise report
        // every row after it.
        ASSERT_EQ(lines[i], expected[i]) << "row " << i + 1;
    }
}

// The cap counts the row's own bytes: not a byte order mark before it, nor a carriage return.
TEST(Batch, TheCapIsOnTheRowsOwnBytes) {
    // 65,528 spaces and the eight bytes of the numbers make exactly the longest row allowed.
    const std::string atCap = std::string(65536 - 8, ' ') + "7.15\t135";
    ASSERT_EQ(atCap.size(), 65536u);
    // Three rows: one at the cap between a byte order mark and a carriage return, the same with
    // one more space, hence 65,537 bytes, and one at the cap with a plain line end. Only the
    // second may be refused.
    const std::string rows = "\xEF\xBB\xBF" + atCap + "\r\n" + " " + atCap + "\r\n" + atCap + "\n";
    const CliRun run = RunCli({"--batch"}, rows);
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{k40mLadder, "error: The row is longer than 65536 bytes.",
                                        k40mLadder}));
}

TEST(Batch, ReadsAFile) {
    // An array and not a pointer to a literal, because mkstemp writes the final name over the six
    // X characters.
    char name[] = "/tmp/pelk-cli-rowsXXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // Only the unique name is needed; the file is opened again by that name to be written.
    close(fd);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the program reads it.
    std::ofstream(name) << "7.15\t135\n28.4\t135\tladder\n";
    const CliRun run = RunCli({"--batch", name});
    // Removed as soon as the program has run, so the file is gone whatever the checks below find.
    std::remove(name);
    EXPECT_EQ(run.exitCode, kOk);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{k40mLadder, Expected("28.4", "135", 0)}));
}

// A program that writes one row and waits for its answer gets it, in every format.
TEST(Batch, AnswersEachRowAsACoProcess) {
    for (const char* format : {"text", "csv", "json"}) {
        SCOPED_TRACE(format);
        CoProcess co({"--batch", "--format", format});
        // The CSV header has to arrive before any row is sent, so it is read first; read later, it
        // would be taken for the answer to the first row.
        if (std::string(format) == "csv") {
            const auto header = co.ReadLine();
            ASSERT_TRUE(header.has_value()) << "no header before the first row";
            EXPECT_EQ(header->rfind("frequency_text,", 0), 0u);
        }
        for (int row = 0; row < 5; ++row) {
            // Every second time a comment goes out before the row. It must bring no answer of its
            // own, or the answers would no longer match their rows.
            ASSERT_TRUE(
                co.Write(row % 2 == 0 ? "7.15\t135\n" : "# waiting\n7.15\t135\ttwinlead\n"));
            const auto answer = co.ReadLine();
            ASSERT_TRUE(answer.has_value()) << "no answer to row " << row + 1;
            // The first position on ladder line or on twinlead. It is searched for in the answer
            // because the three formats put different text around it.
            const std::string expected = row % 2 == 0 ? "30.2" : "26.8";
            EXPECT_NE(answer->find(expected), std::string::npos) << *answer;
        }
        EXPECT_EQ(co.Finish(), kOk);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro and Clang through __has_feature. The second
// test has an #if of its own because a compiler without __has_feature could not parse the call,
// even behind a defined() on the same line.
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

// Under a cap on its memory the program either gives its whole answer or says in one line
// that memory ran out and fails: it never aborts. The caps run from the smallest the program
// starts under up to one that is enough.
TEST(Memory, RunningOutIsOneLineAndExitOne) {
    if (kUnderSanitizer) {
        GTEST_SKIP() << "the address sanitizer reserves more address space than any cap";
    }
    // From 1 to 100.999 in steps of 0.001 there are 100,000 frequencies, the most a sweep takes,
    // so this is the largest answer of that mode.
    const std::vector<std::string> big = {"--sweep", "1:100.999:0.001", "135", "--format", "json"};
    long start = 0;
    // Looks for the smallest cap, in steps of 2 MiB, under which the program can start at all.
    // Below it a failure would say nothing about how the program handles its own memory. The loop
    // ends once start is set.
    for (long mib = 2; mib <= 256 && start == 0; mib += 2) {
        RunSetup setup;
        setup.memoryCap = mib << 20;
        // Only starts the program and prints a line, so success means that loading it fits under
        // the cap.
        if (RunCli({"--version"}, setup).exitCode == kOk) {
            start = mib;
        }
    }
    ASSERT_NE(start, 0) << "pelk-cli --version never ran under a cap";
    int ranOut = 0;
    int answered = 0;
    // Tries up to 41 caps, from start to 160 MiB above it in steps of 4 MiB, and stops at the
    // first that is enough.
    for (long mib = start; mib <= start + 160; mib += 4) {
        SCOPED_TRACE(std::to_string(mib) + " MiB");
        RunSetup setup;
        setup.memoryCap = mib << 20;
        const CliRun run = RunCli(big, setup);
        // Checked before the exit code: a process ended by a signal, as by an abort, is the very
        // thing that must not happen.
        ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal << ": " << run.err;
        if (run.exitCode == kRefused) {
            // The whole text is compared, so nothing may be printed beside that one line.
            EXPECT_EQ(run.err, "pelk-cli: out of memory\n");
            ++ranOut;
        } else {
            ASSERT_EQ(run.exitCode, kOk) << run.err;
            // Exit code 0 is accepted only with all the rows, so an answer cut short does not pass
            // as success.
            EXPECT_EQ(ParseJson(run.out).Get("rows")->array.size(), 100000u);
            ++answered;
            break;
        }
    }
    // Both outcomes must have been seen. If every cap were enough, or none, the loop would pass
    // without having tested the change from one to the other.
    EXPECT_GT(ranOut, 0) << "no cap was small enough to run out";
    EXPECT_GT(answered, 0) << "no cap was large enough";
}

// The temporary directory when every user may pass through it and all its parents, else
// /tmp: a TMPDIR made by mktemp -d, or one inside root's home, is closed to other users.
std::filesystem::path TempRootForAnyone() {
    // Made absolute so that the walk over the parents ends at the root directory.
    const std::filesystem::path temp =
        std::filesystem::absolute(std::filesystem::temp_directory_path());
    // Climbs from the temporary directory to the root. One closed folder anywhere on the way is
    // enough to keep other users out, so each of them is looked at.
    for (std::filesystem::path dir = temp;; dir = dir.parent_path()) {
        struct stat st {};
        // For a directory the execute bit means permission to pass through it, and S_IXOTH is that
        // bit for users who are neither the owner nor in the group. A folder that cannot be
        // examined counts as closed.
        if (::stat(dir.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) {
            return "/tmp";
        }
        // Tested after the permission, so the root directory is checked too before the path is
        // accepted.
        if (dir == dir.root_path()) {
            return temp;
        }
    }
}

// Makes a new folder with the given mode and returns its path, or an empty string on failure, with
// errno left for the caller to report. The name must end in XXXXXX, which mkdtemp requires.
std::string MakeTempDir(const char* name, mode_t mode) {
    std::string pattern = (TempRootForAnyone() / name).string();
    // Writes the final name into the string itself, so pattern is the real path afterwards. The
    // folder starts out open to its owner alone, which is why the mode is set next.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    ::chmod(pattern.c_str(), mode);
    return pattern;
}

// Gives each test an empty folder for the picture. The folder is listed after each run, so a
// temporary file left beside the picture is noticed.
class SvgFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = MakeTempDir("pelk-svg-XXXXXX", 0777); // the user nobody may write here
        ASSERT_FALSE(m_dir.empty()) << std::strerror(errno);
    }
    void TearDown() override {
        std::filesystem::remove_all(m_dir);
        // Set only when RunAsNobody had to make a copy of the program.
        if (!m_programDir.empty()) {
            std::filesystem::remove_all(m_programDir);
        }
    }

    // pelk-cli run as the user nobody. That user may not reach the built program (a clone in
    // a private folder), so a copy in a folder open to every user is run.
    CliRun RunAsNobody(const std::vector<std::string>& args) {
        RunSetup setup;
        setup.asNobody = true;
        // Only root can become another user, and only root needs to, since file modes do not stop
        // it from writing. Any other user runs the built program where it is.
        if (::geteuid() != 0) {
            return RunCli(args, setup);
        }
        // Others may enter and read this folder but not write in it, unlike the folder for the
        // picture.
        m_programDir = MakeTempDir("pelk-cli-XXXXXX", 0755);
        if (m_programDir.empty()) {
            ADD_FAILURE() << "no folder for the copy of pelk-cli: " << std::strerror(errno);
            return {};
        }
        const std::filesystem::path copy = std::filesystem::path(m_programDir) / "pelk-cli";
        std::filesystem::copy_file(CliProgram(), copy);
        // Read and execute for everyone, whatever the mode of the built file was; otherwise the
        // user nobody might not be able to start the copy.
        std::filesystem::permissions(
            copy, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                      std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                      std::filesystem::perms::others_exec);
        return pelk::test::RunProgram(copy.string(), args, setup);
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads the whole file as bytes. A file that cannot be opened gives an empty string, which
    // fails the comparisons in these tests.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::string m_dir;
    std::string m_programDir;
};

TEST_F(SvgFile, PictureAndTable) {
    const std::string path = m_dir + "/map.svg";
    const CliRun run = RunCli({"--model", "rule", "--feedline", "100", "135", "--svg", path});
    EXPECT_EQ(run.exitCode, kOk) << run.err;
    // With the picture in a file the table still goes to standard output; with --svg - the picture
    // takes its place there.
    EXPECT_NE(run.out.find("Feed line 100.0 ft"), std::string::npos);
    EXPECT_EQ(Read(path).rfind("<svg ", 0), 0u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"map.svg"});
}

// A file the user may not write is refused as cp would refuse it, and stays as it was.
TEST_F(SvgFile, ReadOnlyTargetIsRefused) {
    const std::string path = m_dir + "/map.svg";
    std::ofstream(path) << "kept";
    // Nobody may write the file, but the folder is open to all, so replacing the file by a rename
    // would succeed. The refusal must therefore come from the mode of the file itself.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const CliRun run = RunAsNobody({"--model", "rule", "--feedline", "100", "135", "--svg", path});
    EXPECT_EQ(run.exitCode, kRefused) << run.err;
    // The table is not printed either: a command that fails on its picture gives no half answer.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "pelk-cli: --svg \"" + path + "\": Permission denied\n");
    EXPECT_EQ(Read(path), "kept");
    EXPECT_EQ(Entries(), std::vector<std::string>{"map.svg"});
}

// A write that fails halfway (here at a file-size limit) leaves the old file and no temporary.
TEST_F(SvgFile, AFailedWriteLeavesNoTemporary) {
    const std::string path = m_dir + "/map.svg";
    std::ofstream(path) << "kept";
    RunSetup setup;
    // A thousand bytes, less than the picture needs, so writing starts and then fails on the way.
    setup.fileSizeCap = 1000;
    const CliRun run =
        RunCli({"--model", "rule", "--feedline", "100", "135", "--svg", path}, setup);
    EXPECT_EQ(run.exitCode, kRefused);
    // On POSIX systems a write beyond the limit raises SIGXFSZ, which by default ends the process.
    // No signal here means that the failure reached the program as an ordinary error it could
    // report.
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_EQ(Read(path), "kept");
    EXPECT_EQ(Entries(), std::vector<std::string>{"map.svg"});
}

// The explanation's values read back: each decimal to the bits shown beside it, and those
// bits to what the calculation stores.
class Explain : public ::testing::Test {
protected:
    // Turns the explanation into a map from label to value, split at the first run of two or more
    // spaces. Labels have single spaces only. "result line" keeps its whole value, with the double
    // spaces between the positions, because later gaps are not looked at. Lines without such a gap
    // are skipped.
    static std::map<std::string, std::string> Rows(const std::string& out) {
        std::map<std::string, std::string> rows;
        for (const std::string& line : Lines(out)) {
            const std::size_t gap = line.find("  ");
            if (gap != std::string::npos) {
                const std::size_t value = line.find_first_not_of(' ', gap);
                rows[line.substr(0, gap)] = line.substr(value);
            }
        }
        return rows;
    }

    // "7.1500001  [float 0x40E4CCCD]": checks the decimal reads back to the bits, gives the bits.
    static std::uint32_t FloatBits(const std::string& value) {
        const std::size_t mark = value.find("[float 0x");
        EXPECT_NE(mark, std::string::npos) << value;
        // The mark is nine characters long and eight hex digits follow it.
        const auto bits =
            static_cast<std::uint32_t>(std::stoul(value.substr(mark + 9, 8), nullptr, 16));
        // strtof stops at the space before the bracket, so the whole value can be passed as it is.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(std::strtof(value.c_str(), nullptr)), bits) << value;
        return bits;
    }

    static std::uint64_t DoubleBits(const std::string& value) {
        const std::size_t mark = value.find("[double 0x");
        EXPECT_NE(mark, std::string::npos) << value;
        // Ten characters of mark, then the sixteen hex digits of a 64-bit value.
        const auto bits = std::stoull(value.substr(mark + 10, 16), nullptr, 16);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(std::strtod(value.c_str(), nullptr)), bits) << value;
        return bits;
    }

    static calc::Extended80 ExtendedBits(const std::string& value) {
        const std::size_t mark = value.find("[extended 0x");
        EXPECT_NE(mark, std::string::npos) << value;
        // Twelve characters of mark, four hex digits, one separating character and sixteen more
        // digits. The longer part comes first in the structure although it is printed second,
        // hence the offsets 17 and 12 in this order.
        return {std::stoull(value.substr(mark + 17, 16), nullptr, 16),
                static_cast<std::uint16_t>(std::stoul(value.substr(mark + 12, 4), nullptr, 16))};
    }
};

TEST_F(Explain, EveryValueReadsBackToTheCalculationsBits) {
    struct Row {
        const char* name;
        const char* frequency;
        const char* length;
        const char* line;
    };
    // The inputs put q = L / (936 / F) in three ranges: about 1.03 for 7.15 MHz and 135 ft, 0.22
    // for 3.5 MHz and 60 ft, and 4.10 for 28.4 MHz and 135 ft.
    const Row cases[] = {
        {"ordinary", "7.15", "135", "ladder"},
        {"lifted", "3.5", "60", "ladder"},
        {"folded", "28.4", "135", "twinlead"},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli({c.frequency, c.length, c.line, "--explain"});
        ASSERT_EQ(run.exitCode, kOk) << run.err;
        const auto rows = Rows(run.out);
        float f = 0.0f;
        float l = 0.0f;
        // The first letter is enough to tell the two words used in the table apart.
        calc::LineType line = c.line[0] == 'l' ? calc::kLadderLine : calc::kTwinlead;
        calc::ScanFrequency(c.frequency, f);
        calc::ParseLength(c.length, l);
        // The same working computed inside the test. Each printed value is compared with it bit by
        // bit, so a difference that rounding would hide still shows.
        const calc::Explanation ex = calc::ComputeExplained(f, l, line);
        // The labels are part of the check: at() throws when a row is missing or renamed, and the
        // test fails.
        EXPECT_EQ(FloatBits(rows.at("F, frequency (MHz)")), std::bit_cast<std::uint32_t>(f));
        EXPECT_EQ(FloatBits(rows.at("L, length (ft)")), std::bit_cast<std::uint32_t>(l));
        EXPECT_EQ(FloatBits(rows.at("K, line constant")),
                  std::bit_cast<std::uint32_t>(ex.lineConstant));
        EXPECT_EQ(ExtendedBits(rows.at("q = L / (936 / F)")), ex.quotient);
        EXPECT_EQ(FloatBits(rows.at("W stored from q")),
                  std::bit_cast<std::uint32_t>(ex.wavelengthsStored));
        EXPECT_EQ(FloatBits(rows.at("W after the fold")),
                  std::bit_cast<std::uint32_t>(ex.wavelengths));
        EXPECT_EQ(DoubleBits(rows.at("a = (W - 1) * 2.5 (radians)")),
                  std::bit_cast<std::uint64_t>(ex.tangentArgument));
        EXPECT_EQ(DoubleBits(rows.at("t = tan(a)")), std::bit_cast<std::uint64_t>(ex.tangent));
        // Compared with fixed bits rather than with a member of the explanation, so a changed
        // coefficient is noticed here even if the program and the calculation agree on it.
        EXPECT_EQ(DoubleBits(rows.at("c, tangent coefficient")), 0xBFB54C3F0AA61F86u);
        EXPECT_EQ(FloatBits(rows.at("P = t * c + 0.25")),
                  std::bit_cast<std::uint32_t>(ex.loopFraction));
        EXPECT_EQ(ExtendedBits(rows.at("K / F (line wavelength, ft)")), ex.lineWavelength);
        EXPECT_EQ(ExtendedBits(rows.at("(K * 0.5) / F (half step, ft)")), ex.halfStep);
        EXPECT_EQ(FloatBits(rows.at("Imax[0] = (K / F) * P")),
                  std::bit_cast<std::uint32_t>(ex.imax[0]));
        EXPECT_EQ(FloatBits(rows.at("Imax[7] = 7 * half step + Imax[0]")),
                  std::bit_cast<std::uint32_t>(ex.imax[7]));
        // The last row must be the same line that the program prints without --explain.
        EXPECT_EQ(rows.at("result line"), calc::FormatImaxLine(ex.imax));
    }
}

TEST_F(Explain, RefusedInputShowsTheWorkingSoFar) {
    // 3e9 ft at 7.15 MHz is 3e9 * 7.15 / 936, about 22.9 million, which is above 2^24 = 16,777,216
    // and so out of range.
    const CliRun run = RunCli({"7.15", "3e9", "--explain"});
    EXPECT_EQ(run.exitCode, kRefused);
    const auto rows = Rows(run.out);
    EXPECT_TRUE(rows.count("W after the lift")); // the count of 2^24 or more is found there
    // The working stops where the input is refused, so no line of positions may follow that could
    // be taken for a result.
    EXPECT_FALSE(rows.count("result line"));
    EXPECT_EQ(Lines(run.err).size(), 1u);
    EXPECT_NE(run.err.find("The frequency or length is out of range."), std::string::npos);
}

} // namespace
} // namespace pelk::cli::test
