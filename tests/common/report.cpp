// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/report.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace pelk::test {

// Turns text into printable ASCII and gathers the cases that differ. Differences::Add counts each
// one and stores the line of the first 25, so m_first stays bounded. Note or Check then prints
// that store, and Check alone fails the test.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    // The limit applies to the escaped form, the count to the original bytes: 30 NULs escape to
    // 121 characters with the opening quote and end in "...(30 chars)".
    if (out.size() > 90) {
        out = out.substr(0, 60) + "...(" + std::to_string(text.size()) + " chars)";
    }
    return out + "\"";
}

void Differences::Add(const std::string& line) {
    if (m_count < 25) {
        m_first += "  " + line + "\n";
    }
    ++m_count;
}

void Differences::Note(std::size_t cases) const {
    if (m_count > 0) {
        std::printf("note: %s: %zu of %zu cases differ; the first:\n%s", m_what.c_str(), m_count,
                    cases, m_first.c_str());
    }
}

void Differences::Check(std::size_t cases) const {
    EXPECT_EQ(m_count, 0u) << m_what << ": " << m_count << " of " << cases
                           << " cases differ; the first:\n"
                           << m_first;
}

} // namespace pelk::test
