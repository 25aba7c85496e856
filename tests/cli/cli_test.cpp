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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

constexpr int kOk = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

constexpr const char* kOneMode = "give one mode (FREQUENCY LENGTH, --batch, --bands, --sweep or "
                                 "--feedline) with its own options (see pelk-cli --help)";
constexpr const char* kSeeHelp = "(see pelk-cli --help)";
constexpr const char* k40mLadder = "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9";
constexpr const char* k40mTwinlead = "26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0";

std::string Expected(const char* frequency, const char* length, calc::LineType line) {
    float f = 0.0f;
    float l = 0.0f;
    calc::ScanFrequency(frequency, f);
    EXPECT_TRUE(calc::ParseLength(length, l));
    calc::Working w;
    EXPECT_EQ(calc::Compute(f, l, line, w), calc::Outcome::Ok);
    return calc::FormatImaxLine(w.imax);
}

Json ParseJson(const std::string& text) {
    Json value;
    std::string error;
    EXPECT_TRUE(pelk::test::ParseJson(text, value, error)) << error << "\n" << text;
    return value;
}

std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::string error;
    EXPECT_TRUE(pelk::test::ParseCsv(text, rows, error)) << error << "\n" << text;
    return rows;
}

// What standard output must look like.
struct Shape {
    enum Kind { Nothing, Exactly, Text, Csv, Json, JsonLines, Svg } kind = Nothing;
    std::string detail;    // Exactly: the whole text; Text: words in it; Csv: the first header
                           // cell; Json: a member of the object
    std::size_t count = 0; // Text: lines; Csv: records after the header; JsonLines: lines
};

Shape Nothing() {
    return {};
}
Shape Exactly(std::string text) {
    return {Shape::Exactly, std::move(text) + "\n", 0};
}
Shape TextWith(std::string words, std::size_t lines = 0) {
    return {Shape::Text, std::move(words), lines};
}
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

void CheckShape(const Shape& shape, const std::string& out) {
    switch (shape.kind) {
    case Shape::Nothing:
        EXPECT_EQ(out, "");
        return;
    case Shape::Exactly:
        EXPECT_EQ(out, shape.detail);
        return;
    case Shape::Text:
        EXPECT_NE(out.find(shape.detail), std::string::npos) << out;
        if (shape.count != 0) {
            EXPECT_EQ(Lines(out).size(), shape.count) << out;
        }
        break;
    case Shape::Csv: {
        const auto rows = ParseCsv(out);
        ASSERT_EQ(rows.size(), shape.count + 1) << out;
        EXPECT_EQ(rows[0][0], shape.detail);
        for (const auto& row : rows) {
            EXPECT_EQ(row.size(), rows[0].size()) << out;
        }
        break;
    }
    case Shape::Json: {
        const Json json = ParseJson(out);
        EXPECT_NE(json.Get(shape.detail), nullptr) << out;
        break;
    }
    case Shape::JsonLines: {
        const auto lines = Lines(out);
        EXPECT_EQ(lines.size(), shape.count);
        for (const std::string& line : lines) {
            EXPECT_EQ(ParseJson(line).type, Json::Type::Object) << line;
        }
        break;
    }
    case Shape::Svg:
        EXPECT_EQ(out.rfind("<svg ", 0), 0u) << out.substr(0, 80);
        EXPECT_NE(out.find("</svg>"), std::string::npos);
        break;
    }
    EXPECT_EQ(out.back(), '\n');
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> err; // words each on the one line of standard error; none: silent
    Shape out;
    std::string input = "";
};

const std::string kRows = "7.15\t135\n7.15\t135\ttwinlead\n";

