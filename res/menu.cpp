// SPDX-License-Identifier: GPL-3.0-or-later
// Menu and key table of IDR_MAINFRAME. The menu is a flat table in reading order: a popup
// opens a level, MF_END on an entry closes the level it is in. None of the menu's commands
// has a key, and none of the keys is on the menu.

#include "framework/ids.h"
#include "res/resource.h"
#include "res/tables.h"

namespace pelk::res {
namespace {

using afx::MF_END;
using afx::MF_POPUP;
using afx::MF_SEPARATOR;

constexpr afx::MenuItem kMenuItems[] = {
    {MF_POPUP, 0, "&File"},          {0, ID_FILE_COMPUTE, "&Compute"},
    {MF_SEPARATOR, 0, ""},           {MF_END, ID_APP_EXIT, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Help"}, {MF_END, ID_APP_ABOUT, "&About Pelk..."},
};

using afx::FALT;
using afx::FCONTROL;
using afx::FLASTENTRY;
using afx::FSHIFT;
using afx::FVIRTKEY;

// Flags as stored: every entry is a virtual key whose modifiers must match exactly, and the
// last one carries FLASTENTRY. The edit keys are here only to be swallowed: nothing handles
// their commands, and a matched key never reaches the focused field.
constexpr afx::AccelEntry kAccelEntries[] = {
    {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
    {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
    {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
    {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
    {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
    {FVIRTKEY | FALT, afx::VK_BACK, ID_EDIT_UNDO},
    {FVIRTKEY | FSHIFT, afx::VK_DELETE, ID_EDIT_CUT},
    {FVIRTKEY | FCONTROL, afx::VK_INSERT, ID_EDIT_COPY},
    {FVIRTKEY | FSHIFT, afx::VK_INSERT, ID_EDIT_PASTE},
    {FVIRTKEY, afx::VK_F6, ID_NEXT_PANE},
    {FVIRTKEY | FSHIFT | FLASTENTRY, afx::VK_F6, ID_PREV_PANE},
};

} // namespace

const afx::MenuTemplate kMainMenu{IDR_MAINFRAME, kMenuItems};
const afx::AccelTable kMainAccel{IDR_MAINFRAME, kAccelEntries};

} // namespace pelk::res
