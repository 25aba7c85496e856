// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: Help > About Pelk... shows it modally over the main window. It is built from
// template IDD_ABOUTBOX (res/about_template.cpp): the icon control, the title line, the
// notice lines and OK. It keeps no data; OK closes it with IDOK, Esc and the window's Close
// (its system menu, Alt+F4) with IDCANCEL, through the dialog's own table.

#include "framework/dialog.h"

class CAboutDlg : public CDialog {
public:
    // Template IDD_ABOUTBOX, no parent: the owner is the main window's last active pop-up.
    CAboutDlg();
    ~CAboutDlg() override;

protected:
    // Nothing to exchange.
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};
