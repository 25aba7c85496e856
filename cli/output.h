#pragma once
// What pelk-cli writes: its output formats, its exit codes and its one-line error reports.

#include "calc/calc.h"

#include <cstdint>
#include <string_view>

namespace pelk::cli::core {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1; // an input refused, or a file that failed
inline constexpr int kExitUsage = 2;   // a command line that cannot be understood

enum class OutputFormat : std::uint8_t { Text, Csv, Json };

// How the rows of a table are written.
struct Table {
    calc::LineType line = calc::kLadderLine;
    OutputFormat format = OutputFormat::Text;
};

// "pelk-cli: MESSAGE (see pelk-cli --help)" on standard error; returns kExitUsage.
int UsageError(std::string_view message);
// "pelk-cli: WHAT: REASON" on standard error; returns kExitRefused.
int Refuse(std::string_view what, std::string_view reason);
// Writes all of `text` to standard output and flushes it; reports a failure on standard error.
bool WriteOut(std::string_view text);

} // namespace pelk::cli::core
