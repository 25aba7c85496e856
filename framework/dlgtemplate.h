// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Building windows from dialog templates (framework/restypes.h).
//
// A template's positions are dialog units of its font: a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its character height. The
// controls are created in template order, which is also the order of the tab stops and of
// the groups; each carries its id, its style and an accessible name (the template's, or its
// text), so screen readers and tests find it.
//
// The dialog keyboard (AfxIsDialogMessage) works on those marks: Tab and Shift+Tab go to the
// next or previous tab stop in creation order, Enter is the command of the focused push
// button or else of the default button, Esc is command 2.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/restypes.h"
#include "framework/wnd.h"

class QFont;
class QRect;
class QWidget;

namespace afx {

// Pixels per 4 horizontal and per 8 vertical dialog units.
struct DialogBaseUnits {
    int cx = 0;
    int cy = 0;
};

// The font a template names, as this system has it. "MS Sans Serif" is a Windows font; it is
// replaced by the first installed family that keeps its proportions (see dlgtemplate.cpp).
QFont AfxTemplateFont(const DialogTemplate& tmpl);
// The family that stands in for a template font name on this system.
std::string AfxSubstituteFamily(std::string_view fontName);

DialogBaseUnits AfxGetDialogBaseUnits(const QFont& font);
// A rectangle in dialog units as pixels.
QRect AfxMapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy);

// Creates the template's controls as children of pParent (whose font becomes the template
// font) and sizes pParent to the template. Button clicks and edit changes are not connected
// here: the owner of the window does that (AfxConnectDialogControls). Returns the controls in
// creation order.
std::vector<QWidget*> AfxCreateDialogControls(QWidget* pParent, const DialogTemplate& tmpl);
// Wires the controls of pParent to pWnd, the form or dialog that owns them: every change of
// an edit field's text (typed or written) arrives as the control's EN_CHANGE, every click of
// a button as its command, unless pWnd is exchanging data (it is then the lockout window).
void AfxConnectDialogControls(CWnd* pWnd, QWidget* pParent);

// The controls of a window built from a template, in creation order, those inside its group
// boxes included.
std::vector<QWidget*> AfxGetDialogControls(const QWidget* pParent);
// The window whose template made the control: its parent, or the parent of the group box
// that holds it.
QWidget* AfxGetControlWindow(const QWidget* pControl);
// The style bits (WS_GROUP, WS_TABSTOP, ...) a control was created with.
std::uint32_t AfxGetControlStyle(const QWidget* pControl);
// Whether the control begins a group: it has WS_GROUP or is the first control.
bool AfxIsGroupStart(const QWidget* pControl);

// The next (or previous) tab stop after pFrom in creation order, wrapping around; visible and
// enabled controls only. With pFrom outside the window, the first (or last) tab stop.
QWidget* AfxNextTabStop(const QWidget* pParent, const QWidget* pFrom, bool bPrevious);
// Moves the focus to a control; an edit field gets all its text selected.
void AfxGotoDlgCtrl(QWidget* pControl);

// Dialog keyboard handling for the controls of pParent, on behalf of pWnd (which receives
// commands 1 and 2 and the default button's command through OnCommand). Returns true when the
// key was a dialog key and has been acted on.
bool AfxIsDialogMessage(CWnd* pWnd, QWidget* pParent, const AfxKeyMsg& msg);

} // namespace afx