// Every mode of the program, its errors and its mixed command lines, in one table.
const std::vector<Case>& Cases() {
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
        {"explain_csv",
         {"7.15", "135", "--explain", "--format", "csv"},
         kUsage,
         {kOneMode},
         Nothing()},
        {"explain_bands", {"--explain", "--bands", "135"}, kUsage, {kOneMode}, Nothing()},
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
        {"sweep_row_without_result",
         {"--sweep", "0:1:1", "135", "--format", "json"},
         kRefused,
         {"some rows have no result", "Please enter a frequency."},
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
        {"batch_and_bands", {"--batch", "--bands", "135"}, kUsage, {kOneMode}, Nothing()},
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
         {"--feedline", kOneMode},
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
    return cases;
}

TEST(CommandLines, EveryModeAsOneTable) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli(c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
            EXPECT_EQ(run.err.back(), '\n');
            EXPECT_EQ(run.err.rfind("pelk-cli: ", 0), 0u) << run.err;
            for (const std::string& words : c.err) {
                EXPECT_NE(run.err.find(words), std::string::npos) << run.err;
            }
        }
        CheckShape(c.out, run.out);
    }
}

// Every mode says so when its output cannot be written, and fails.
TEST(CommandLines, AFailedWriteIsSaidAndFails) {
    for (const Case& c : Cases()) {
        if (c.exitCode != kOk) {
            continue;
        }
        SCOPED_TRACE(c.name);
        RunSetup full;
        full.input = c.input;
        full.stdoutPath = "/dev/full";
        const CliRun run = RunCli(c.args, full);
        EXPECT_EQ(run.exitCode, kRefused);
        EXPECT_NE(run.err.find("pelk-cli: cannot write the output: No space left on device"),
                  std::string::npos)
            << run.err;
        RunSetup closed;
        closed.input = c.input;
        closed.closeStdout = true;
        const CliRun shut = RunCli(c.args, closed);
        EXPECT_EQ(shut.exitCode, kRefused);
        EXPECT_NE(shut.err.find("pelk-cli: cannot write the output: "), std::string::npos)
            << shut.err;
    }
}

