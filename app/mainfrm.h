// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the framework's frame as it is, with no tool bar, status bar or splitter,
// so that menu prompts appear nowhere. The template makes it by class.

#include "framework/frame.h"
#include "framework/runtime.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

protected:
    DECLARE_MESSAGE_MAP()
};
