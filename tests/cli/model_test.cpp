// SPDX-License-Identifier: GPL-3.0-or-later
// pelk-cli with the antenna model (runs nec2c): the band map's figures from the model beside
// the rule's, the tuner's range, the suggestions held to the model, the result-line modes
// with --model nec, and every way the model can fail, each one line and no figures.
#include "tests/cli/run.h"
#include "tests/common/readers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pelk::cli::test {
namespace {

using pelk::test::Json;

// Exit codes the program is held to. The fault rows below show the split: 1 when the arguments are
// understood but the antenna or the engine gives no answer (a height of 0, a missing engine), 2
// when the command line itself is turned down (an unknown ground, a malformed range).
constexpr int kOk = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// A 100 ft run to a 135 ft wire on nine bands. It names neither a model nor a format, so tests add
// those through With, and a bare run shows the defaults.
const std::vector<std::string> kReadmeDoublet = {"--feedline", "100", "135", "--bands",
                                                 "80,60,40,30,20,17,15,12,10"};

// Uses EXPECT because ASSERT cannot return from a function that has a result. After a parse error
// the test goes on with whatever was read, and the failure message carries the whole output.
Json JsonOf(const CliRun& run) {
    Json json;
    std::string error;
    EXPECT_TRUE(pelk::test::ParseJson(run.out, json, error)) << error << "\n" << run.out;
    return json;
}

// std::to_chars without a precision writes the fewest digits that read back as the same double, so
// a figure taken from one run's JSON can be typed into the next without shifting: 97.5 becomes
// "97.5", not "97.500000".
std::string Shortest(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// Takes `args` by value, so the shared base lists stay as they are from one run to the next.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Runs the same doublet twice, by the model and by the rule, and compares the answers band by
// band. The first run gives no --model, so "nec" in its JSON also shows what the band map uses by
// default.
TEST(ModelBandMap, TheRulesVerdictBesideTheModelsAndWhereTheyPart) {
    const CliRun nec = RunCli(With(kReadmeDoublet, {"--format", "json"}));
    const CliRun rule = RunCli(With(kReadmeDoublet, {"--model", "rule", "--format", "json"}));
    ASSERT_EQ(nec.exitCode, kOk) << nec.err;
    ASSERT_EQ(rule.exitCode, kOk) << rule.err;
    const Json a = JsonOf(nec);
    const Json b = JsonOf(rule);
    EXPECT_EQ(a.Get("model")->string, "nec");
    EXPECT_EQ(b.Get("model")->string, "rule");
    EXPECT_EQ(a.Get("ground")->string, "average");
    EXPECT_EQ(a.Get("z0_ohm")->number, 450.0);
    EXPECT_EQ(a.Get("height_ft")->number, 50.0);
    EXPECT_EQ(a.Get("wire")->string, "#14 AWG copper");
    // Get gives a null pointer for a key that is absent. That is how the test tells a figure left
    // out from one that is zero.
    EXPECT_EQ(b.Get("z0_ohm"), nullptr); // the rule's map carries nothing of the model
    const std::vector<Json>& bands = a.Get("bands")->array;
    const std::vector<Json>& ruleBands = b.Get("bands")->array;
    // Both counts are asserted before the loop because it uses one index for the two lists.
    ASSERT_EQ(bands.size(), 9u);
    ASSERT_EQ(ruleBands.size(), 9u);
    std::vector<std::string> parted;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const Json& band = bands[i];
        const std::string name = band.Get("band")->string;
        // The rule's column is --model rule's band map, figure for figure.
        EXPECT_EQ(band.Get("rule_verdict")->string, ruleBands[i].Get("verdict")->string) << name;
        EXPECT_EQ(band.Get("rule_clearance_wl")->number, ruleBands[i].Get("clearance_wl")->number)
            << name;
        EXPECT_EQ(ruleBands[i].Get("z_min_ohm"), nullptr);
        // "ok" exactly when the band clears the margin.
        EXPECT_EQ(band.Get("verdict")->string == "ok", band.Get("clearance_wl")->number >= 0.0625)
            << name;
        // The tuner end: the least |Z| no more than the greatest, each |R + jX|.
        const double zMin = band.Get("z_min_ohm")->number;
        const double zMax = band.Get("z_max_ohm")->number;
        EXPECT_LE(zMin, zMax) << name;
        // R and X are reported beside |Z|, so the three must agree: a pair of 30 and 40 ohm
        // belongs to 50 ohm. They need to match only to 0.1 ohm.
        EXPECT_NEAR(std::hypot(band.Get("z_min_r_ohm")->number, band.Get("z_min_x_ohm")->number),
                    zMin, 0.1)
            << name;
        EXPECT_NEAR(std::hypot(band.Get("z_max_r_ohm")->number, band.Get("z_max_x_ohm")->number),
                    zMax, 0.1)
            << name;
        EXPECT_GE(band.Get("swr_max")->number, band.Get("swr_min")->number) << name;
        // Only ok against not ok counts as parting. Two different verdicts that are both not ok
        // would leave the band out of the list.
        if ((band.Get("verdict")->string == "ok") != (band.Get("rule_verdict")->string == "ok")) {
            parted.push_back(name);
        }
    }
    // The README's doublet: the rule calls 30 m and 17 m ok and 15 m near; the model the
    // other way round.
    EXPECT_EQ(parted, (std::vector<std::string>{"30 m", "17 m", "15 m"}));
    // The same command without --format, so the text has to name the same three bands that the
    // JSON comparison found.
    const CliRun text = RunCli(kReadmeDoublet);
    ASSERT_EQ(text.exitCode, kOk) << text.err;
    EXPECT_NE(text.out.find("Model: NEC-2 (nec2c), 135.0 ft dipole (flat top), #14 AWG copper, "
                            "50.0 ft over average ground"),
              std::string::npos);
    EXPECT_NE(text.out.find("Where the rule of thumb and the model part:\n  30 m: the model says "
                            "near current max"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  17 m: the model says near current max"), std::string::npos);
    EXPECT_NE(text.out.find("  15 m: the model says ok"), std::string::npos);
    EXPECT_NE(text.out.find("At the tuner end of 100.0 ft"), std::string::npos);
}

// Asks for suggested runs, then gives each interval's best run back to the program as an ordinary
// band map. The suggestions are thus checked against a separate answer, not against their own
// figures.
TEST(ModelBandMap, SuggestedRunsAreOkOnEveryBandByTheModelAndTheTuner) {
    // Two bands the model can clear together, and a tuner's range that cuts some runs out.
    const std::vector<std::string> base = {"--feedline", "100",           "135",    "--bands",
                                           "40,20",      "--tuner-range", "30:1500"};
    const CliRun run = RunCli(With(base, {"--suggest", "--range", "0:200", "--format", "json"}));
    ASSERT_EQ(run.exitCode, kOk) << run.err;
    const Json json = JsonOf(run);
    EXPECT_EQ(json.Get("tuner_min_ohm")->number, 30.0);
    const std::vector<Json>& intervals = json.Get("suggest")->Get("intervals")->array;
    // Without this an empty list of suggestions would skip the loop and pass with nothing checked.
    ASSERT_FALSE(intervals.empty());
    for (const Json& interval : intervals) {
        const std::string best = Shortest(interval.Get("best_run_ft")->number);
        const CliRun at = RunCli({"--feedline", best, "135", "--bands", "40,20", "--tuner-range",
                                  "30:1500", "--format", "json"});
        ASSERT_EQ(at.exitCode, kOk) << at.err;
        // Kept in a named variable because the loop below walks an array inside it; a temporary
        // could be gone before the first band is read.
        const Json answer = JsonOf(at);
        for (const Json& band : answer.Get("bands")->array) {
            EXPECT_EQ(band.Get("verdict")->string, "ok")
                << best << " ft, " << band.Get("band")->string;
            EXPECT_EQ(band.Get("within_tuner")->string, "yes") << best;
            // The least |Z| is held to the lower limit and the greatest to the upper one, so the
            // whole band lies within 30 to 1500 ohm, both ends included.
            EXPECT_GE(band.Get("z_min_ohm")->number, 30.0) << best;
            EXPECT_LE(band.Get("z_max_ohm")->number, 1500.0) << best;
        }
    }
    // A band clear of the maxima whose tuner end leaves the range is not ok.
    const CliRun narrow = RunCli({"--feedline", "100", "135", "--bands", "20", "--tuner-range",
                                  "20:500", "--format", "json"});
    ASSERT_EQ(narrow.exitCode, kOk) << narrow.err;
    // Copied, not bound by reference: the tree JsonOf returns is destroyed at the end of this
    // statement.
    const Json band = JsonOf(narrow).Get("bands")->array.at(0);
    // The clearance alone would earn an ok, as it reaches the 0.0625 wavelength margin. The
    // verdict must therefore come from the tuner range.
    EXPECT_GE(band.Get("clearance_wl")->number, 0.0625);
    EXPECT_EQ(band.Get("verdict")->string, "beyond tuner range");
    EXPECT_EQ(band.Get("within_tuner")->string, "no");
}

// --metres takes the height in metres as it takes RUN and LENGTH, and an antenna option
// given twice keeps its last value.
TEST(ModelBandMap, HeightInMetresWithMetresAndTheLastOneWins) {
    const std::vector<std::string> feet = {"--feedline", "100",      "135", "--bands",
                                           "40,20",      "--format", "json"};
    const CliRun a = RunCli(With(feet, {"--height", "50"}));
    // The same antenna in metres, at exactly 0.3048 m to the foot: 100 ft is 30.48 m, 135 ft is
    // 41.148 m and 50 ft is 15.24 m.
    const CliRun metres = RunCli({"--metres", "--feedline", "30.48", "41.148", "--bands", "40,20",
                                  "--height", "15.24", "--format", "json"});
    const CliRun twice = RunCli(With(
        feet, {"--height", "30", "--ground", "poor", "--height", "50", "--ground", "average"}));
    ASSERT_EQ(a.exitCode, kOk) << a.err;
    ASSERT_EQ(metres.exitCode, kOk) << metres.err;
    // Comparing the whole output catches a trace of the earlier 30 ft or poor ground anywhere in
    // it, not just in the height and ground fields.
    EXPECT_EQ(twice.out, a.out);
    const Json inFeet = JsonOf(a);
    const Json inMetres = JsonOf(metres);
    // The unit is part of the key, so with --metres height_m takes the place of height_ft instead
    // of standing beside it.
    EXPECT_EQ(inMetres.Get("height_m")->number, 15.24);
    EXPECT_EQ(inMetres.Get("height_ft"), nullptr);
    EXPECT_NE(inMetres.Get("model_text")
                  ->string.find("41.15 m dipole (flat top), #14 AWG copper, "
                                "15.24 m over average ground"),
              std::string::npos)
        << inMetres.Get("model_text")->string;
    const auto& bandsInFeet = inFeet.Get("bands")->array;
    const auto& bandsInMetres = inMetres.Get("bands")->array;
    ASSERT_EQ(bandsInMetres.size(), bandsInFeet.size());
    for (std::size_t b = 0; b < bandsInFeet.size(); ++b) {
        // Clearance in wavelengths and impedance in ohms do not depend on the unit of length, so
        // the figures must be equal without a tolerance.
        EXPECT_EQ(bandsInMetres[b].Get("clearance_wl")->number,
                  bandsInFeet[b].Get("clearance_wl")->number);
        EXPECT_EQ(bandsInMetres[b].Get("z_min_ohm")->number,
                  bandsInFeet[b].Get("z_min_ohm")->number);
    }
}

TEST(ModelResultLines, EightCurrentMaximaHalfALineWavelengthApart) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::size_t lines; // of output
    };
    // The sweep from 7.0 to 7.3 by 0.1 has four rows, 7.0, 7.1, 7.2 and 7.3; the other three of
    // its seven lines include the Model line checked below.
    const Row rows[] = {
        {"one frequency", {"7.15", "135", "--model", "nec"}, 1},
        {"twinlead", {"7.15", "135", "twinlead", "--model", "nec"}, 1},
        {"bands", {"--bands", "135", "--model", "nec"}, 13},
        {"sweep", {"--sweep", "7.0:7.3:0.1", "135", "--model", "nec", "--height", "30"}, 7},
    };
    for (const Row& row : rows) {
        const CliRun run = RunCli(row.args);
        ASSERT_EQ(run.exitCode, kOk) << row.name << ": " << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        EXPECT_EQ(lines.size(), row.lines) << row.name << "\n" << run.out;
        // An answer of one line holds the result alone; only the longer ones open with a line that
        // names the model.
        if (row.lines > 1) {
            EXPECT_EQ(lines[0].rfind("Model: NEC-2 (nec2c), 135.0 ft dipole", 0), 0u) << row.name;
        }
    }
    // The positions: the first within half a line wavelength, the rest every half wavelength,
    // 886 / 7.15 / 2 = 61.96 ft on ladder line.
    const CliRun one = RunCli({"7.15", "135", "--model", "nec", "--format", "json"});
    ASSERT_EQ(one.exitCode, kOk) << one.err;
    const Json record = JsonOf(one);
    const Json* records = record.Get("rows");
    ASSERT_NE(records, nullptr) << one.out;
    ASSERT_EQ(records->array.size(), 1u);
    const Json* list = records->array[0].Get("imax_ft");
    ASSERT_NE(list, nullptr) << one.out;
    const std::vector<Json>& imax = list->array;
    ASSERT_EQ(imax.size(), 8u);
    EXPECT_GE(imax[0].number, 0.0);
    EXPECT_LT(imax[0].number, 61.96);
    for (std::size_t i = 1; i < imax.size(); ++i) {
        // The rule's line below shows why the gaps need some room: its positions are printed to a
        // tenth, so they lie 61.9 or 62.0 ft apart. Rounding can move each end by 0.05 ft and the
        // gap by 0.1 ft.
        EXPECT_NEAR(imax[i].number - imax[i - 1].number, 61.96, 0.11);
    }
    // The rule stays the default outside the band map.
    EXPECT_EQ(RunCli({"7.15", "135"}).out,
              "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9\n");
}

// Stand-ins for the engine, and the model's refusals, through the whole program.
class ModelFaults : public ::testing::Test {
protected:
    // mkdtemp writes the folder's real name over the X's, so the template has to be a writable
    // array.
    void SetUp() override {
        char name[] = "/tmp/pelk-cli-engine-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
    }
    void TearDown() override {
        for (const std::string& file : m_files) {
            ::unlink(file.c_str());
        }
        ::rmdir(m_folder.c_str());
        ::unsetenv("PELK_NEC2C");
    }
    // Writes an executable shell script and returns its path, ready to be put in PELK_NEC2C. The
    // file is closed before it is used, as Linux can refuse to run one that is still open for
    // writing, and it is noted in m_files for TearDown.
    std::string Script(const std::string& name, const std::string& body) {
        const std::string path = m_folder + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
        EXPECT_GE(fd, 0);
        const std::string text = "#!/bin/sh\n" + body + "\n";
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
        m_files.push_back(path);
        return path;
    }
    std::string m_folder;
    std::vector<std::string> m_files;
};

// Each row sets the engine, runs the program once and expects the given exit code, nothing on
// standard output and a single line on standard error containing `words`.
TEST_F(ModelFaults, OneLineAndNoFigures) {
    struct Row {
        const char* name;
        std::string engine; // PELK_NEC2C, empty for the real one
        std::vector<std::string> args;
        int exitCode;
        std::string words;
    };
    const std::vector<std::string> map = {"--feedline", "100", "135", "--bands", "40"};
    // The scripts are written while this table is built, before the first run. "killed" signals
    // its own shell; "garbage" strips -o from its second argument and writes nonsense to that
    // file, so it ends well with bad output. The path "/none" is never created: in the rows
    // refused before any run, reaching the engine would bring up the message of a missing engine
    // instead of the expected one.
    const Row rows[] = {
        {"engine missing", m_folder + "/none", map, kRefused,
         "pelk-cli: the antenna model: the antenna engine "},
        {"engine killed", Script("killed", "kill -9 $$"), map, kRefused, "ended by signal 9"},
        {"engine printing garbage",
         Script("garbage", "out=${2#-o}; echo 'FREQUENCY : nonsense' > \"$out\""), map, kRefused,
         "unexpected output from the engine"},
        {"engine failing", Script("failing", "echo broken >&2; exit 4"), map, kRefused,
         "failed (exit status 4): broken"},
        {"engine missing for a result line",
         m_folder + "/none",
         {"7.15", "135", "--model", "nec"},
         kRefused,
         "was not found"},
        {"suggestions too heavy: refused before the engine runs", m_folder + "/none",
         With(map, {"--suggest", "--range", "0:100000", "--tuner-range", "20:2000"}), kUsage,
         "steps of the antenna model's profiles) need more than the 20,000,000 steps"},
        {"engine's work too great: refused before any run",
         m_folder + "/none",
         {"--feedline", "100", "135", "--bands", "299.6,299.7,299.8,299.9"},
         kRefused,
         "pelk-cli: the antenna model: the engine would take too long: 4 runs of up to 1647 "
         "segments (the dipole at 299.90 MHz); give fewer or lower bands, or use --model rule"},
        {"height 0", "", With(map, {"--height", "0"}), kRefused,
         "pelk-cli: the antenna: a height of 0 or less puts the wire into the ground"},
        {"ends in the ground", "", With(map, {"--height", "20", "--apex", "60"}), kRefused,
         "the wire's ends come"},
        {"unknown ground", "", With(map, {"--ground", "mud"}), kUsage, "--ground \"mud\""},
        {"bad wire", "", With(map, {"--wire", "2cm"}), kUsage, "--wire \"2cm\""},
        {"bad tuner range", "", With(map, {"--tuner-range", "500:50"}), kUsage,
         "a tuner range is LO:HI"},
        {"bad model", "", With(map, {"--model", "exact"}), kUsage, "the model is nec or rule"},
        {"batch with the model",
         "",
         {"--batch", "--model", "nec"},
         kUsage,
         "--batch answers by the rule alone"},
        {"antenna figure with the rule", "", With(map, {"--model", "rule", "--height", "30"}),
         kUsage, "--height is a figure of the antenna model"},
        {"antenna figure with a rule result line",
         "",
         {"7.15", "135", "--ground", "sea"},
         kUsage,
         "--ground is a figure of the antenna model"},
    };
    for (const Row& row : rows) {
        // The variable outlives a row, so a row that wants the real engine has to remove what the
        // row before it set.
        if (row.engine.empty()) {
            ::unsetenv("PELK_NEC2C");
        } else {
            ::setenv("PELK_NEC2C", row.engine.c_str(), 1);
        }
        const CliRun run = RunCli(row.args);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << row.name; // no figure made up
        EXPECT_NE(run.err.find(row.words), std::string::npos) << row.name << ": " << run.err;
        // Counted as well as searched, so the right words followed by a second message or a usage
        // text would still fail.
        EXPECT_EQ(Lines(run.err).size(), 1u) << row.name << ": " << run.err;
    }
}

} // namespace
} // namespace pelk::cli::test
