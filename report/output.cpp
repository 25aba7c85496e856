// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/output.h"

#include "calc/quote.h"
#include "report/messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace pelk::report {
namespace {

// Joins the three parts into one string first, so that a message goes to stderr in a single fwrite
// call; the usage, refusal and note functions below all end here.
void Line(std::string_view a, std::string_view b, std::string_view c) {
    std::string line = "pelk-cli: ";
    line += a;
    line += b;
    line += c;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

int UsageError(std::string_view message) {
    Line(message, " (see pelk-cli --help)", "");
    return kExitUsage;
}

int Refuse(std::string_view what, std::string_view reason) {
    Line(what, ": ", reason);
    return kExitRefused;
}

void Note(std::string_view what, std::string_view reason) {
    Line(what, ": ", reason);
}

bool WriteOut(std::string_view text) {
    // A failing stdio call need not set errno, so a value left by an earlier call could otherwise
    // be reported as the reason.
    errno = 0;
    // A full count may only mean that the text reached the stdio buffer; the flush brings out a
    // late error such as a full disk.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        Refuse(kCannotWrite, errno != 0 ? std::strerror(errno) : "write failed");
        return false;
    }
    return true;
}

int WriteOutAndExit(std::string_view text) {
    return WriteOut(text) ? kExitOk : kExitRefused;
}

int BadValue(std::string_view what, std::string_view text, std::string_view reason) {
    // Holds only the middle of the message, since UsageError adds the prefix, the help hint and
    // the line feed.
    std::string message(what);
    message += ' ';
    message += calc::Quote(text);
    message += ": ";
    message += reason;
    return UsageError(message);
}

} // namespace pelk::report
