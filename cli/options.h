#pragma once
// The command line of pelk-cli's own modes. Every value is kept as typed: the modes check
// it, so that each bad input gets one line naming it and the program's own reason.

#include "cli/output.h"

#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace pelk::cli::core {

struct Options {
    std::string frequency; // FREQUENCY LENGTH [LINE], as positional arguments
    std::string length;
    std::string line;
    std::string batchFile;          // --batch [FILE]; standard input when empty or "-"
    std::string bands;              // --bands LENGTH
    std::vector<std::string> sweep; // --sweep FROM:TO:STEP LENGTH
    std::string lineOption;         // --line
    std::string format;             // --format
    bool explain = false;

    // Filled by AddOptions, to tell what was given.
    const CLI::Option* frequencyOption = nullptr;
    const CLI::Option* lengthOption = nullptr;
    const CLI::Option* lineArgument = nullptr;
    const CLI::Option* batchOption = nullptr;
    const CLI::Option* bandsOption = nullptr;
    const CLI::Option* sweepOption = nullptr;
    const CLI::Option* lineOptionGiven = nullptr;
    const CLI::Option* formatOption = nullptr;
};

// The program's name, description, version and its own options. Another mode adds its
// options to the same app after this call.
void AddOptions(CLI::App& app, Options& options);

// After a successful parse: runs the mode the options choose and gives the exit code.
int RunModes(const Options& options);

// The line from LINE or --line (ladder when neither is given), and the output format. Each
// reports a bad value on standard error and returns false.
bool ReadLine(const Options& options, calc::LineType& line);
bool ReadFormat(const Options& options, OutputFormat& format);

} // namespace pelk::cli::core
