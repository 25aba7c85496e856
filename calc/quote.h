// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A user's text inside a message. Every room that shows a typed text back quotes it this one
// way: the band map's reasons, pelk-cli's messages and the page's.

#include <cstddef>
#include <string>
#include <string_view>

namespace pelk::calc {

// How much of a user's text a message shows, in bytes of the text.
inline constexpr std::size_t kMostQuotedBytes = 200;

// A user's text for a message: in double quotes, with every byte a terminal could act on or
// that is not UTF-8 shown as \xNN: control characters (C0, DEL and the C1 controls U+0080 to
// U+009F, written in UTF-8 as two bytes), double quotes, backslashes and every byte of an
// invalid or overlong sequence. A text longer than kMostQuotedBytes is cut there, at a
// character's start, and its length said: "7.15aaa"... (100000 bytes).
std::string Quote(std::string_view text);

} // namespace pelk::calc
