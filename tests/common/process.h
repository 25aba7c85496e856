#pragma once
// Runs a built program as a child process: its arguments, what it reads on standard input,
// and what it writes on standard output and standard error, and how it ends.

#include <string>
#include <vector>

namespace pelk::test {

struct ProcessRun {
    int exitCode = -1; // -1 when killed by a signal or never started
    std::string out;
    std::string err;
};

// Runs `program` with `args`, feeding it `input` and draining both of its outputs together,
// so that no pipe fills up. A program that cannot be started fails the current test.
ProcessRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input = "");

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

} // namespace pelk::test
