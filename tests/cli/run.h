#pragma once
// Runs the built pelk-cli (its path in $PELK_CLI) with arguments and standard input, and
// collects what it writes and how it ends.

#include <string>
#include <vector>

namespace pelk::cli::test {

struct CliRun {
    int exitCode = -1; // -1 when killed by a signal
    std::string out;
    std::string err;
};

CliRun RunCli(const std::vector<std::string>& args, const std::string& input = "");

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

} // namespace pelk::cli::test
