// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a test shows the cases where two statements of a rule part: every text quoted so that
// tabs, NULs and other bytes show, and the first few differences of many cases printed.

#include <cstddef>
#include <string>
#include <string_view>

namespace pelk::test {

// A text as a C string literal, so that tabs, NULs and other bytes show in a failure; a long
// text is cut, with its length said.
std::string Quote(std::string_view text);

// Collects the cases where two answers part, and prints the first few.
class Differences {
public:
    explicit Differences(std::string what) : m_what(std::move(what)) {}
    void Add(const std::string& line);
    std::size_t Count() const { return m_count; }
    // Prints the differences for the record without failing: cases the program's rules do
    // not settle.
    void Note(std::size_t cases) const;
    // Fails the current test when any difference was seen.
    void Check(std::size_t cases) const;

private:
    std::string m_what;
    std::string m_first;
    std::size_t m_count = 0;
};

} // namespace pelk::test
