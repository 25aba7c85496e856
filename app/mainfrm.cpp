// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainfrm.h"

// Lets the main window be made by class, adding no behaviour.
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;
