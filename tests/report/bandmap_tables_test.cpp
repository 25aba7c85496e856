// SPDX-License-Identifier: GPL-3.0-or-later
// The band map's tables: CSV and JSON parsed back and checked against the survey they came
// from, every figure with its unit in its name, in feet and in metres; the text for people.
#include "report/bandmap_tables.h"

#include "tests/common/readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pelk::report {
using namespace bandmap;
namespace {

using test::Json;

// Makes surveys from short band lists, writes them with WriteBandMap as CSV, JSON or text, and
// holds what is read back against the survey's own figures, which are in feet and are scaled by
// 0.3048 for metres. MakeMap fixes the region and a 135 ft dipole and leaves the margin at its
// default, so a test that needs other values fills a SurveyInput itself. Csv, ParseJson and
// ToNumber turn the output back into rows, a tree and numbers; a failure in them is recorded but
// does not stop the test. One test calls ShowInterval directly, to try intervals that a survey
// would hardly yield.
Survey MakeMap(const char* bands, double run, double from, double to, double tolerance = 0.0,
               bool suggest = true) {
    SurveyInput input;
    std::string reason;
    EXPECT_TRUE(ParseBands(bands, Region::Two, input.bands, reason)) << reason;
    input.runFeet = run;
    input.dipoleFeet = 135.0f;
    // The tolerance is a fraction, not a percentage: 0.02 here comes out as 2.0 under
    // vf_tolerance_percent.
    input.line.tolerance = tolerance;
    input.rangeFrom = from;
    input.rangeTo = to;
    input.suggest = suggest;
    Survey survey;
    EXPECT_EQ(MakeSurvey(input, survey), SurveyOutcome::Ok);
    return survey;
}

double ToNumber(const std::string& text) {
    // If nothing can be parsed the value stays NaN, which fails every EXPECT_NEAR it is put into,
    // so a bad cell cannot pass for a zero.
    double value = NAN;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer must reach the end of the text; a cell such as "12.5 ft" would otherwise be
    // read as 12.5 and its stray unit missed.
    EXPECT_TRUE(ec == std::errc() && p == text.data() + text.size()) << "not a number: " << text;
    return value;
}

std::vector<std::vector<std::string>> Csv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::string error;
    EXPECT_TRUE(test::ParseCsv(text, rows, error)) << error;
    return rows;
}

Json ParseJson(const std::string& text) {
    Json json;
    std::string error;
    // The message carries the whole text, because the parser's error alone does not show what was
    // written.
    EXPECT_TRUE(test::ParseJson(text, json, error)) << error << "\n" << text;
    return json;
}

TEST(BandMapCsv, OneRowPerBandEveryFigureWithItsUnit) {
    for (bool metres : {false, true}) {
        SCOPED_TRACE(metres ? "metres" : "feet");
        // With suggest off the CSV holds the band table; with it on, as in the next test, it holds
        // the intervals instead. The list mixes the three ways to give a band: by name, with one
        // frequency, and as a range.
        const Survey survey = MakeMap("80,40:7.15,10.1-10.15", 100.0, 50.0, 150.0, 0.03, false);
        const auto rows = Csv(WriteBandMap(survey, Units{metres}, OutputFormat::Csv));
        const std::string u = metres ? "m" : "ft";
        // Only lengths and the line constant change their unit with the setting; frequencies stay
        // in MHz and the clearance is given in wavelengths as well.
        const std::vector<std::string> header{"band",
                                              "from_mhz",
                                              "to_mhz",
                                              "clearance_wl",
                                              "clearance_" + u,
                                              "margin_" + u,
                                              "worst_mhz",
                                              "worst_velocity_factor",
                                              "worst_line_constant_" + u + "_mhz",
                                              "nearest_max",
                                              "max_" + u,
                                              "verdict"};
        // A header and three bands. The rows are indexed below, so a wrong count has to stop the
        // test here.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0], header);
        for (std::size_t i = 0; i < survey.bands.size(); ++i) {
            const auto& row = rows[i + 1];
            const BandFinding& band = survey.bands[i];
            const double scale = metres ? 0.3048 : 1.0;
            // Each tolerance is half a step of the last decimal the column needs: 5e-5 allows for
            // rounding to four decimals, 0.05 to one and 0.005 to two.
            EXPECT_NEAR(ToNumber(row[3]), band.clearance.wavelengths, 5e-5);
            EXPECT_NEAR(ToNumber(row[4]), band.clearance.feet * scale, 0.05);
            EXPECT_NEAR(ToNumber(row[6]), band.clearance.mhz, 5e-5);
            EXPECT_NEAR(ToNumber(row[8]), band.clearance.lineConstant * scale, 0.005);
            EXPECT_NEAR(ToNumber(row[10]), band.clearance.maximumFeet * scale, 0.05);
            EXPECT_EQ(row[11], VerdictWords(band.verdict));
        }
        // A band given by name is labelled by that name, a range by its own ends.
        EXPECT_EQ(rows[1][0], "80 m");
        EXPECT_EQ(rows[3][0], "10.1-10.15 MHz");
    }
}

