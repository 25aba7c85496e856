// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/aboutdlg.h"

#include "res/resource.h"

// No entries of its own: OK (1) and Cancel (2) are the dialog's.
BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

// The base destroys the window if one is still attached.
CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}
