// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line. The window ignores its arguments, Qt's own options included;
// the two that Linux users and packagers expect are answered before anything else starts
// (no window, no display, no settings file): --help (or -h) and --version print a short
// text on standard output.

#include <optional>
#include <ostream>

namespace pelk::app {

// The exit code when an argument was answered (the text is written to out), nothing when the
// program is to start its window.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out);

} // namespace pelk::app
