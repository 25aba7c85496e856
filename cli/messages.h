// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text pelk-cli says about its inputs, in one place. The first three are the form's own
// messages, word for word.

#include <string_view>

namespace pelk::cli {

inline constexpr std::string_view kPleaseEnterNumber = "Please enter a number.";
inline constexpr std::string_view kPleaseEnterFrequency = "Please enter a frequency.";
inline constexpr std::string_view kOutOfRange = "The frequency or length is out of range.";

inline constexpr std::string_view kBadLine = "the line is ladder, twinlead, 0, 1 or -1";
inline constexpr std::string_view kBadBandMapLine =
    "the line is ladder, twinlead, 0, 1, -1, wireman-551, wireman-552, wireman-553, "
    "wireman-554 or open-wire";
inline constexpr std::string_view kBadRegion = "the region is 1, 2 or 3";
inline constexpr std::string_view kBadFormat = "the format is text, csv or json";
inline constexpr std::string_view kLineTwice = "give the line once";
// The tail of every refusal of a mixed or stray command line.
inline constexpr std::string_view kOneMode =
    "give one mode (FREQUENCY LENGTH, --batch, --bands, --sweep or --feedline) with its own "
    "options";
inline constexpr std::string_view kNothingToDo =
    "nothing to do: give FREQUENCY LENGTH, --batch, --bands, --sweep or --feedline";
inline constexpr std::string_view kNeedsLength = "FREQUENCY needs a LENGTH after it";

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
inline constexpr std::string_view kOutOfMemory = "pelk-cli: out of memory\n";

} // namespace pelk::cli
