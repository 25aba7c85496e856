// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built pelk-cli (its path in $PELK_CLI) run by the common process runner.

#include "tests/common/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace pelk::cli::test {

using CliRun = pelk::test::ProcessRun;
using pelk::test::Lines;
using pelk::test::RunSetup;

// Puts the program named by PELK_CLI in front of the common runner and co-process, so that tests
// pass only arguments and input. Without the variable the test is marked failed and the empty path
// keeps anything from being started.
inline std::string CliProgram() {
    const char* program = std::getenv("PELK_CLI");
    if (program == nullptr) {
        ADD_FAILURE() << "PELK_CLI does not name the program";
        return {};
    }
    return program;
}

inline CliRun RunCli(const std::vector<std::string>& args, const RunSetup& setup) {
    return pelk::test::RunProgram(CliProgram(), args, setup);
}
// Covers the plain case, where only the input differs from RunSetup's defaults.
inline CliRun RunCli(const std::vector<std::string>& args, const std::string& input = "") {
    return pelk::test::RunProgram(CliProgram(), args, input);
}

class CoProcess : public pelk::test::CoProcess {
public:
    explicit CoProcess(const std::vector<std::string>& args)
        : pelk::test::CoProcess(CliProgram(), args) {}
};

} // namespace pelk::cli::test
