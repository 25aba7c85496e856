// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialog boxes built from templates (framework/restypes.h).
//
// A CDialog is a modal box: DoModal builds the window from the template, runs OnInitDialog
// (an outward exchange), and runs its own loop until EndDialog. Its table answers command 1
// with OnOK (an inward exchange, then the box ends with IDOK) and command 2 with OnCancel;
// Enter is the default button's command and Esc is command 2, as in a form, and the window's
// close request (its Close, Alt+F4) is command 2 as well. Dialog boxes are painted in the
// dialog colours set with AfxSetDialogBkColor: the box, its static texts, buttons and group
// boxes get the background colour and the text colour; edit fields and scroll bars keep the
// system's colours.
//
// The box's owner is the parent given, or else the main window's most recently active pop-up
// (AfxGetSafeOwner); the owner takes no input while the box is open. The template's x and y
// place the box's top left counted from the top left of the owner's client area (for a main
// window, the area below its menu bar), in the owner's screen coordinates, so the box opens
// in the same place next to its owner whatever the window manager would choose; it is moved
// only as far as needed to stay on the screen. The box has a fixed size.

#include <cstdint>

#include "framework/runtime.h"
#include "framework/wnd.h"

struct AfxRgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const AfxRgb&, const AfxRgb&) = default;
};

// The dialog colours: background, then text. Until they are set, dialog boxes keep the
// system's colours.
void AfxSetDialogBkColor(int r = 192, int g = 192, int b = 192, int tr = 0, int tg = 0, int tb = 0);
// Whether dialog colours have been set, and which.
bool AfxGetDialogColors(AfxRgb& background, AfxRgb& text);
// Paints a widget (a dialog box, or the texts and buttons of a message box) in the dialog
// colours, if they are set.
void AfxApplyDialogColors(QWidget* pWidget);

// The top-level window that owns a box: pParent's window when a parent is given, else the
// main window's most recently active pop-up (a box the main window owns), else the main
// window, else the active window. nullptr when there is none of them.
QWidget* AfxGetSafeOwner(QWidget* pParent);
// The top-level window the user is working with: the main window pMain's most recently
// active pop-up (a box it owns, directly or through other boxes), or pMain itself; nullptr
// without a main window.
QWidget* AfxGetLastActivePopup(QWidget* pMain);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(unsigned nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Shows the box modally over its owner (AfxGetSafeOwner) and returns the result given to
    // EndDialog, or -1 when the template is missing.
    virtual int DoModal();
    void EndDialog(int nResult);

    // The box exists and its controls too: shows the members (an outward exchange). Returns
    // true to let the framework give the focus to the first tab stop.
    virtual bool OnInitDialog();
    // Command 1: takes the members in, and ends the box with IDOK when they are valid.
    virtual void OnOK();
    // Command 2: ends the box with IDCANCEL.
    virtual void OnCancel();

    // The dialog keyboard for the box's controls, and Alt+F4 as the box's close request.
    bool PreTranslateMessage(AfxKeyMsg& msg) override;

    unsigned GetTemplateId() const { return m_nIDTemplate; }

protected:
    unsigned m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    friend class AfxDialogWidget;
    int m_nModalResult = -1;

    DECLARE_MESSAGE_MAP()
};
