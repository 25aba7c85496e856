// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text that pelk-cli and the page both say about their inputs, in one place. The first
// three are the form's own messages, word for word.

#include <string_view>

namespace pelk::report {

inline constexpr std::string_view kPleaseEnterNumber = "Please enter a number.";
inline constexpr std::string_view kPleaseEnterFrequency = "Please enter a frequency.";
inline constexpr std::string_view kOutOfRange = "The frequency or length is out of range.";

inline constexpr std::string_view kBadLine = "the line is ladder, twinlead, 0, 1 or -1";
inline constexpr std::string_view kBadFormat = "the format is text, csv or json";

// Batch rows.
inline constexpr std::string_view kBadRow =
    "A row is a frequency, a length and a line, separated by tabs.";
inline constexpr std::string_view kBadRowLine = "The line is ladder, twinlead, 0, 1 or -1.";
inline constexpr std::string_view kLongRow = "The row is longer than 65536 bytes.";

// The lenient frequency scan dropped text after the number.
inline constexpr std::string_view kIgnored = "ignored";
inline constexpr std::string_view kDecimalPoint = "a decimal point is needed";

inline constexpr std::string_view kCannotWrite = "cannot write the output";
inline constexpr std::string_view kCannotRead = "cannot read the rows";

} // namespace pelk::report