TEST(Help, WrappedAndEveryOptionInItsGroup) {
    const CliRun help = RunCli({"--help"});
    ASSERT_EQ(help.exitCode, kOk);
    for (const std::string& line : Lines(help.out)) {
        EXPECT_LE(line.size(), 80u) << line;
    }
    // Each option with its argument spelled out, under its group's heading.
    const std::vector<std::pair<std::string, std::vector<std::string>>> groups = {
        {"Modes:",
         {"FREQUENCY LENGTH [LINE]", "--explain", "--batch [FILE]", "--bands LENGTH|LIST",
          "--sweep FROM:TO:STEP LENGTH", "--feedline RUN LENGTH"}},
        {"Line and output:", {"--line LINE", "--format FORMAT"}},
        {"Band map (with --feedline):",
         {"--margin FRACTION", "--suggest", "--range FROM:TO", "--svg FILE", "--metres"}},
        {"General:", {"-h,--help", "--version"}},
    };
    std::size_t previous = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::size_t start = help.out.find("\n" + groups[g].first + "\n");
        ASSERT_NE(start, std::string::npos) << groups[g].first;
        EXPECT_GT(start, previous);
        const std::size_t end =
            g + 1 < groups.size() ? help.out.find("\n" + groups[g + 1].first) : help.out.size();
        const std::string section = help.out.substr(start, end - start);
        for (const std::string& option : groups[g].second) {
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
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string> header = {
        "frequency_text", "frequency_mhz", "length_text", "length_ft", "line",
        "imax_1_ft",      "imax_2_ft",     "imax_3_ft",   "imax_4_ft", "imax_5_ft",
        "imax_6_ft",      "imax_7_ft",     "imax_8_ft",   "error"};
    EXPECT_EQ(rows[0], header);
    EXPECT_EQ(rows[1][0], "7,15");
    EXPECT_EQ(rows[1][1], "7");
    EXPECT_EQ(rows[1][4], "ladder");
    EXPECT_EQ(rows[1][5], "31.4");

    const CliRun json = RunCli({"7,15", "135", "twinlead", "--format", "json"});
    ASSERT_EQ(json.exitCode, kOk);
    const Json root = ParseJson(json.out);
    EXPECT_EQ(root.Get("line")->string, "twinlead");
    EXPECT_EQ(root.Get("length_ft")->number, 135.0);
    const Json& row = root.Get("rows")->array.at(0);
    EXPECT_EQ(row.Get("frequency_text")->string, "7,15");
    EXPECT_EQ(row.Get("frequency_mhz")->number, 7.0);
    EXPECT_EQ(row.Get("imax_ft")->array.size(), 8u);
}

TEST(Records, BandsInJsonMatchTheCalculation) {
    const CliRun run = RunCli({"--bands", "135", "--line", "twinlead", "--format", "json"});
    ASSERT_EQ(run.exitCode, kOk) << run.err;
    const Json json = ParseJson(run.out);
    const auto& rows = json.Get("rows")->array;
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[3].Get("band")->string, "40 m");
    EXPECT_EQ(rows[3].Get("frequency_text")->string, "7.150");
    for (const Json& row : rows) {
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

TEST(Batch, RowsSkippedAcceptedAndRefused) {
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

// CSV and JSON records carry the same names as every other mode, one record per row.
TEST(Batch, CsvAndJsonRecords) {
    const std::string rows = "7.15\t135\n7,15\t135\ttwinlead\nbad row\n";
    const CliRun csv = RunCli({"--batch", "--format", "csv"}, rows);
    const auto table = ParseCsv(csv.out);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0][0], "frequency_text");
    EXPECT_EQ(table[1][5], "30.2");
    EXPECT_EQ(table[2][0], "7,15");
    EXPECT_EQ(table[2][1], "7");
    EXPECT_EQ(table[2][4], "twinlead");
    EXPECT_EQ(table[3].back(), "A row is a frequency, a length and a line, separated by tabs.");
    for (const auto& row : table) {
        EXPECT_EQ(row.size(), table[0].size());
    }

    const CliRun json = RunCli({"--batch", "--format", "json"}, rows);
    const auto lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 3u);
    const Json first = ParseJson(lines[0]);
    EXPECT_EQ(static_cast<float>(first.Get("frequency_mhz")->number),
              std::bit_cast<float>(0x40E4CCCDu)); // reads back to the 32-bit value used
    EXPECT_EQ(first.Get("length_ft")->number, 135.0);
    EXPECT_EQ(first.Get("line")->string, "ladder");
    EXPECT_EQ(first.Get("imax_ft")->array.size(), 8u);
    EXPECT_EQ(ParseJson(lines[1]).Get("frequency_text")->string, "7,15");
    EXPECT_NE(ParseJson(lines[2]).Get("error"), nullptr);
}

// Many rows across the program's read blocks, one of them far longer than a row may be: it is
// one error row and the rows after it are the calculation's own, in order.
TEST(Batch, LargeInputAcrossBlocksAndAnOverlongRow) {
    std::mt19937 rng(7);
    std::string rows;
    std::vector<std::string> expected;
    for (int i = 0; i < 120000; ++i) {
        if (i == 5000 || i == 90000) {
            rows += std::string(i == 5000 ? 3 << 20 : 65537, ' ') + "7.15\t135\n";
            expected.emplace_back("error: The row is longer than 65536 bytes.");
            continue;
        }
        if (i == 5001) { // just at the cap
            rows += std::string(65536 - 9, ' ') + "7.15\t135\n";
            expected.emplace_back(k40mLadder);
            continue;
        }
        char frequency[32];
        char length[32];
        std::snprintf(frequency, sizeof frequency, "%.4f",
                      std::uniform_int_distribution<int>(18000, 300000)(rng) / 10000.0);
        std::snprintf(length, sizeof length, "%.2f",
                      std::uniform_int_distribution<int>(1000, 30000)(rng) / 100.0);
        const calc::LineType line = static_cast<calc::LineType>(i % 2);
        rows += std::string(frequency) + "\t" + length + "\t" +
                (line == 0 ? "ladder" : "twinlead") + "\n";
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
        ASSERT_EQ(lines[i], expected[i]) << "row " << i + 1;
    }
}

