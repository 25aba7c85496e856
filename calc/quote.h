// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A user's text inside a message. Every room that shows a typed text back quotes it this one
// way: the band map's reasons, pelk-cli's messages and the page's.

#include <string>
#include <string_view>

namespace pelk::calc {

// A user's text for a message: in double quotes, with control characters, quotes and
// backslashes shown as \xNN, so nothing a terminal would act on gets through.
std::string Quote(std::string_view text);

} // namespace pelk::calc
