// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator form in a window of its own, for trying it by hand before the main window
// exists: the program's own resources, real message boxes and the dialog keyboard. Not
// installed. With --grab FILE it writes a picture of the window to FILE and quits; with
// --grab FILE --computed, after computing the README's example.

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

#include "form/pelkview.h"
#include "framework/dialog.h"
#include "framework/ids.h"
#include "framework/keys.h"
#include "framework/restypes.h"
#include "res/resource.h"
#include "res/templates.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelk"));
    afx::AfxSetResources(&pelk::res::Resources());
    afx::AfxInstallKeyFilter();
    AfxSetDialogBkColor(192, 192, 192, 0, 0, 0);

    CWnd host;
    auto* pWindow = new QWidget;
    pWindow->setWindowTitle(QStringLiteral("Pelk Windows Application - Pelk"));
    host.Attach(pWindow);
    auto* pView = new CPelkView;
    if (!pView->Create(&host, AFX_IDW_PANE_FIRST)) {
        return 1;
    }
    auto* pLayout = new QVBoxLayout(pWindow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(pView->GetSafeWidget());
    pView->OnInitialUpdate();
    pWindow->resize(pView->GetTotalSize().cx + 2, pView->GetTotalSize().cy + 2);
    pWindow->show();
    pView->GetSafeWidget()->setFocus();

    if (argc == 4 && std::strcmp(argv[3], "--computed") == 0) {
        // The 40 m doublet of the README, computed, for a picture with a result.
        pView->GetDlgItem(IDC_FREQUENCY)->setFocus();
        AfxSetWidgetText(pView->GetDlgItem(IDC_FREQUENCY), "7.15");
        AfxSetWidgetText(pView->GetDlgItem(IDC_LENGTH), "135");
        pView->OnCommand(IDOK, CN_COMMAND);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--grab") == 0) {
        const QString file = QString::fromLocal8Bit(argv[2]);
        QTimer::singleShot(300, pWindow, [pWindow, file] {
            pWindow->grab().save(file);
            QApplication::quit();
        });
    }
    const int code = QApplication::exec();
    host.DestroyWindow();
    return code;
}
