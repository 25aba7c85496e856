// pelk-cli as a user runs it: the built program with arguments and standard input, its output
// read back (JSON and CSV parsed, bit patterns of the explanation checked against the
// calculation), its error lines and exit codes.

#include "calc/calc.h"
#include "calc/explain.h"
#include "json.h"
#include "run.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace pelk::cli::test {
namespace {

constexpr int kOk = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

std::string Expected(const char* frequency, const char* length, calc::LineType line) {
    float f = 0.0f;
    float l = 0.0f;
    calc::ScanFrequency(frequency, f);
    EXPECT_TRUE(calc::ParseLength(length, l));
    calc::Working w;
    EXPECT_EQ(calc::Compute(f, l, line, w), calc::Outcome::Ok);
    return calc::FormatImaxLine(w.imax);
}

TEST(Positional, PrintsTheResultLineAsTheFormShowsIt) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* line;
    };
    const Case cases[] = {
        {"ladder_by_default",
         {"7.15", "135"},
         "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9"},
        {"twinlead",
         {"7.15", "135", "twinlead"},
         "26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0"},
        {"line_option",
         {"--line", "twinlead", "7.15", "135"},
         "26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0"},
        {"form_line_type_none",
         {"7.15", "135", "-1"},
         "26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0"},
        {"frequency_text_after_the_number_ignored",
         {"7.15 MHz", "135"},
         "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9"},
        {"negative_frequency",
         {"-7.15", "135"},
         "-24.5  -86.4  -148.4  -210.3  -272.3  -334.3  -396.2  -458.2"},
        {"length_with_blanks_and_exponent",
         {"4", " 2.34e2 "},
         "55.4  166.1  276.9  387.6  498.4  609.1  719.9  830.6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, kOk);
        EXPECT_EQ(run.out, std::string(c.line) + "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST(Errors, OneLineOnStandardErrorAndNoResult) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* err; // the whole line; nullptr: one line, any text
    };
    const Case cases[] = {
        {"length_not_a_number",
         {"7.15", "12abc"},
         kRefused,
         "pelk-cli: length \"12abc\": Please enter a number."},
        {"length_beyond_32_bits",
         {"7.15", "1e39"},
         kRefused,
         "pelk-cli: length \"1e39\": Please enter a number."},
        {"frequency_without_a_number",
         {"abc", "135"},
         kRefused,
         "pelk-cli: frequency \"abc\": Please enter a frequency."},
        {"frequency_zero",
         {"0", "135"},
         kRefused,
         "pelk-cli: frequency \"0\": Please enter a frequency."},
        {"frequency_beyond_32_bits",
         {"1e39", "135"},
         kRefused,
         "pelk-cli: frequency \"1e39\", length \"135\": The frequency or length is out of range."},
        {"count_of_2_24_or_more",
         {"7.15", "3e9"},
         kRefused,
         "pelk-cli: frequency \"7.15\", length \"3e9\": The frequency or length is out of "
         "range."},
        {"unknown_line",
         {"7.15", "135", "coax"},
         kRefused,
         "pelk-cli: line \"coax\": The line is ladder, twinlead, 0, 1 or -1."},
        {"control_characters_shown",
         {"7.15", "1\x1b[2J"},
         kRefused,
         "pelk-cli: length \"1\\x1b[2J\": Please enter a number."},
        {"two_different_lines", {"7.15", "135", "ladder", "--line", "twinlead"}, kRefused, nullptr},
        {"frequency_without_length", {"7.15"}, kUsage, nullptr},
        {"nothing_to_do", {}, kUsage, nullptr},
        {"unknown_option", {"--bogus"}, kUsage, nullptr},
        {"too_many_arguments", {"7.15", "135", "ladder", "extra"}, kUsage, nullptr},
        {"two_modes", {"--bands", "135", "--sweep", "7:7.1:0.1", "135"}, kUsage, nullptr},
        {"unknown_format", {"--bands", "135", "--format", "xml"}, kUsage, nullptr},
        {"explain_without_inputs", {"--explain", "--bands", "135"}, kUsage, nullptr},
        {"batch_with_format", {"--batch", "--format", "csv"}, kUsage, nullptr},
        {"missing_batch_file", {"--batch", "/nonexistent/rows.tsv"}, kRefused, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");
        const auto lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(run.err.back(), '\n');
        if (c.err != nullptr) {
            EXPECT_EQ(lines[0], c.err);
        } else {
            EXPECT_EQ(lines[0].rfind("pelk-cli: ", 0), 0u) << lines[0];
        }
    }
}

TEST(Information, VersionAndHelp) {
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, kOk);
    EXPECT_EQ(version.out, "pelk-cli 1.0.1\n");
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, kOk);
    for (const char* option :
         {"--batch", "--bands", "--sweep", "--line", "--format", "--explain", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

TEST(Batch, OneLinePerRowWithTheProgramsMessages) {
    const std::string rows = "7.15\t135\n"
                             "7.15\t135\ttwinlead\n"
                             "7.15\t135\t-1\r\n" // a row from a DOS file
                             "7.15\t12abc\tladder\n"
                             "abc\t135\n"
                             "7.15\t3e9\t0\n"
                             "7.15\t135\tcoax\n"
                             "\n"
                             "7.15\t135\tladder\textra\n"
                             "4\t234\t1"; // no line end on the last row
    const CliRun run = RunCli({"--batch"}, rows);
    const std::vector<std::string> expected = {
        Expected("7.15", "135", calc::kLadderLine),
        Expected("7.15", "135", calc::kTwinlead),
        Expected("7.15", "135", calc::kTwinlead),
        "error: Please enter a number.",
        "error: Please enter a frequency.",
        "error: The frequency or length is out of range.",
        "error: The line is ladder, twinlead, 0, 1 or -1.",
        "error: A row is a frequency, a length and a line, separated by tabs.",
        "error: A row is a frequency, a length and a line, separated by tabs.",
        Expected("4", "234", calc::kTwinlead),
    };
    EXPECT_EQ(Lines(run.out), expected);
    EXPECT_EQ(run.out.back(), '\n');
    EXPECT_EQ(run.exitCode, kRefused);
    ASSERT_EQ(Lines(run.err).size(), 1u);
    EXPECT_NE(run.err.find("6 of 10 rows"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("row 4"), std::string::npos) << run.err;
}

// Many rows across the program's read blocks, one of them longer than a block: every line
// is the calculation's own, in order.
TEST(Batch, LargeInputAcrossBlocks) {
    std::mt19937 rng(7);
    std::string rows;
    std::vector<std::string> expected;
    for (int i = 0; i < 120000; ++i) {
        char frequency[32];
        char length[32];
        std::snprintf(frequency, sizeof frequency, "%.4f",
                      std::uniform_int_distribution<int>(18000, 300000)(rng) / 10000.0);
        std::snprintf(length, sizeof length, "%.2f",
                      std::uniform_int_distribution<int>(1000, 30000)(rng) / 100.0);
        std::string frequencyText = frequency;
        if (i == 5000) { // white space before the number is unlimited
            frequencyText = std::string(3 << 20, ' ') + frequencyText;
        }
        const calc::LineType line = static_cast<calc::LineType>(i % 2);
        rows += frequencyText + "\t" + length + "\t" + (line == 0 ? "ladder" : "twinlead") + "\n";
        expected.push_back(Expected(frequency, length, line));
    }
    const CliRun run = RunCli({"--batch", "-"}, rows);
    EXPECT_EQ(run.exitCode, kOk) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i], expected[i]) << "row " << i + 1;
    }
}

TEST(Batch, ReadsAFile) {
    char name[] = "/tmp/pelk-cli-rowsXXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(name);
        file << "7.15\t135\n28.4\t135\tladder\n";
    }
    const CliRun run = RunCli({"--batch", name});
    std::remove(name);
    EXPECT_EQ(run.exitCode, kOk);
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{Expected("7.15", "135", 0), Expected("28.4", "135", 0)}));
}

