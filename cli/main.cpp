// SPDX-License-Identifier: GPL-3.0-or-later
// pelk-cli: the current-loop calculation of Pelk for scripts, tables, sweeps and the band map.
//
// main parses the command line (cli/options.h), checks which mode it asks for and runs that
// mode (cli/mode_*.cpp). Every mode writes through report/output.h, so that a failed write, a
// refused input and a command line that cannot be understood each end the same way.

#include "cli/messages.h"
#include "cli/options.h"
#include "report/output.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fcntl.h>
#include <new>
#include <string>
#include <unistd.h>

namespace {

// A closed standard stream is held open on /dev/null the wrong way round, so that no file the
// program opens takes its number, and a write to it (or a read) fails and is reported.
void HoldStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) < 0) {
            const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
            if (held >= 0 && held != fd) {
                ::dup2(held, fd);
                ::close(held);
            }
        }
    }
}

int Run(int argc, char** argv) {
    using namespace pelk::cli;
    CLI::App app;
    Options options;
    AddOptions(app, options);
    int exitCode = pelk::report::kExitUsage;
    if (!ParseCommandLine(app, options, argc, argv, exitCode)) {
        return exitCode;
    }
    Chosen chosen;
    if (!ChooseMode(options, chosen, exitCode)) {
        return exitCode;
    }
    return RunMode(options, chosen);
}

} // namespace

int main(int argc, char** argv) {
    HoldStandardStreams();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Said without asking for memory.
        std::fputs(pelk::cli::kOutOfMemory.data(), stderr);
        return pelk::report::kExitRefused;
    }
}
