// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How pelk-cli (and its batch mode on the page's module) ends and what it says on the way: exit
// codes, the one wording of each kind of message on standard error, and writing to standard output
// with every failure reported.

#include <string_view>

namespace pelk::report {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1; // an input refused, a file or the output that failed
inline constexpr int kExitUsage = 2;   // a command line that cannot be understood

// "pelk-cli: MESSAGE (see pelk-cli --help)" on standard error; returns kExitUsage.
int UsageError(std::string_view message);
// "pelk-cli: WHAT: REASON" on standard error; returns kExitRefused.
int Refuse(std::string_view what, std::string_view reason);
// "pelk-cli: WHAT: REASON" on standard error, for a note that changes no exit code.
void Note(std::string_view what, std::string_view reason);
// Writes all of `text` to standard output and flushes it. On failure says "cannot write the
// output: REASON" and returns false.
bool WriteOut(std::string_view text);
// WriteOut, then kExitOk or kExitRefused.
int WriteOutAndExit(std::string_view text);

// A value on the command line that cannot be used: "pelk-cli: WHAT "TEXT": REASON (see
// pelk-cli --help)"; returns kExitUsage.
int BadValue(std::string_view what, std::string_view text, std::string_view reason);

} // namespace pelk::report
