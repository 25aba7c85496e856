// SPDX-License-Identifier: GPL-3.0-or-later
// An audit of pelk-cli's result lines against the library's: many typed-looking and odd input
// texts through --batch, and texts with white space a batch row cannot hold on the command
// line. The program's path reaches the test as PELK_CLI.

#include "calc/calc.h"
#include "tests/common/input_texts.h"
#include "tests/common/process.h"
#include "tests/common/report.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace pelk {
namespace {

using test::Differences;
using test::InputGrammar;
using test::Inputs;
using test::Quote;
using test::TextGrammar;

// Runs pelk-cli with `args` and returns what it wrote to standard output.
std::string RunCli(const std::vector<std::string>& args) {
    const char* program = std::getenv("PELK_CLI");
    if (program == nullptr) {
        ADD_FAILURE() << "PELK_CLI does not name the program";
        return {};
    }
    return test::RunProgram(program, args).out;
}

// What the program's form would show after typing the two texts into fresh fields (no
// earlier frequency, no earlier length) and giving Compute, as pelk-cli words it.
std::string LibraryLine(const Inputs& in) {
    float f = 0, l = 0;
    if (!calc::ParseLength(in.length, l)) {
        return "error: Please enter a number.";
    }
    if (!calc::ScanFrequency(in.frequency, f)) {
        return "error: Please enter a frequency.";
    }
    calc::Working w;
    switch (calc::Compute(f, l, in.line, w)) {
    case calc::Outcome::Ok:
        return calc::FormatImaxLine(w.imax);
    case calc::Outcome::NoFrequency:
        return "error: Please enter a frequency.";
    default:
        return "error: The frequency or length is out of range.";
    }
}

TEST(AuditCli, BatchLinesAreTheLibrarysLines) {
    InputGrammar grammar(0xBA7Cu);
    TextGrammar texts(0x7E87u);
    std::vector<Inputs> rows;
    for (int i = 0; i < 100000; ++i) {
        Inputs in = grammar.Next();
        if (i % 3 == 0) { // odd texts as well, without the batch's own separators
            for (std::string* t : {&in.frequency, &in.length}) {
                if (i % 2 == 0) {
                    *t = texts.Next();
                }
                std::erase_if(*t, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
            }
        }
        if (in.line != 0 && in.line != 1) {
            in.line = -1; // pelk-cli takes the form's 0, 1 and -1 only
        }
        std::erase(in.frequency, '\0');
        std::erase(in.length, '\0');
        rows.push_back(in);
    }
    char path[] = "/tmp/pelk_audit_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(path, std::ios::binary);
        for (const Inputs& in : rows) {
            file << in.frequency << '\t' << in.length << '\t' << in.line << '\n';
        }
    }
    const std::string output = RunCli({"--batch", path});
    std::remove(path);
    std::istringstream lines(output);
    Differences diff("pelk-cli --batch");
    std::string line;
    for (const Inputs& in : rows) {
        if (!std::getline(lines, line)) {
            diff.Add("output ends early");
            break;
        }
        const std::string expected = LibraryLine(in);
        if (line != expected) {
            diff.Add("(" + Quote(in.frequency) + ", " + Quote(in.length) + ", " +
                     std::to_string(in.line) + "): cli " + Quote(line) + ", library " +
                     Quote(expected));
        }
    }
    diff.Check(rows.size());
}

// The texts a batch row cannot hold (tabs, line ends, carriage returns) on the command line.
TEST(AuditCli, CommandLineTextsWithWhiteSpace) {
    const Inputs cases[] = {
        {"\t7.15", "135", 0},   {"\n7.15", "135", 0}, {"\r7.15\r", "135", 0},
        {"7.15", "\t135\t", 0}, {"7.15", "135\n", 0}, {"7.15", "\n135", 0},
        {"\v7.15", "135\r", 1}, {"7.15\n", "135", 1}, {"7.15", " \t135.5 \t", 0},
        {"-7.15", "135", 0},    {"7.15", "-135", 0},  {"\f3.5", "60", 0},
    };
    Differences diff("pelk-cli");
    for (const Inputs& in : cases) {
        std::string line = RunCli({"--", in.frequency, in.length, std::to_string(in.line)});
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        const std::string expected = LibraryLine(in);
        if (line != (expected.starts_with("error: ") ? "" : expected)) {
            diff.Add("(" + Quote(in.frequency) + ", " + Quote(in.length) + "): cli " + Quote(line) +
                     ", library " + Quote(expected));
        }
    }
    diff.Check(std::size(cases));
}

} // namespace
} // namespace pelk
