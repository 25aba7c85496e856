// SPDX-License-Identifier: GPL-3.0-or-later
// Template of the About box (IDD_ABOUTBOX): positions and sizes in dialog units of its
// 8-point font. The box is placed at its x, y from the main window's client area.

#include "framework/ids.h"
#include "res/resource.h"
#include "res/templates.h"

namespace pelk::res {
namespace {

using namespace afx;

constexpr std::uint32_t kText = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;

// Creation order is the tab order; the OK button is the only tab stop, so it has the focus
// when the box opens. The icon control asks for icon 2, which the program does not have: it
// stays empty, and its accessible name says what it is rather than "2". A line of width w
// holds about w / 4 average characters.
constexpr DialogItem kAboutItems[] = {
    {ControlKind::Icon, kNone, "2", 11, 17, 18, 20, WS_CHILD | WS_VISIBLE | SS_ICON,
     "Program icon"},
    {ControlKind::Static, kNone, "Pelk - Ver 1.0", 37, 4, 119, 8, kText},
    {ControlKind::Static, kNone, "Current maxima on", 57, 14, 73, 8, kText},
    {ControlKind::DefPushButton, IDOK, "OK", 176, 6, 32, 14,
     WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP},
    {ControlKind::Static, kNone, "open-wire feeders", 49, 24, 74, 8, kText},
    {ControlKind::Static, kNone, "Copyright 2026", 51, 33, 67, 9, kText},
    {ControlKind::Static, kNone, "the Pelk developers", 45, 43, 89, 8, kText},
};

} // namespace

const afx::DialogTemplate kAboutTemplate{
    IDD_ABOUTBOX,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    "About Pelk",
    "MS Sans Serif",
    8,
    34,
    22,
    217,
    55,
    kAboutItems,
};

} // namespace pelk::res