Json ParseJson(const std::string& text) {
    std::string error;
    const auto value = JsonReader::Parse(text, error);
    EXPECT_TRUE(value.has_value()) << error << "\n" << text;
    return value.value_or(Json{});
}

std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.push_back(cell);
    return cells;
}

const std::vector<std::pair<std::string, std::string>> kBands = {
    {"160 m", "1.900"}, {"80 m", "3.750"},  {"60 m", "5.350"},  {"40 m", "7.150"},
    {"30 m", "10.125"}, {"20 m", "14.175"}, {"17 m", "18.118"}, {"15 m", "21.225"},
    {"12 m", "24.940"}, {"10 m", "28.500"}};

TEST(Bands, JsonRowsForEveryBand) {
    const CliRun run = RunCli({"--bands", "135", "--line", "twinlead", "--format", "json"});
    ASSERT_EQ(run.exitCode, kOk) << run.err;
    const Json json = ParseJson(run.out);
    EXPECT_EQ(json["line"].text, "twinlead");
    EXPECT_EQ(json["length_ft"].text, "135");
    const Json& rows = json["rows"];
    ASSERT_EQ(rows.items.size(), kBands.size());
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        SCOPED_TRACE(kBands[i].first);
        EXPECT_EQ(rows[i]["band"].text, kBands[i].first);
        EXPECT_EQ(rows[i]["frequency_text"].text, kBands[i].second);
        const Json& imax = rows[i]["imax_ft"];
        ASSERT_EQ(imax.items.size(), 8u);
        std::string line;
        for (std::size_t k = 0; k < 8; ++k) {
            line += (k == 0 ? "" : "  ") + imax[k].text;
        }
        EXPECT_EQ(line, Expected(kBands[i].second.c_str(), "135", calc::kTwinlead));
    }
}