TEST(BandMapCsv, SuggestionsAreIntervalsOneARowNearestFirst) {
    const Survey survey = MakeMap("80:3.75,40:7.15,20:14.175", 150.0, 0.0, 400.0);
    const Suggestions& s = survey.suggestions;
    // The rows are intervals only if some run reaches the margin; otherwise the checks below would
    // have nothing to look at.
    ASSERT_TRUE(s.Reached());
    const auto rows = Csv(WriteBandMap(survey, Units{}, OutputFormat::Csv));
    ASSERT_EQ(rows.size(), s.clear.size() + 1);
    EXPECT_EQ(rows[0][0], "from_ft");
    EXPECT_EQ(rows[0][1], "to_ft");
    // Start values that the first row on either side passes: longer runs must rise from here,
    // shorter ones must fall.
    double lastLonger = 0.0;
    double lastShorter = 1e9;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const double from = ToNumber(rows[r][0]);
        const double to = ToNumber(rows[r][1]);
        EXPECT_LE(from, to);
        // Rounded inwards: both shown ends are runs the survey calls clear.
        const auto inside = std::find_if(s.clear.begin(), s.clear.end(), [&](const auto& i) {
            // Both ends have to lie in the same interval; two ends in different ones would span
            // runs that are not clear.
            return i.Contains(from) && i.Contains(to);
        });
        EXPECT_NE(inside, s.clear.end()) << rows[r][0] << "-" << rows[r][1];
        if (rows[r][6] == "longer") {
            EXPECT_GT(from, 150.0);
            EXPECT_GT(from, lastLonger);
            lastLonger = from;
            // The change is counted from RUN to the nearer end, the lower one for longer runs and
            // the upper one for shorter. From 150, an interval starting at 160 gives 10 and one
            // ending at 140 gives -10. The tight tolerance holds it to the end as shown, not to
            // the unrounded one.
            EXPECT_NEAR(ToNumber(rows[r][3]), from - 150.0, 1e-9);
        } else {
            ASSERT_EQ(rows[r][6], "shorter");
            EXPECT_LT(to, 150.0);
            EXPECT_LT(to, lastShorter);
            lastShorter = to;
            EXPECT_NEAR(ToNumber(rows[r][3]), to - 150.0, 1e-9);
        }
    }
}

