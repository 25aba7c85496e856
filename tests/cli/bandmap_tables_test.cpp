// The band map's tables: text for people, CSV and JSON parsed back and checked against the
// report they came from, in feet and in metres.
#include "cli/bandmap_tables.h"

#include "../bandmap/mini_parsers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

namespace pelk::cli {
using namespace bandmap;
namespace {

using test::Json;

// Builds the report for `run` feet of feed line on a 135 ft dipole. Line type and margin stay at
// the defaults of Input, which the tests below read back as ladder line and 0.0625 wavelength. A
// failed calculation is recorded with EXPECT, because gtest's ASSERT macros cannot be used in a
// function that returns a value, so the caller still gets a report and carries on.
Report MakeMap(double run, bool suggest, std::vector<Band> bands = {kBands.begin(), kBands.end()}) {
    Input input;
    input.runFeet = run;
    input.dipoleFeet = 135.0f;
    input.bands = std::move(bands);
    // The searched range is 50 ft to either side of the run, cut off at 0 because a line has no
    // negative length: a run of 92 searches 42 to 142, a run of 30 would search 0 to 80.
    input.rangeFrom = std::max(0.0, run - 50.0);
    input.rangeTo = run + 50.0;
    input.suggest = suggest;
    Report report;
    EXPECT_EQ(MakeReport(input, report), calc::Outcome::Ok);
    return report;
}

std::string Write(const Report& report, OutputFormat format, bool metres = false) {
    return WriteBandMap(report, Units{metres}, format);
}

// Reads a whole cell as a number. from_chars ignores the locale and takes neither leading blanks
// nor a plus sign, and the end pointer must reach the end of the text, so a unit left in a cell
// fails here. A cell with no number leaves NAN behind, which also fails the caller's EXPECT_NEAR.
double ToNumber(const std::string& text) {
    double value = NAN;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(ec == std::errc() && p == text.data() + text.size()) << "not a number: " << text;
    return value;
}

// The wording is spelled out here because a comparison with VerdictText alone would still pass if
// its texts changed.
const std::set<std::string> kVerdicts{"ok", "near current max", "near voltage max"};

TEST(BandMapCsv, OneRowPerBandWithUnitsInTheHeader) {
    const Report report = MakeMap(92.0, false);
    std::vector<std::vector<std::string>> rows;
    std::string error;
    ASSERT_TRUE(test::ParseCsv(Write(report, OutputFormat::Csv), rows, error)) << error;
    const std::vector<std::string> header{"band",
                                          "frequency_mhz",
                                          "line_wavelength_ft",
                                          "margin_ft",
                                          "current_max_ft",
                                          "to_current_max_ft",
                                          "to_current_max_wl",
                                          "voltage_max_ft",
                                          "to_voltage_max_ft",
                                          "to_voltage_max_wl",
                                          "verdict"};
    // Fatal, because the loop and the worked row below index into `rows`. Row 0 is the header, so
    // band b stands in row b + 1.
    ASSERT_EQ(rows.size(), 1 + kBands.size());
    EXPECT_EQ(rows[0], header);
    for (std::size_t b = 0; b < kBands.size(); ++b) {
        const std::vector<std::string>& row = rows[b + 1];
        const BandReport& band = report.bands[b];
        SCOPED_TRACE(row[0]);
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[0], std::string(kBands[b].name) + " m");
        EXPECT_NEAR(ToNumber(row[1]), kBands[b].mhz, 0.0005);
        EXPECT_NEAR(ToNumber(row[2]), band.wavelength, 0.05);
        // The margin is the default 0.0625 wavelength turned into feet: on 40 m, 123.916 / 16 is
        // 7.745 ft.
        EXPECT_NEAR(ToNumber(row[3]), band.wavelength / 16, 0.05);
        EXPECT_NEAR(ToNumber(row[4]), band.currentMax, 0.05);
        EXPECT_NEAR(ToNumber(row[5]), band.toCurrentMax, 0.05);
        EXPECT_NEAR(ToNumber(row[6]), band.toCurrentMax / band.wavelength, 0.00005);
        EXPECT_NEAR(ToNumber(row[7]), band.voltageMax, 0.05);
        EXPECT_NEAR(ToNumber(row[8]), band.toVoltageMax, 0.05);
        EXPECT_NEAR(ToNumber(row[9]), band.toVoltageMax / band.wavelength, 0.00005);
        EXPECT_EQ(row[10], VerdictText(band.verdict));
    }
    // 92 ft on 40 m sits 0.13 ft from the current max at 92.13 (see the worked case).
    EXPECT_EQ(rows[4][0], "40 m");
    // Literal texts, unlike the loop above, which would not notice a wrong value that the report
    // and the table share.
    EXPECT_EQ(rows[4][4], "92.1");
    EXPECT_EQ(rows[4][5], "0.1");
    EXPECT_EQ(rows[4][10], "near current max");
}

// With a suggestion asked for, the CSV holds the suggested stretches instead of the band rows, so
// that one output never mixes two sets of columns.
TEST(BandMapCsv, SuggestionIsATableOfItsOwn) {
    const Report report = MakeMap(100.0, true, {kBands[3]});
    std::vector<std::vector<std::string>> rows;
    std::string error;
    ASSERT_TRUE(test::ParseCsv(Write(report, OutputFormat::Csv), rows, error)) << error;
    ASSERT_EQ(rows.size(), 5u); // the four stretches of the worked case within 50 to 150
    EXPECT_EQ(rows[0], (std::vector<std::string>{"from_ft", "to_ft", "width_ft", "change_ft"}));
    // The run of 100 ft lies inside this stretch, so its change is 0.0. The ends are rounded
    // inward: the stretch starts a margin above the current max, 92.130 + 7.745 = 99.875, shown as
    // 99.9, and ends a margin below the next voltage max, 123.109 - 7.745 = 115.364, shown as
    // 115.3 and not 115.4. A run copied from the table is therefore still ok. The width is the
    // difference of the shown ends, 15.4, although the unrounded one is 15.49.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"99.9", "115.3", "15.4", "0.0"}));
    // The run is above this stretch, so the change leads to its upper end: 84.3 - 100 = -15.7.
    // Rows are ordered by the size of the change whatever its sign, which puts this one before the
    // 30.9 of the next.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"68.9", "84.3", "15.4", "-15.7"}));
    EXPECT_EQ(rows[3][3], "30.9"); // no sign in CSV
}

TEST(BandMapJson, FieldsNameTheirUnits) {
    const Report report = MakeMap(100.0, true);
    Json root;
    std::string error;
    ASSERT_TRUE(test::ParseJson(Write(report, OutputFormat::Json), root, error)) << error;
    ASSERT_EQ(root.type, Json::Type::Object);
    EXPECT_EQ(root.Get("run_ft")->number, 100.0);
    EXPECT_EQ(root.Get("length_ft")->number, 135.0);
    EXPECT_EQ(root.Get("line")->string, "ladder");
    EXPECT_EQ(root.Get("margin_wl")->number, 0.0625);
    const Json* bands = root.Get("bands");
    // Get gives a null pointer for a missing key, so the pointer is checked before it is followed.
    ASSERT_NE(bands, nullptr);
    ASSERT_EQ(bands->array.size(), kBands.size());
    for (std::size_t b = 0; b < kBands.size(); ++b) {
        const Json& band = bands->array[b];
        SCOPED_TRACE(b);
        for (const char* key : {"frequency_mhz", "line_wavelength_ft", "margin_ft",
                                "current_max_ft", "to_current_max_ft", "to_current_max_wl",
                                "voltage_max_ft", "to_voltage_max_ft", "to_voltage_max_wl"}) {
            ASSERT_NE(band.Get(key), nullptr) << key;
            EXPECT_EQ(band.Get(key)->type, Json::Type::Number) << key;
        }
        EXPECT_EQ(band.Get("band")->string, std::string(kBands[b].name) + " m");
        EXPECT_TRUE(kVerdicts.count(band.Get("verdict")->string));
        EXPECT_EQ(band.Get("verdict")->string, VerdictText(report.bands[b].verdict));
        // A position written to one decimal is off by at most 0.05. The distance check that
        // follows compares two such rounded numbers, so it allows 0.1: on 40 m the position reads
        // 92.1 and the distance 7.9.
        EXPECT_NEAR(band.Get("current_max_ft")->number, report.bands[b].currentMax, 0.05);
        // The distance follows from the position and the run.
        EXPECT_NEAR(band.Get("to_current_max_ft")->number,
                    std::fabs(band.Get("current_max_ft")->number - 100.0), 0.1);
    }
    const Json* suggest = root.Get("suggest");
    ASSERT_NE(suggest, nullptr);
    EXPECT_EQ(suggest->Get("from_ft")->number, 50.0);
    EXPECT_EQ(suggest->Get("to_ft")->number, 150.0);
    const Json* intervals = suggest->Get("intervals");
    ASSERT_NE(intervals, nullptr);
    EXPECT_EQ(intervals->type, Json::Type::Array);
    for (const Json& item : intervals->array) {
        const double from = item.Get("from_ft")->number;
        const double to = item.Get("to_ft")->number;
        EXPECT_LE(from, to);
        // The tolerance leaves room for binary noise only: the width must equal the difference of
        // the two ends as written, not the rounded width of the exact stretch.
        EXPECT_NEAR(item.Get("width_ft")->number, to - from, 1e-9);
        const double change = item.Get("change_ft")->number;
        // The change is zero, or it moves the 100 ft run exactly onto one of the written ends, so
        // a reader who adds it to the run lands on a number in the same row.
        EXPECT_TRUE(change == 0.0 || std::fabs(100.0 + change - from) < 1e-9 ||
                    std::fabs(100.0 + change - to) < 1e-9);
    }
}

// The key is left out altogether when no suggestion was asked for. A search that finds nothing is
// different: it keeps the block, with an empty list.
TEST(BandMapJson, WithoutSuggestionThereIsNoSuggestBlock) {
    Json root;
    std::string error;
    ASSERT_TRUE(test::ParseJson(Write(MakeMap(100.0, false), OutputFormat::Json), root, error))
        << error;
    EXPECT_EQ(root.Get("suggest"), nullptr);
}

TEST(BandMapMetresOut, EveryLengthIsShownInMetres) {
    const Report report = MakeMap(100.0, true);
    Json feet;
    Json metres;
    std::string error;
    ASSERT_TRUE(test::ParseJson(Write(report, OutputFormat::Json), feet, error)) << error;
    ASSERT_TRUE(test::ParseJson(Write(report, OutputFormat::Json, true), metres, error)) << error;
    EXPECT_EQ(metres.Get("run_ft"), nullptr);
    // Metres are written to two decimals: 100 ft is 30.48 m exactly, and 135 ft is 41.148 m, shown
    // as 41.15. Equality is exact because the parsed text and the literal give the same double.
    EXPECT_EQ(metres.Get("run_m")->number, 30.48);
    EXPECT_EQ(metres.Get("length_m")->number, 41.15);
    EXPECT_EQ(metres.Get("margin_wl")->number, 0.0625);
    const Json& band40 = metres.Get("bands")->array[3];
    // 92.130 ft is 28.081 m; 123.916 ft is 37.770 m. Fractions do not change.
    EXPECT_EQ(band40.Get("current_max_m")->number, 28.08);
    EXPECT_EQ(band40.Get("line_wavelength_m")->number, 37.77);
    EXPECT_EQ(band40.Get("to_current_max_wl")->number,
              feet.Get("bands")->array[3].Get("to_current_max_wl")->number);
    EXPECT_EQ(band40.Get("verdict")->string, feet.Get("bands")->array[3].Get("verdict")->string);
    // The searched range, 50 to 150 ft, in metres.
    EXPECT_EQ(metres.Get("suggest")->Get("from_m")->number, 15.24);
    EXPECT_EQ(metres.Get("suggest")->Get("to_m")->number, 45.72);

    std::vector<std::vector<std::string>> rows;
    // Uses a report without a suggestion, since the CSV would otherwise hold the stretches and no
    // band columns.
    ASSERT_TRUE(test::ParseCsv(Write(MakeMap(100.0, false), OutputFormat::Csv, true), rows, error));
    EXPECT_EQ(rows[0][2], "line_wavelength_m");
    EXPECT_EQ(rows[0][4], "current_max_m");
    EXPECT_EQ(rows[4][4], "28.08");

    const std::string text = Write(report, OutputFormat::Text, true);
    EXPECT_NE(text.find("Feed line 30.48 m on a 41.15 m dipole"), std::string::npos) << text;
    EXPECT_NE(text.find("I max (m)"), std::string::npos);
    EXPECT_NE(text.find("from 15.24 to 45.72 m"), std::string::npos);
    // One heading left in feet would show up here, whichever table it is in.
    EXPECT_EQ(text.find("(ft)"), std::string::npos);
}

TEST(BandMapText, TableForPeople) {
    const std::string text = Write(MakeMap(100.0, true, {kBands[3]}), OutputFormat::Text);
    EXPECT_NE(text.find("Feed line 100.0 ft on a 135.0 ft dipole, 450 ohm ladder line."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Rule of thumb: within 0.0625 wl of a maximum counts as near it."),
              std::string::npos);
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing blanks: [" << line << "]";
        all.push_back(line);
    }
    // Heading, one row, blank, the suggestion's title, heading, four stretches.
    const auto heading = std::find_if(all.begin(), all.end(),
                                      [](const std::string& l) { return l.rfind("band", 0) == 0; });
    ASSERT_NE(heading, all.end());
    // The checks below count lines from the heading, and the nine lines listed above must exist
    // before they are indexed.
    ASSERT_GE(all.end() - heading, 9);
    EXPECT_EQ(heading[1].rfind("40 m", 0), 0u);
    // The last " ok" starts three characters before the end, so the verdict closes the row.
    EXPECT_EQ(heading[1].size() - heading[1].rfind(" ok"), 3u) << heading[1];
    EXPECT_EQ(heading[3], "Runs from 50.0 to 150.0 ft that are ok on every band, smallest "
                          "change first:");
    EXPECT_NE(heading[4].find("change (ft)"), std::string::npos);
    // Signed changes in text, right-aligned under their heading.
    EXPECT_EQ(heading[5].substr(heading[5].size() - 3), "0.0");
    EXPECT_EQ(heading[6].substr(heading[6].size() - 5), "-15.7");
    EXPECT_EQ(heading[7].substr(heading[7].size() - 5), "+30.9");
    // The change column comes last, so equal line lengths mean that its figures end flush with the
    // heading.
    EXPECT_EQ(heading[4].size(), heading[7].size());
}

TEST(BandMapText, SaysSoWhenNoRunIsOkEverywhere) {
    // 92 to 93 ft is near the 40 m current max: nothing in the range is ok on 40 m.
    Report report = MakeMap(92.0, true, {kBands[3]});
    // MakeMap always searches 50 ft to each side, so the range is narrowed afterwards. The
    // stretches must be computed again with it, or the report would name one range and list the
    // runs of another. On 40 m the margin covers 92.130 - 7.745 = 84.385 to 99.875 ft, which takes
    // in all of 92 to 93.
    report.input.rangeFrom = 92.0;
    report.input.rangeTo = 93.0;
    report.ok = OkIntervals(report.patterns, report.input.margin, 92.0, 93.0);
    const std::string text = Write(report, OutputFormat::Text);
    EXPECT_NE(text.find("No run from 92.0 to 93.0 ft is ok on every band."), std::string::npos)
        << text;
    std::vector<std::vector<std::string>> rows;
    std::string error;
    ASSERT_TRUE(test::ParseCsv(Write(report, OutputFormat::Csv), rows, error)) << error;
    EXPECT_EQ(rows.size(), 1u); // the header alone
    Json root;
    ASSERT_TRUE(test::ParseJson(Write(report, OutputFormat::Json), root, error)) << error;
    EXPECT_TRUE(root.Get("suggest")->Get("intervals")->array.empty());
}

// Unlike calc's FixedText, which keeps the sign of a value that rounds to zero ("-0.00"), Fixed
// drops it; -0.06 still rounds to -0.1 and keeps its sign.
TEST(BandMapFixed, NumbersWithoutLocaleOrNegativeZero) {
    struct Case {
        const char* name;
        double value;
        int decimals;
        const char* text;
    };
    // A null text means that only the length is checked: the double nearest 1e300 is not a one
    // followed by zeros, and its exact digits would say little here.
    const Case cases[] = {
        {"rounds", 1234.5678, 2, "1234.57"},
        {"margin reads back", 0.0625, 4, "0.0625"},
        {"small negative shows as zero", -0.04, 1, "0.0"},
        {"negative zero", -0.0, 1, "0.0"},
        {"negative stays negative", -0.06, 1, "-0.1"},
        {"no exponent", 1e20, 1, "100000000000000000000.0"},
        {"huge", 1e300, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Fixed(c.value, c.decimals);
        if (c.text != nullptr)
            EXPECT_EQ(text, c.text);
        else
            EXPECT_EQ(text.size(), 303u); // 301 digits, the point, one decimal
    }
}

} // namespace
} // namespace pelk::cli