// The cap counts the row's own bytes: not a byte order mark before it, nor a carriage return.
TEST(Batch, TheCapIsOnTheRowsOwnBytes) {
    const std::string atCap = std::string(65536 - 8, ' ') + "7.15\t135";
    ASSERT_EQ(atCap.size(), 65536u);
    const std::string rows = "\xEF\xBB\xBF" + atCap + "\r\n" + " " + atCap + "\r\n" + atCap + "\n";
    const CliRun run = RunCli({"--batch"}, rows);
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{k40mLadder, "error: The row is longer than 65536 bytes.",
                                        k40mLadder}));
}

TEST(Batch, ReadsAFile) {
    char name[] = "/tmp/pelk-cli-rowsXXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(name) << "7.15\t135\n28.4\t135\tladder\n";
    const CliRun run = RunCli({"--batch", name});
    std::remove(name);
    EXPECT_EQ(run.exitCode, kOk);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{k40mLadder, Expected("28.4", "135", 0)}));
}

// A program that writes one row and waits for its answer gets it, in every format.
TEST(Batch, AnswersEachRowAsACoProcess) {
    for (const char* format : {"text", "csv", "json"}) {
        SCOPED_TRACE(format);
        CoProcess co({"--batch", "--format", format});
        if (std::string(format) == "csv") {
            const auto header = co.ReadLine();
            ASSERT_TRUE(header.has_value()) << "no header before the first row";
            EXPECT_EQ(header->rfind("frequency_text,", 0), 0u);
        }
        for (int row = 0; row < 5; ++row) {
            ASSERT_TRUE(
                co.Write(row % 2 == 0 ? "7.15\t135\n" : "# waiting\n7.15\t135\ttwinlead\n"));
            const auto answer = co.ReadLine();
            ASSERT_TRUE(answer.has_value()) << "no answer to row " << row + 1;
            const std::string expected = row % 2 == 0 ? "30.2" : "26.8";
            EXPECT_NE(answer->find(expected), std::string::npos) << *answer;
        }
        EXPECT_EQ(co.Finish(), kOk);
    }
}

#if defined(__SANITIZE_ADDRESS__)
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
    const std::vector<std::string> big = {"--sweep", "1:100.999:0.001", "135", "--format", "json"};
    long start = 0;
    for (long mib = 2; mib <= 256 && start == 0; mib += 2) {
        RunSetup setup;
        setup.memoryCap = mib << 20;
        if (RunCli({"--version"}, setup).exitCode == kOk) {
            start = mib;
        }
    }
    ASSERT_NE(start, 0) << "pelk-cli --version never ran under a cap";
    int ranOut = 0;
    int answered = 0;
    for (long mib = start; mib <= start + 160; mib += 4) {
        SCOPED_TRACE(std::to_string(mib) + " MiB");
        RunSetup setup;
        setup.memoryCap = mib << 20;
        const CliRun run = RunCli(big, setup);
        ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal << ": " << run.err;
        if (run.exitCode == kRefused) {
            EXPECT_EQ(run.err, "pelk-cli: out of memory\n");
            ++ranOut;
        } else {
            ASSERT_EQ(run.exitCode, kOk) << run.err;
            EXPECT_EQ(ParseJson(run.out).Get("rows")->array.size(), 100000u);
            ++answered;
            break;
        }
    }
    EXPECT_GT(ranOut, 0) << "no cap was small enough to run out";
    EXPECT_GT(answered, 0) << "no cap was large enough";
}

class SvgFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelk-svg-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        ::chmod(m_dir.c_str(), 0777); // the user nobody may write here
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::string m_dir;
};

