// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cmdline.h"

#include <string_view>

#include "res/version.h"

namespace pelk::app {

namespace {
// Answers the two informational options on a given stream and tells the caller whether to exit or
// go on. The text here is printed whole for the help option.
constexpr std::string_view kHelp =
    "Usage: pelk [--help | --version]\n"
    "Shows where the current maxima lie along the open-wire feed line of a centre-fed\n"
    "dipole: type the frequency and the dipole's length, choose the feed line and Compute.\n"
    "Every other argument is ignored.\n"
    "\n"
    "  -h, --help  show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "pelk-cli gives the same figures from the command line. See pelk(1) and pelk-cli(1).\n";
} // namespace

// The first option recognised decides, so "x --version --help" prints the version. Arguments are
// matched whole, and a null entry ends the search.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out) {
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out << kHelp;
            // Flushing here brings out a failed write, which gives exit code 1.
            return out.flush() ? 0 : 1;
        }
        if (arg == "--version") {
            out << "pelk " << pelk::res::kReleaseVersion << '\n';
            return out.flush() ? 0 : 1;
        }
    }
    return std::nullopt;
}

} // namespace pelk::app
