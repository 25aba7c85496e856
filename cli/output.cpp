/*
 * Puts a report together as one string before a single write to standard error, and sends results
 * to standard output, where a failed write is itself reported through Refuse.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace pelk::cli::core {

int UsageError(std::string_view message) {
    std::string line = "pelk-cli: ";
    line += message;
    line += " (see pelk-cli --help)\n";
    std::fputs(line.c_str(), stderr);
    return kExitUsage;
}

int Refuse(std::string_view what, std::string_view reason) {
    std::string line = "pelk-cli: ";
    line += what;
    line += ": ";
    line += reason;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    return kExitRefused;
}

bool WriteOut(std::string_view text) {
    // Buffered text may meet a full disk only at the flush, so success is claimed only after both
    // calls.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        Refuse("cannot write the output", std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace pelk::cli::core