TEST(Bands, CsvAndTextTables) {
    const CliRun csv = RunCli({"--bands", "66.5", "--format", "csv"});
    ASSERT_EQ(csv.exitCode, kOk) << csv.err;
    const auto lines = Lines(csv.out);
    ASSERT_EQ(lines.size(), kBands.size() + 1);
    const auto header = SplitCsv(lines[0]);
    ASSERT_EQ(header.size(), 11u);
    EXPECT_EQ(header[0], "band");
    EXPECT_EQ(header[2], "imax_1_ft");
    EXPECT_EQ(header[10], "error");
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        const auto cells = SplitCsv(lines[i + 1]);
        ASSERT_EQ(cells.size(), 11u) << lines[i + 1];
        EXPECT_EQ(cells[0], kBands[i].first);
        EXPECT_EQ(cells[1], kBands[i].second);
        std::string line;
        for (std::size_t k = 2; k < 10; ++k) {
            line += (k == 2 ? "" : "  ") + cells[k];
        }
        EXPECT_EQ(line, Expected(kBands[i].second.c_str(), "66.5", calc::kLadderLine));
        EXPECT_EQ(cells[10], "");
    }
    const CliRun text = RunCli({"--bands", "66.5"});
    ASSERT_EQ(text.exitCode, kOk);
    const auto rows = Lines(text.out);
    ASSERT_EQ(rows.size(), kBands.size() + 2); // a heading and the column names
    EXPECT_NE(rows[0].find("66.5"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("450 ohm ladder line"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[5].rfind("40 m", 0), 0u) << rows[5];
}

TEST(Bands, BadLengthIsRefusedBeforeAnyRow) {
    const CliRun run = RunCli({"--bands", "40,20"});
    EXPECT_EQ(run.exitCode, kRefused);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "pelk-cli: --bands length \"40,20\": Please enter a number.\n");
}

TEST(Sweep, OneRowPerStepEndsIncluded) {
    const CliRun run = RunCli({"--sweep", "7:7.3:0.1", "135", "--format", "json"});
    ASSERT_EQ(run.exitCode, kOk) << run.err;
    const Json json = ParseJson(run.out);
    const Json& rows = json["rows"];
    const char* frequencies[] = {"7.0", "7.1", "7.2", "7.3"};
    ASSERT_EQ(rows.items.size(), std::size(frequencies));
    for (std::size_t i = 0; i < rows.items.size(); ++i) {
        EXPECT_EQ(rows[i]["frequency_text"].text, frequencies[i]);
        EXPECT_FALSE(rows[i].Has("band"));
        EXPECT_EQ(rows[i]["imax_ft"].items.size(), 8u);
    }
    float f = 0.0f;
    calc::ScanFrequency("7.3", f);
    EXPECT_EQ(std::strtof(rows[3]["frequency_mhz"].text.c_str(), nullptr), f);
}

TEST(Sweep, RefusesUnboundedOrMalformedSweeps) {
    struct Case {
        const char* name;
        const char* range;
        const char* reason;
    };
    const Case cases[] = {
        {"zero_step", "7:7.3:0", "STEP must be above 0"},
        {"negative_step", "7:7.3:-0.1", "STEP must be above 0"},
        {"backwards", "7.3:7:0.1", "TO must not lie below FROM"},
        {"too_many_rows", "1:30:0.000001", "rows; at most 100000"},
        {"not_three_parts", "7:7.3", "FROM:TO:STEP"},
        {"not_a_number", "7:x:0.1", "plain decimal numbers"},
        {"exponent", "7:7.3:1e-1", "plain decimal numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli({"--sweep", c.range, "135"});
        EXPECT_EQ(run.exitCode, kRefused);
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.range), std::string::npos) << run.err;
    }
}

// A row without a result stays in its table as a refusal; the run ends with one line saying so.
TEST(Sweep, RowWithoutResultIsShownAndReported) {
    const CliRun run = RunCli({"--sweep", "0:1:1", "135", "--format", "json"});
    EXPECT_EQ(run.exitCode, kRefused);
    const Json json = ParseJson(run.out);
    ASSERT_EQ(json["rows"].items.size(), 2u);
    EXPECT_EQ(json["rows"][0]["error"].text, "Please enter a frequency.");
    EXPECT_EQ(json["rows"][1]["imax_ft"].items.size(), 8u);
    EXPECT_EQ(Lines(run.err).size(), 1u);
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
    struct Case {
        const char* name;
        const char* frequency;
        const char* length;
        const char* line;
    };
    const Case cases[] = {
        {"ordinary", "7.15", "135", "ladder"},
        {"lifted", "3.5", "60", "ladder"},
        {"folded", "28.4", "135", "twinlead"},
    };
    for (const Case& c : cases) {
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
