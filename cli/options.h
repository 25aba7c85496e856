// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of pelk-cli: every option declared once, in the group of the mode it
// belongs to, and the one check of which mode was asked for. CLI11 refuses options of two
// modes together (excludes) and band-map options without --feedline (needs); ChooseMode
// settles what CLI11 cannot say: which of the words outside the options are the mode's
// inputs. A mode's inputs (the FILE of --batch, the FROM:TO:STEP LENGTH of --sweep, ...) may
// stand anywhere after it, other options between them; -- ends the options. An option that
// takes one value may be repeated: the last one wins.

#include "calc/calc.h"
#include "report/writers.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace pelk::bandmap {
struct LinePreset;
} // namespace pelk::bandmap

namespace pelk::cli {

struct Options {
    std::vector<std::string> words; // every word outside the options
    std::string bands;              // --bands LENGTH, or LIST with --feedline
    // A mode's inputs, taken from `words` by ChooseMode.
    std::string batchFile;                        // --batch [FILE]: "-" for standard input
    std::vector<std::string> sweep;               // --sweep FROM:TO:STEP LENGTH
    std::pair<std::string, std::string> feedline; // --feedline RUN LENGTH
    std::string line;                             // --line
    std::string format;                           // --format
    std::string margin;                           // --margin
    std::string range;                            // --range
    std::string svg;                              // --svg
    std::string region;                           // --region
    std::string velocityFactor;                   // --vf
    std::string lineConstant;                     // --line-constant
    std::string tolerance;                        // --vf-tolerance
    std::string model;                            // --model
    std::string height;                           // --height
    std::string ground;                           // --ground
    std::string wire;                             // --wire
    std::string apex;                             // --apex
    std::string z0;                               // --z0
    std::string loss;                             // --loss
    std::string tunerRange;                       // --tuner-range
    bool explain = false;
    bool suggest = false;
    bool metres = false;
    bool batchMode = false;
    bool sweepMode = false;
    bool feedlineMode = false;
    std::string completion; // --completion SHELL

    // Filled by AddOptions, to tell what was given.
    const CLI::Option* batchOption = nullptr;
    const CLI::Option* bandsOption = nullptr;
    const CLI::Option* sweepOption = nullptr;
    const CLI::Option* feedlineOption = nullptr;
    const CLI::Option* lineOption = nullptr;
    const CLI::Option* formatOption = nullptr;
    const CLI::Option* svgOption = nullptr;
    const CLI::Option* regionOption = nullptr;
    const CLI::Option* velocityFactorOption = nullptr;
    const CLI::Option* lineConstantOption = nullptr;
    const CLI::Option* toleranceOption = nullptr;
    const CLI::Option* marginOption = nullptr;
    const CLI::Option* rangeOption = nullptr;
    const CLI::Option* modelOption = nullptr;
    // The antenna's and the line's figures for --model nec, in one list.
    std::vector<const CLI::Option*> antennaOptions;
};

// Whether the option was given on the command line (an empty value counts as given).
bool Given(const CLI::Option* option);

// The program's name, description, version, help and every option.
void AddOptions(CLI::App& app, Options& options);

// Parses argv[1..argc) into `options` (AddOptions first). False when the program ends here:
// after the help or the version was written, or a command line that cannot be understood
// was reported in the program's own words; `exitCode` says how it ends.
bool ParseCommandLine(CLI::App& app, Options& options, int argc, const char* const* argv,
                      int& exitCode);

enum class Mode : std::uint8_t { Single, Explain, Batch, Bands, Sweep, BandMap };

// What a mode gets from the command line once it has been checked.
struct Chosen {
    Mode mode = Mode::Single;
    calc::LineType line = calc::kLadderLine;
    bool lineGiven = false;
    // With --feedline: the line named by LINE or --line (a preset), nullptr when none was.
    const bandmap::LinePreset* linePreset = nullptr;
    report::OutputFormat format = report::OutputFormat::Text;
    // --model nec: the maxima from the antenna model (the band map's default).
    bool nec = false;
};

// After a successful parse: the mode, its inputs taken from the words into `options`, or a
// usage error already reported (exit code in `exitCode`).
bool ChooseMode(Options& options, Chosen& chosen, int& exitCode);

// Runs the chosen mode and gives the exit code.
int RunMode(const Options& options, const Chosen& chosen);

// The help text, wrapped to 80 columns.
std::string HelpText(const CLI::App& app);

// The completion script of `shell` (bash, zsh or fish) for every option of `app`; "" for
// another shell.
std::string CompletionScript(const CLI::App& app, std::string_view shell);

} // namespace pelk::cli
