// The band map from the command line: options parsed by CLI11 as pelk-cli parses them,
// every bad input refused with one line, and the mode staying out of the way when not asked.
#include "cli/feedline_options.h"

#include "mini_parsers.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pelk::cli {
namespace {

// What one run of Cli leaves behind. An empty code means RunFeedline returned no value, which is
// how the tests recognise that the band map was not asked for. Bad input the band map itself
// refuses comes back here as code 1, while an error CLI11 raises leaves Cli as an exception and
// yields no Outcome.
struct Outcome {
    std::optional<int> code;
    std::string out;
    std::string err;
};

// Declares the options as pelk-cli does: with `shared`, the program's own --bands (a
// length in its other mode), --line and --format come first.
Outcome Cli(const std::vector<std::string>& words, bool shared = false) {
    CLI::App app{"Pelk", "pelk-cli"};
    // CLI11 writes into these strings during parse, so they have to live as long as the app uses
    // them. RunFeedline is handed app and args, not the strings.
    std::string bands;
    std::string line = "ladder";
    std::string format = "text";
    // These must be declared before AddFeedlineOptions. CLI11 refuses a second option of the same
    // name, so with `shared` the call has to cope with --bands, --line and --format being there
    // already.
    if (shared) {
        app.add_option("--bands", bands, "One row per band for LENGTH");
        // With IsMember a value outside the set makes parse throw. The refusals of "coax" and
        // "xml" as one line with code 1 are therefore tested without `shared`.
        app.add_option("--line", line)->check(CLI::IsMember({"ladder", "twinlead"}));
        app.add_option("--format", format)->check(CLI::IsMember({"text", "csv", "json"}));
    }
    FeedlineArgs args;
    AddFeedlineOptions(app, args);
    // CLI11 takes the first entry as the program name, so the words under test start at index 1.
    // The pointers borrow from `words`, which outlives the parse.
    std::vector<const char*> argv{"pelk-cli"};
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    // Left uncaught on purpose of the callers: the tests that expect RequiresError or
    // ArgumentMismatch need the exception to pass through Cli.
    app.parse(static_cast<int>(argv.size()), argv.data());
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.code = RunFeedline(app, args, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// Each bad value must get through CLI11's parse as plain text, even "-5", which starts like an
// option. RunFeedline then refuses it and quotes the word as typed.
TEST(BandMapOptions, BadInputGetsOneLineAndAFailingExit) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        const char* message; // the whole line on standard error
    };
    // Limits are tried from the refused side. "1/4" is exactly 0.25, so the margin's upper bound
    // is excluded, and nan fails because it lies between no bounds. 40000 would pass a cap of
    // 100000 taken without units, but the cap in metres is 100000 * 0.3048 = 30480. Several
    // --range cases omit --suggest, so the range is checked even when no suggestion is wanted.
    const Case cases[] = {
        {"run not a number",
         {"--feedline", "abc", "135"},
         "pelk-cli: RUN \"abc\": Please enter a number."},
        {"run negative",
         {"--feedline", "-5", "135"},
         "pelk-cli: RUN \"-5\": a length must not be negative"},
        {"run too long",
         {"--feedline", "200000", "135"},
         "pelk-cli: RUN \"200000\": longer than the 100000 ft the band map handles"},
        {"length not a number",
         {"--feedline", "100", "x"},
         "pelk-cli: LENGTH \"x\": Please enter a number."},
        {"length negative",
         {"--feedline", "100", "-135"},
         "pelk-cli: LENGTH \"-135\": a length must not be negative"},
        {"length without a result",
         {"--feedline", "100", "1e12"},
         "pelk-cli: LENGTH \"1e12\": The frequency or length is out of range."},
        {"unknown band",
         {"--feedline", "100", "135", "--bands", "80,11"},
         "pelk-cli: --bands \"80,11\": unknown band \"11\"; the bands are 160, 80, 60, 40, 30, "
         "20, 17, 15, 12 and 10"},
        {"empty band",
         {"--feedline", "100", "135", "--bands", "80,,40"},
         "pelk-cli: --bands \"80,,40\": a band is missing in the list"},
        {"margin zero",
         {"--feedline", "100", "135", "--margin", "0"},
         "pelk-cli: --margin \"0\": must lie above 0 and below 0.25 (a fraction of the line "
         "wavelength)"},
        {"margin a quarter",
         {"--feedline", "100", "135", "--margin", "1/4"},
         "pelk-cli: --margin \"1/4\": must lie above 0 and below 0.25 (a fraction of the line "
         "wavelength)"},
        {"margin negative",
         {"--feedline", "100", "135", "--margin", "-0.01"},
         "pelk-cli: --margin \"-0.01\": must lie above 0 and below 0.25 (a fraction of the "
         "line wavelength)"},
        {"margin not a number",
         {"--feedline", "100", "135", "--margin", "wide"},
         "pelk-cli: --margin \"wide\": not a number (a fraction of the line wavelength, as "
         "0.0625 or 1/16)"},
        {"margin nan",
         {"--feedline", "100", "135", "--margin", "nan"},
         "pelk-cli: --margin \"nan\": must lie above 0 and below 0.25 (a fraction of the line "
         "wavelength)"},
        {"margin over zero",
         {"--feedline", "100", "135", "--margin", "1/0"},
         "pelk-cli: --margin \"1/0\": not a fraction (a fraction of the line wavelength, as "
         "0.0625 or 1/16)"},
        {"range reversed",
         {"--feedline", "100", "135", "--suggest", "--range", "150:50"},
         "pelk-cli: --range \"150:50\": FROM is greater than TO"},
        {"range negative",
         {"--feedline", "100", "135", "--range", "-5:50"},
         "pelk-cli: --range \"-5:50\": FROM: a length must not be negative"},
        {"range not a number",
         {"--feedline", "100", "135", "--range", "50:far"},
         "pelk-cli: --range \"50:far\": TO: Please enter a number."},
        {"range without colon",
         {"--feedline", "100", "135", "--range", "50"},
         "pelk-cli: --range \"50\": expected FROM:TO"},
        {"range of three",
         {"--feedline", "100", "135", "--range", "1:2:3"},
         "pelk-cli: --range \"1:2:3\": expected FROM:TO"},
        {"range too long",
         {"--feedline", "100", "135", "--range", "0:1e6"},
         "pelk-cli: --range \"0:1e6\": TO: longer than the 100000 ft the band map handles"},
        {"metres cap",
         {"--feedline", "40000", "41", "--metres"},
         "pelk-cli: RUN \"40000\": longer than the 30480 m the band map handles"},
        {"line",
         {"--feedline", "100", "135", "--line", "coax"},
         "pelk-cli: --line \"coax\": the line is ladder or twinlead"},
        {"format",
         {"--feedline", "100", "135", "--format", "xml"},
         "pelk-cli: --format \"xml\": the format is text, csv or json"},
        {"svg without a name",
         {"--feedline", "100", "135", "--svg", ""},
         "pelk-cli: --svg \"\": no file name"},
        {"control characters shown, not sent",
         {"--feedline", "1\x1b[2J", "135"},
         "pelk-cli: RUN \"1\\x1b[2J\": Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Cli(c.words);
        // Fatal, because dereferencing an empty optional in the next check would be undefined.
        ASSERT_TRUE(outcome.code.has_value());
        EXPECT_EQ(*outcome.code, 1);
        // Compares the complete stream, so a second line, a usage text or a missing newline fails
        // as well.
        EXPECT_EQ(outcome.err, std::string(c.message) + "\n");
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(BandMapOptions, GoodInputRuns) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        const char* shows;
    };
    // The accepted side of the same limits: 0.2499 passes where 1/4 does not, and the range 90:90
    // passes because FROM may equal TO. 1/32 is shown as its decimal, 0.03125. In the metres case
    // 41.148 is shown rounded to 41.15.
    const Case cases[] = {
        {"defaults", {"--feedline", "100", "135"}, "450 ohm ladder line"},
        {"twinlead", {"--feedline", "100", "135", "--line", "twinlead"}, "300 ohm twinlead"},
        {"band list with units and blanks",
         {"--feedline", "100", "135", "--bands", "40m, 20 M"},
         "20 m"},
        {"margin as a fraction",
         {"--feedline", "100", "135", "--margin", "1/32"},
         "within 0.03125 wl"},
        {"margin as a decimal", {"--feedline", "100", "135", "--margin", "0.2"}, "within 0.2 wl"},
        {"margin just below a quarter",
         {"--feedline", "100", "135", "--margin", "0.2499"},
         "within 0.2499 wl"},
        {"margin tiny", {"--feedline", "100", "135", "--margin", "1e-9"}, "within 1e-09 wl"},
        {"zero run", {"--feedline", "0", "135", "--suggest"}, "from 0.0 to 50.0 ft"},
        {"range",
         {"--feedline", "100", "135", "--suggest", "--range", "90:90"},
         "from 90.0 to 90.0 ft"},
        {"metres",
         {"--feedline", "30.48", "41.148", "--metres"},
         "Feed line 30.48 m on a 41.15 m dipole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Cli(c.words);
        ASSERT_TRUE(outcome.code.has_value());
        EXPECT_EQ(*outcome.code, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_NE(outcome.out.find(c.shows), std::string::npos) << outcome.out;
    }
    // Bands keep their order down the spectrum, each once.
    const std::string out = Cli({"--feedline", "100", "135", "--bands", "20,40,20"}).out;
    // The leading newline ties each match to the start of a table row. The bands were given as
    // 20,40,20, yet 40 m has to come first.
    EXPECT_LT(out.find("\n40 m"), out.find("\n20 m"));
    // First and last match coincide, so the repeated 20 made a single row.
    EXPECT_EQ(out.find("\n20 m"), out.rfind("\n20 m"));
}

TEST(BandMapOptions, MetresInGiveTheSameAnswerAsFeet) {
    // 30.48 m is 100 ft and 41.148 m is 135 ft, to the 32-bit value.
    const Outcome feet = Cli({"--feedline", "100", "135", "--suggest", "--format", "json"});
    const Outcome metres =
        Cli({"--feedline", "30.48", "41.148", "--metres", "--suggest", "--format", "json"});
    test::Json a;
    test::Json b;
    std::string error;
    ASSERT_TRUE(test::ParseJson(feet.out, a, error)) << error;
    ASSERT_TRUE(test::ParseJson(metres.out, b, error)) << error;
    const auto& bandsA = a.Get("bands")->array;
    const auto& bandsB = b.Get("bands")->array;
    // Fatal, since the loop indexes both arrays with one counter and pairs the bands by position.
    ASSERT_EQ(bandsA.size(), bandsB.size());
    for (std::size_t i = 0; i < bandsA.size(); ++i) {
        EXPECT_EQ(bandsA[i].Get("verdict")->string, bandsB[i].Get("verdict")->string);
        // Exact equality is justified because both runs work from the same 32-bit lengths after
        // conversion, and this figure is in wavelengths, which has no unit to convert.
        EXPECT_EQ(bandsA[i].Get("to_voltage_max_wl")->number,
                  bandsB[i].Get("to_voltage_max_wl")->number);
        // The two figures are rounded separately. One decimal of a foot can be off by 0.05 ft, or
        // 0.01524 m, and two decimals of a metre by 0.005 m. With a little slack for floating
        // point, the tolerance is 0.02034 m.
        EXPECT_NEAR(bandsA[i].Get("current_max_ft")->number * 0.3048,
                    bandsB[i].Get("current_max_m")->number, 0.0051 + 0.05 * 0.3048);
    }
    // A range typed in metres.
    const Outcome range = Cli({"--feedline", "30.48", "41.148", "--metres", "--suggest", "--range",
                               "20:40", "--format", "json"});
    test::Json c;
    ASSERT_TRUE(test::ParseJson(range.out, c, error)) << error;
    // The limits must read back as typed, with no trace of a conversion to feet and back.
    EXPECT_EQ(c.Get("suggest")->Get("from_m")->number, 20.0);
    EXPECT_EQ(c.Get("suggest")->Get("to_m")->number, 40.0);
    for (const test::Json& item : c.Get("suggest")->Get("intervals")->array) {
        // Rounding an interval's end for output must not carry it past the typed limits: 19.99 or
        // 40.01 would fail.
        EXPECT_GE(item.Get("from_m")->number, 20.0);
        EXPECT_LE(item.Get("to_m")->number, 40.0);
    }
}

TEST(BandMapOptions, SharesTheProgramsOwnOptions) {
    // pelk-cli's --bands takes a length in its other mode; with --feedline it holds the
    // band list. --line and --format come from the program's options.
    const Outcome outcome =
        Cli({"--feedline", "100", "135", "--bands", "40", "--line", "twinlead", "--format", "csv"},
            true);
    ASSERT_TRUE(outcome.code.has_value());
    EXPECT_EQ(*outcome.code, 0) << outcome.err;
    std::vector<std::vector<std::string>> rows;
    std::string error;
    ASSERT_TRUE(test::ParseCsv(outcome.out, rows, error)) << error;
    // The header and one row for the single band asked for, which is why the checks below read
    // rows[1].
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "40 m");
    EXPECT_EQ(rows[1][2], "110.1"); // 787 / 7.15: twinlead

    // 135 is a fine length for the program's own --bands, so parse accepts it. With --feedline the
    // same text is read as a band list and refused.
    const Outcome bad = Cli({"--feedline", "100", "135", "--bands", "135"}, true);
    // An optional compared with a plain value is unequal when empty, so this also fails if no code
    // came back.
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("unknown band \"135\""), std::string::npos) << bad.err;
}

TEST(BandMapOptions, StaysOutOfTheWayWhenNotAsked) {
    EXPECT_FALSE(Cli({}).code.has_value());
    // The same --bands 135 as in the test above, but without --feedline it is left to the program
    // and gives no code.
    EXPECT_FALSE(Cli({"--bands", "135"}, true).code.has_value());
    // Its own options need --feedline.
    for (const char* option : {"--suggest", "--metres"})
        EXPECT_THROW(Cli({option}), CLI::RequiresError) << option;
    // These options take a value, so "1" is supplied. Without it CLI11 could complain about the
    // missing argument instead of the missing --feedline.
    for (const char* option : {"--margin", "--range", "--svg"})
        EXPECT_THROW(Cli({option, "1"}), CLI::RequiresError) << option;
    // --feedline takes RUN and LENGTH together, so a lone RUN is already refused by CLI11 and does
    // not reach RunFeedline.
    EXPECT_THROW(Cli({"--feedline", "100"}), CLI::ArgumentMismatch);
}

TEST(BandMapOptions, HelpStatesTheRuleOfThumb) {
    CLI::App app{"Pelk", "pelk-cli"};
    FeedlineArgs args;
    AddFeedlineOptions(app, args);
    const std::string help = app.help();
    EXPECT_NE(help.find("Rule of thumb"), std::string::npos) << help;
    EXPECT_NE(help.find("within the margin"), std::string::npos);
    // Pins the two value names in the help, in the order in which they are typed.
    EXPECT_NE(help.find("--feedline RUN LENGTH"), std::string::npos) << help;
}

// Gives each test a fresh directory of its own, so that tests running side by side cannot meet
// each other's files.
class BandMapSvgOption : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs the six trailing X characters and overwrites them in place with the name
        // it chose, hence a modifiable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "bandmap-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Set once the directory exists. If mkdtemp fails, SetUp returns early and TearDown still
        // runs, but with an empty path that removes nothing.
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};

TEST_F(BandMapSvgOption, WritesThePictureAndTheTable) {
    const std::string path = (m_dir / "map.svg").string();
    const Outcome outcome = Cli({"--feedline", "100", "135", "--svg", path});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    // --svg adds the picture file to the normal output: the table still goes to standard output.
    EXPECT_NE(outcome.out.find("verdict"), std::string::npos);
    std::ifstream in(path);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    test::XmlNode root;
    std::string error;
    ASSERT_TRUE(test::ParseXml(svg, root, error)) << error;
    // Without --bands the picture holds one group for each entry of kBands.
    EXPECT_EQ(root.Find("g", "band").size(), kBands.size());
}

// Uses the directory itself as the target: a path that exists but is not a regular file, and so
// must not be replaced.
TEST_F(BandMapSvgOption, AFailedPictureShowsNoTable) {
    const Outcome outcome = Cli({"--feedline", "100", "135", "--svg", m_dir.string()});
    EXPECT_EQ(outcome.code, 1);
    // The table has to be held back until the picture is written, or a failing run would already
    // have printed it.
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "pelk-cli: --svg \"" + m_dir.string() +
                               "\": not a regular file; refusing to replace it\n");
}

} // namespace
} // namespace pelk::cli
