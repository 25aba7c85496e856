// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What pelk-cli alone says about its command line; what it shares with the page is in
// report/messages.h.

#include <string_view>

namespace pelk::cli {

inline constexpr std::string_view kBadBandMapLine =
    "the line is ladder, twinlead, 0, 1, -1, wireman-551, wireman-552, wireman-553, "
    "wireman-554 or open-wire";
inline constexpr std::string_view kLineTwice = "give the line once";
// The tail of every refusal of a mixed or stray command line.
inline constexpr std::string_view kOneMode =
    "give one mode (FREQUENCY LENGTH, --batch, --bands, --sweep or --feedline) with its own "
    "options";
inline constexpr std::string_view kNothingToDo =
    "nothing to do: give FREQUENCY LENGTH, --batch, --bands, --sweep or --feedline";
inline constexpr std::string_view kNeedsLength = "FREQUENCY needs a LENGTH after it";

inline constexpr std::string_view kOutOfMemory = "pelk-cli: out of memory\n";

} // namespace pelk::cli