TEST_F(SvgFile, PictureAndTable) {
    const std::string path = m_dir + "/map.svg";
    const CliRun run = RunCli({"--model", "rule", "--feedline", "100", "135", "--svg", path});
    EXPECT_EQ(run.exitCode, kOk) << run.err;
    EXPECT_NE(run.out.find("Feed line 100.0 ft"), std::string::npos);
    EXPECT_EQ(Read(path).rfind("<svg ", 0), 0u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"map.svg"});
}

// A file the user may not write is refused as cp would refuse it, and stays as it was.
TEST_F(SvgFile, ReadOnlyTargetIsRefused) {
    const std::string path = m_dir + "/map.svg";
    std::ofstream(path) << "kept";
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    RunSetup setup;
    setup.asNobody = true;
    const CliRun run =
        RunCli({"--model", "rule", "--feedline", "100", "135", "--svg", path}, setup);
    EXPECT_EQ(run.exitCode, kRefused);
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
    setup.fileSizeCap = 1000;
    const CliRun run =
        RunCli({"--model", "rule", "--feedline", "100", "135", "--svg", path}, setup);
    EXPECT_EQ(run.exitCode, kRefused);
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
        const auto bits =
            static_cast<std::uint32_t>(std::stoul(value.substr(mark + 9, 8), nullptr, 16));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(std::strtof(value.c_str(), nullptr)), bits) << value;
        return bits;
    }

    static std::uint64_t DoubleBits(const std::string& value) {
        const std::size_t mark = value.find("[double 0x");
        EXPECT_NE(mark, std::string::npos) << value;
        const auto bits = std::stoull(value.substr(mark + 10, 16), nullptr, 16);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(std::strtod(value.c_str(), nullptr)), bits) << value;
        return bits;
    }

    static calc::Extended80 ExtendedBits(const std::string& value) {
        const std::size_t mark = value.find("[extended 0x");
        EXPECT_NE(mark, std::string::npos) << value;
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
        calc::LineType line = c.line[0] == 'l' ? calc::kLadderLine : calc::kTwinlead;
        calc::ScanFrequency(c.frequency, f);
        calc::ParseLength(c.length, l);
        const calc::Explanation ex = calc::ComputeExplained(f, l, line);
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
        EXPECT_EQ(DoubleBits(rows.at("c, tangent coefficient")), 0xBFB54C3F0AA61F86u);
        EXPECT_EQ(FloatBits(rows.at("P = t * c + 0.25")),
                  std::bit_cast<std::uint32_t>(ex.loopFraction));
        EXPECT_EQ(ExtendedBits(rows.at("K / F (line wavelength, ft)")), ex.lineWavelength);
        EXPECT_EQ(ExtendedBits(rows.at("(K * 0.5) / F (half step, ft)")), ex.halfStep);
        EXPECT_EQ(FloatBits(rows.at("Imax[0] = (K / F) * P")),
                  std::bit_cast<std::uint32_t>(ex.imax[0]));
        EXPECT_EQ(FloatBits(rows.at("Imax[7] = 7 * half step + Imax[0]")),
                  std::bit_cast<std::uint32_t>(ex.imax[7]));
        EXPECT_EQ(rows.at("result line"), calc::FormatImaxLine(ex.imax));
    }
}

TEST_F(Explain, RefusedInputShowsTheWorkingSoFar) {
    const CliRun run = RunCli({"7.15", "3e9", "--explain"});
    EXPECT_EQ(run.exitCode, kRefused);
    const auto rows = Rows(run.out);
    EXPECT_TRUE(rows.count("W after the lift")); // the count of 2^24 or more is found there
    EXPECT_FALSE(rows.count("result line"));
    EXPECT_EQ(Lines(run.err).size(), 1u);
    EXPECT_NE(run.err.find("The frequency or length is out of range."), std::string::npos);
}

} // namespace
} // namespace pelk::cli::test
