// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pelk, the program: its application object.
//
// The program is three layers. calc/ computes the current maxima and their text forms; form/
// holds the calculator form (CPelkView), the whole content of the main window; this room
// holds the application shell: the application object, the main window (CMainFrame) and the
// document (CPelkDoc), which holds nothing. All three derive from the framework in
// framework/, which brings the single-document model on Qt Widgets with it: the template of
// resource IDR_MAINFRAME makes document, main window and form by class at start-up, and
// every command of the menu and the key table travels from the main window along form view,
// document, template, main window and application until a message table handles it.

#include "framework/winapp.h"

class CPelkApp : public CWinApp {
public:
    CPelkApp();

    // Dialog colours, settings, the document template, the first (untitled) document.
    bool InitInstance() override;

    // Help > About Pelk...
    void OnAppAbout();

protected:
    DECLARE_MESSAGE_MAP()
};

// The one application object, made during static initialisation.
extern CPelkApp theApp;
