// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys: Qt key events as classic virtual-key messages, key-table matching, and the one
// application-wide event filter that sees raw keys.
//
// The filter offers each key message, before the widget that has the focus gets it, to the
// program windows from that widget up to its top-level window (CWnd::PreTranslateMessage);
// a window that takes it consumes it, together with its shortcut-override event, so no
// widget's own key handling (QLineEdit's Ctrl+C, for instance) and no Qt shortcut acts on it.
// While a modal dialog, a message box, a file dialog or an open menu has the keyboard, only
// F1 is watched: F1 without Shift, Ctrl or Alt, not auto-repeated, is swallowed and sent as
// command 57669 (ID_HELP) to the main window.

#include <cstdint>

#include "framework/restypes.h"
#include "framework/wnd.h"

class QKeyEvent;

namespace afx {

// The virtual-key code of a Qt key (Qt::Key), 0 when it has none. Keypad keys give the
// codes of the keypad.
std::uint16_t AfxVirtualKeyFromQt(int qtKey, bool bKeypad);
// The virtual-key code of the key at an xkb keycode (an X keycode; the Linux input code + 8)
// as the US layout names the key: letters, digits and the punctuation keys of the main
// block, 0 for every other key. A keyboard whose layout is not Latin (Cyrillic, Greek) hands
// over its own letters; the key's place still says which Latin key it is, as the classic
// virtual keys of such layouts are those of the US keyboard.
std::uint16_t AfxVirtualKeyFromKeycode(std::uint32_t nKeycode);
// FSHIFT, FCONTROL and FALT from Qt's modifier flags; the keypad and other modifiers do not
// count.
std::uint8_t AfxModifiersFromQt(unsigned qtModifiers);
// A key press or release as a key message for the preprocessing; false when the key has no
// virtual-key code (or the event is no key press or release). A key is named by the Latin
// letter its layout gives; a key that the layout names with a letter of its own (Cyrillic,
// Greek), also with a Latin layout beside it, goes by its place on the keyboard, on the
// platforms whose key events carry xkb keycodes (X11, Wayland). So Ctrl+S is Ctrl+S with
// any layout.
bool AfxKeyMessageFromEvent(const QKeyEvent& event, AfxKeyMsg& msg);

// The first entry of the table that the key matches, the classic way: virtual-key entries
// only, and Shift, Ctrl and Alt each exactly as the entry states. nullptr for no match.
const AccelEntry* AfxMatchAccel(const AccelTable& table, std::uint16_t vk, std::uint8_t mods);

// Installs the key preprocessing on the running QApplication (once; later calls do nothing).
void AfxInstallKeyFilter();
// True while a modal window or an open menu has the keyboard.
bool AfxInModalState();

} // namespace afx
