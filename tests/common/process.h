// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a built program as a child process with arguments and standard input, and collects
// what it writes and how it ends; or keeps it running as a co-process that is fed one row at
// a time. A program that cannot be started fails the current test.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pelk::test {

struct ProcessRun {
    int exitCode = -1; // -1 when ended by a signal or never started
    int signal = 0;
    std::string out;
    std::string err;
};

// How the program is started. Standard output goes to a pipe unless `stdoutPath` names a
// file to open for it or `closeStdout` leaves it closed.
struct RunSetup {
    std::string input;
    std::string stdoutPath;
    bool closeStdout = false;
    long memoryCap = 0;    // RLIMIT_AS in bytes, 0 for none
    long fileSizeCap = -1; // RLIMIT_FSIZE in bytes, -1 for none
    bool asNobody = false; // when run as root: as the user nobody, so permissions count
};

// Runs `program`, feeding it its input and draining both of its outputs together, so that no
// pipe fills up.
ProcessRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const RunSetup& setup);
ProcessRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input = "");

// The program as a co-process: rows go in one at a time, answers are read as they come.
class CoProcess {
public:
    CoProcess(const std::string& program, const std::vector<std::string>& args);
    ~CoProcess();
    CoProcess(const CoProcess&) = delete;
    CoProcess& operator=(const CoProcess&) = delete;

    bool Write(const std::string& text);
    // The next line of output without its line feed; nothing when none came within the time.
    std::optional<std::string> ReadLine(int timeoutMs = 10000);
    // Closes its input and waits for its exit code.
    int Finish();

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

} // namespace pelk::test
