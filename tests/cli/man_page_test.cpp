// SPDX-License-Identifier: GPL-3.0-or-later
// pelk-cli's man page as a user reads it, rendered by groff: without a warning, every option
// the program knows in its SYNOPSIS, and the rules a script writer needs said where they
// would be looked for.

#include "tests/cli/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pelk::cli::test {
namespace {

// The page's sections by name, each as one line of text with single blanks.
std::map<std::string, std::string> Sections(const std::string& text) {
    std::map<std::string, std::string> sections;
    std::string* current = nullptr;
    for (std::string line : Lines(text)) {
        for (std::size_t at; (at = line.find("\u2010")) != std::string::npos;) {
            line.replace(at, 3, "-"); // groff's hyphen
        }
        const bool heading =
            !line.empty() &&
            line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ ") == std::string::npos;
        if (heading) {
            current = &sections[line];
            continue;
        }
        if (current == nullptr) {
            continue;
        }
        for (const char c : line) {
            if (c != ' ' || (!current->empty() && current->back() != ' ')) {
                *current += c;
            }
        }
        if (!current->empty() && current->back() != ' ') {
            *current += ' ';
        }
    }
    return sections;
}

class ManPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string groff = "/usr/bin/groff";
        ASSERT_TRUE(std::filesystem::exists(groff)) << "groff is missing (scripts/deps.sh)";
        const pelk::test::ProcessRun run = pelk::test::RunProgram(
            groff, {"-man", "-Tutf8", "-ww", "-rLL=200n", "-rHY=0", "-P-cbou", PELK_CLI_MAN_PAGE});
        s_warnings = run.err;
        s_sections = Sections(run.out);
    }
    static std::string s_warnings;
    static std::map<std::string, std::string> s_sections;
};
std::string ManPage::s_warnings;
std::map<std::string, std::string> ManPage::s_sections;

TEST_F(ManPage, RendersWithoutAWarning) {
    EXPECT_EQ(s_warnings, "");
}

// Every option of --help stands in the SYNOPSIS, the band map's with the others.
TEST_F(ManPage, TheSynopsisShowsEveryOption) {
    const CliRun help = RunCli({"--help"});
    const std::string& synopsis = s_sections["SYNOPSIS"];
    std::size_t options = 0;
    for (const std::string& line : Lines(help.out)) {
        if (line.rfind("  -", 0) != 0) {
            continue;
        }
        std::string name = line.substr(2, line.find(' ', 2) - 2);
        name = name.substr(name.rfind(',') + 1); // "-h,--help": its long name
        ++options;
        EXPECT_NE(synopsis.find(name), std::string::npos) << name << "\n" << synopsis;
    }
    EXPECT_GT(options, 15u);
}

TEST_F(ManPage, SaysTheRulesAScriptNeeds) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        // --sweep: which end is included
        {"MODES", "the first row is FROM, and the last is TO when a whole number of steps "
                  "reaches it, else the last step below TO"},
        {"MODES", "7:7.3:0.07 at 7.28"},
        // --batch: skipped rows get no answer
        {"MODES", "are skipped and get no record: a program that feeds rows one at a time must "
                  "not wait for an answer to them"},
        {"MODES", "an empty FILE is refused"},
        // a zero length, by the window's rule
        {"DESCRIPTION", "A zero length is typed 0, 0.0 or 00; as in the window, -0, +0 and .0 "
                        "are refused"},
        {"DESCRIPTION", "-- ends the options in every mode"},
        {"DESCRIPTION", "the last one wins"},
        // which modes write CSV and JSON
        {"OPTIONS", "Every mode writes CSV and JSON but two that write one kind only"},
        {"FILES", "/usr/share/bash-completion/completions/pelk-cli"},
    };
    for (const auto& [section, text] : rows) {
        EXPECT_NE(s_sections[section].find(text), std::string::npos)
            << section << ": " << text << "\n"
            << s_sections[section];
    }
}

} // namespace
} // namespace pelk::cli::test
