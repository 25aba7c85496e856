// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pelkapp.h"

#include "app/aboutdlg.h"
#include "app/mainfrm.h"
#include "app/pelkdoc.h"
#include "form/pelkview.h"
#include "framework/doctempl.h"
#include "res/resource.h"

// Searched before the framework application's own table, which answers Exit.
BEGIN_MESSAGE_MAP(CPelkApp, CWinApp)
ON_COMMAND(CPelkApp, ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(CWinApp, ID_FILE_NEW, OnFileNew)
ON_COMMAND(CWinApp, ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

CPelkApp theApp;

// No name of its own: the application title comes from the string table.
CPelkApp::CPelkApp() = default;

bool CPelkApp::InitInstance() {
    // Dialog boxes in light grey with black text.
    SetDialogBkColor(0x00C0C0C0, 0x00000000);
    // The recent-file list and the preview page count.
    LoadStdProfileSettings();
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CPelkDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CPelkView)));
    // The first document, its main window and the form. A failure has been shown, and the
    // loop then ends at once.
    OnFileNew();
    return true;
}

void CPelkApp::OnAppAbout() {
    // A box of its own for each showing; it runs modally over the main window, which takes
    // no input meanwhile. Its result means nothing here.
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
