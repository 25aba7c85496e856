// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables of res/ that only Resources() gathers: each lives in a file of its own
// (strings.cpp, menu.cpp) and is handed over as a span.

#include <span>

#include "framework/restypes.h"

namespace pelk::res {

extern const std::span<const afx::StringEntry> kStringTable; // res/strings.cpp
extern const afx::MenuTemplate kMainMenu;                    // IDR_MAINFRAME, res/menu.cpp
extern const afx::AccelTable kMainAccel;                     // IDR_MAINFRAME, res/menu.cpp

} // namespace pelk::res