// Every interval as listed is true: its ends and its best run, typed back as shown, reach the
// margin on every band, and the best run lies between the ends. The fixture holds intervals
// narrower than the step of the shown values (342.8031 to 342.8039 ft among them), which are
// left out and counted rather than listed at a value that misses.
TEST(BandMapCsv, ListedIntervalsAreTrueAsShown) {
    SurveyInput input;
    std::string reason;
    ASSERT_TRUE(ParseBands("80:3.75,40:7.15,20:14.175", Region::Two, input.bands, reason));
    input.runFeet = 200.0;
    input.dipoleFeet = 66.0f;
    // A quarter of the default 0.0625 wl. The value is an exact binary fraction, so the comparison
    // in reaches is not blurred by its rounding.
    input.margin = 1.0 / 64.0;
    input.rangeFrom = 0.0;
    input.rangeTo = 400.0;
    input.suggest = true;
    Survey survey;
    ASSERT_EQ(MakeSurvey(input, survey), SurveyOutcome::Ok);
    // Makes sure that the case under test is still there. Between 342.8031 and 342.8039 ft lies no
    // multiple of 0.01 ft, and in metres, 104.4864 to 104.4866, no multiple of 0.001 m, so it has
    // to be left out in both units.
    const auto narrow =
        std::find_if(survey.suggestions.clear.begin(), survey.suggestions.clear.end(),
                     [](const RunInterval& i) { return i.from > 342.8 && i.to < 342.805; });
    ASSERT_NE(narrow, survey.suggestions.clear.end()) << "the fixture lost its narrow interval";
    for (const bool metres : {false, true}) {
        SCOPED_TRACE(metres ? "metres" : "feet");
        const Units units{metres};
        // Takes a cell as a user would type it, turns it back into feet and asks every band for
        // its distance. There is no allowance for rounding: an end rounded outwards by one step
        // can already fall short of the margin.
        const auto reaches = [&](const std::string& shown) {
            const float feet = units.FeetOfShown(ToNumber(shown));
            for (const BandFinding& band : survey.bands) {
                if (LeastDistance(band.sweep, feet) < input.margin) {
                    return false;
                }
            }
            return true;
        };
        const auto rows = Csv(WriteBandMap(survey, units, OutputFormat::Csv));
        // At least two intervals must be listed, or the loop would prove little.
        ASSERT_GT(rows.size(), 2u);
        for (std::size_t r = 1; r < rows.size(); ++r) {
            SCOPED_TRACE(rows[r][0] + " " + rows[r][1] + " best " + rows[r][4]);
            EXPECT_TRUE(reaches(rows[r][0]));
            EXPECT_TRUE(reaches(rows[r][1]));
            EXPECT_TRUE(reaches(rows[r][4]));
            EXPECT_LE(ToNumber(rows[r][0]), ToNumber(rows[r][4]));
            EXPECT_LE(ToNumber(rows[r][4]), ToNumber(rows[r][1]));
        }
        const Json json = ParseJson(WriteBandMap(survey, units, OutputFormat::Json));
        const Json* suggest = json.Get("suggest");
        ASSERT_NE(suggest, nullptr);
        ASSERT_NE(suggest->Get("intervals_left_out"), nullptr);
        EXPECT_GE(suggest->Get("intervals_left_out")->number, 1.0);
        // Listed and left out together make up all the clear intervals, so none can vanish without
        // being counted.
        EXPECT_EQ(suggest->Get("intervals")->array.size() +
                      static_cast<std::size_t>(suggest->Get("intervals_left_out")->number),
                  survey.suggestions.clear.size());
        const std::string text = WriteBandMap(survey, units, OutputFormat::Text);
        // The text names the step of the shown values, which differs with the unit.
        EXPECT_NE(text.find(metres ? " narrower than 0.001 m left out: no run as shown there "
                                   : " narrower than 0.01 ft left out: no run as shown there "),
                  std::string::npos)
            << text;
    }
}

