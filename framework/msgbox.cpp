// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <string>
#include <utility>

#include "framework/dialog.h"
#include "framework/qtext.h"
#include "framework/restypes.h"
#include "framework/winapp.h"

namespace {
AfxMessageBoxProc& CurrentProc() {
    static AfxMessageBoxProc proc;
    return proc;
}

// The box before there is an application: the caption is the application title from the string
// table, or the program's name; the owner is the window that has the user's attention.
unsigned PlainMessageBox(std::string_view text, unsigned nType) {
    std::string_view title;
    std::string caption;
    if (afx::AfxLoadString(AFX_IDS_APP_TITLE, title)) {
        caption = std::string(title);
    } else {
        caption = QCoreApplication::applicationName().toStdString();
    }
    QWidget* pOwner = QApplication::activeModalWidget();
    if (pOwner == nullptr) {
        pOwner = QApplication::activeWindow();
    }
    return AfxShowMessageBox(text, nType, caption, pOwner);
}

QMessageBox::Icon IconFor(unsigned nType) {
    switch (nType & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        break;
    }
    // No icon asked for: the button set chooses one.
    switch (nType & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL:
        return QMessageBox::Warning;
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    unsigned result;
};

std::vector<ButtonSpec> ButtonsFor(unsigned nType) {
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT},
                {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}
} // namespace

unsigned AfxMessageBox(std::string_view text, unsigned nType, unsigned nIDHelp) {
    // A copy: the operation may replace itself while its box is open.
    const AfxMessageBoxProc proc = CurrentProc();
    if (proc) {
        return proc(text, nType, nIDHelp);
    }
    if (CWinApp* pApp = AfxGetApp()) {
        return pApp->DoMessageBox(text, nType, nIDHelp);
    }
    return PlainMessageBox(text, nType);
}

unsigned AfxMessageBox(unsigned nIDPrompt, unsigned nType, unsigned nIDHelp) {
    std::string_view text;
    if (!afx::AfxLoadString(nIDPrompt, text)) {
        text = {};
    }
    if (nIDHelp == ~0u) {
        nIDHelp = nIDPrompt;
    }
    return AfxMessageBox(text, nType, nIDHelp);
}

AfxMessageBoxProc AfxSetMessageBoxProc(AfxMessageBoxProc proc) {
    return std::exchange(CurrentProc(), std::move(proc));
}

unsigned AfxShowMessageBox(std::string_view text, unsigned nType, std::string_view caption,
                           QWidget* pOwner) {
    QMessageBox box(pOwner);
    box.setWindowTitle(afx::ToQString(caption));
    box.setText(afx::ToQString(text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(IconFor(nType));
    const std::vector<ButtonSpec> buttons = ButtonsFor(nType);
    for (const ButtonSpec& entry : buttons) {
        box.addButton(entry.button);
    }
    box.setDefaultButton(buttons.front().button);

    // The dialog colours reach the box's texts, icon and buttons; the box's own background
    // keeps the system colour.
    for (QLabel* pLabel : box.findChildren<QLabel*>()) {
        AfxApplyDialogColors(pLabel);
    }
    for (QPushButton* pButton : box.findChildren<QPushButton*>()) {
        AfxApplyDialogColors(pButton);
    }

    box.exec();
    QAbstractButton* pClicked = box.clickedButton();
    for (const ButtonSpec& entry : buttons) {
        if (pClicked != nullptr && pClicked == box.button(entry.button)) {
            return entry.result;
        }
    }
    // Closed without a button: a box with a Cancel button says Cancel, one with OK alone OK.
    for (const ButtonSpec& entry : buttons) {
        if (entry.result == IDCANCEL) {
            return IDCANCEL;
        }
    }
    return buttons.front().result;
}