// A best run a hair inside an end is shown at or inside the shown end, never rounded past it.
TEST(BandMapCsv, ABestRunIsShownInsideItsInterval) {
    const Survey survey = MakeMap("80:3.75,40:7.15,20:14.175", 150.0, 0.0, 400.0);
    // More than a foot wide, so that moving the lower end up by less than 0.015 ft below still
    // leaves plenty of room inside.
    const auto wide = std::find_if(survey.suggestions.clear.begin(), survey.suggestions.clear.end(),
                                   [](const RunInterval& i) { return i.to - i.from > 1.0; });
    ASSERT_NE(wide, survey.suggestions.clear.end());
    for (const double offset : {0.001, 0.004}) {
        RunInterval interval = *wide;
        // Puts the end just above a shown value. If that value is 12.34, an offset of 0.004 gives
        // 12.344 with a best run of 12.3449. Rounding to the nearest would show both as 12.34,
        // outside the interval; the end has to go up to 12.35 and the best run with it.
        interval.from = std::ceil(interval.from * 100.0) / 100.0 + offset; // not a shown value
        interval.bestRun = interval.from + 0.0009;
        const auto shown = ShowInterval(survey, interval, Units{}, 2);
        ASSERT_TRUE(shown.has_value());
        // The shown end is held against the unrounded one, while the best run is held against the
        // shown ends.
        EXPECT_GE(shown->from, interval.from);
        EXPECT_GE(shown->best, shown->from);
        EXPECT_LE(shown->best, shown->to);
    }
}

TEST(BandMapJson, NewFiguresNameTheirUnits) {
    // Nine whole bands with a velocity factor tolerance leave no run in the range that reaches the
    // margin, so this covers the JSON for a search without a hit.
    const Survey survey = MakeMap("80,60,40,30,20,17,15,12,10", 100.0, 0.0, 400.0, 0.02);
    const Json json = ParseJson(WriteBandMap(survey, Units{true}, OutputFormat::Json));
    for (const char* key :
         {"run_m", "length_m", "line", "line_label", "velocity_factor", "line_constant_m_mhz",
          "vf_tolerance_percent", "region", "margin_wl", "bands", "suggest"}) {
        EXPECT_NE(json.Get(key), nullptr) << key;
    }
    EXPECT_EQ(json.Get("vf_tolerance_percent")->number, 2.0);
    // The constant is 886 in feet times MHz, so in metres about 270.05.
    EXPECT_NEAR(json.Get("line_constant_m_mhz")->number, 886.0 * 0.3048, 0.005);
    const Json* suggest = json.Get("suggest");
    ASSERT_NE(suggest, nullptr);
    // Without a clear interval the list is still there but empty, and best offers the runs that
    // come closest instead.
    EXPECT_FALSE(suggest->Get("reached")->boolean);
    EXPECT_TRUE(suggest->Get("intervals")->array.empty());
    const Json* best = suggest->Get("best");
    ASSERT_NE(best, nullptr);
    ASSERT_EQ(best->array.size(), survey.suggestions.best.size());
    // Checked before the first element is used, as an empty list would also agree with an empty
    // survey.
    ASSERT_FALSE(best->array.empty());
    EXPECT_NEAR(best->array[0].Get("run_m")->number, survey.suggestions.best[0].run * 0.3048,
                0.001);
    const Json* limits = best->array[0].Get("limited_by");
    ASSERT_EQ(limits->type, Json::Type::Array);
    ASSERT_FALSE(limits->array.empty());
    EXPECT_NE(limits->array[0].string.find(" m"), std::string::npos);
    EXPECT_EQ(json.Get("bands")->array.size(), 9u);
}

TEST(BandMapText, SaysSoWhenNoRunReachesTheMargin) {
    // The same bands as in the JSON test but with no tolerance; even then no run is clear.
    const Survey none = MakeMap("80,60,40,30,20,17,15,12,10", 100.0, 0.0, 400.0);
    const std::string text = WriteBandMap(none, Units{}, OutputFormat::Text);
    EXPECT_NE(text.find("No run from 0.0 to 400.0 ft keeps 0.0625 wl from every maximum on "
                        "every band."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("limited by"), std::string::npos);
    // Single frequencies in place of whole bands leave clear runs on both sides of 150 ft, so both
    // headings must appear.
    const Survey some = MakeMap("80:3.75,40:7.15,20:14.175", 150.0, 0.0, 400.0);
    const std::string listed = WriteBandMap(some, Units{}, OutputFormat::Text);
    EXPECT_NE(listed.find("Longer than RUN, nearest first:\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Shorter than RUN, nearest first:\n"), std::string::npos);
}

} // namespace
} // namespace pelk::report
