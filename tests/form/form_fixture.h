// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A calculator form in a plain top-level window, with the program's form template and the
// strings the form shows, and message boxes recorded instead of shown. Used by the form's
// tests, its benchmark and the hand-held host.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <string>
#include <vector>

#include "form/pelkview.h"
#include "framework/ids.h"
#include "framework/keys.h"
#include "framework/msgbox.h"
#include "framework/restypes.h"
#include "framework/wnd.h"
#include "res/resource.h"
#include "res/templates.h"

namespace pelk::test {

inline constexpr afx::StringEntry kFormStrings[] = {
    {IDS_ENTER_FREQUENCY, "Please enter a frequency."},
    {IDS_OUT_OF_RANGE, "The frequency or length is out of range."},
    {AFX_IDS_APP_TITLE, "Pelk Windows Application"},
    {AFX_IDP_INTERNAL_FAILURE, "Internal application error."},
    {AFX_IDP_PARSE_REAL, "Please enter a number."},
};

inline const afx::ResourceSet& FormResources() {
    static const afx::DialogTemplate dialogs[] = {pelk::res::kPelkFormTemplate};
    static const afx::ResourceSet set{kFormStrings, dialogs, {}, {}};
    return set;
}

struct ShownBox {
    std::string text;
    unsigned nType;
};

// The form view as the main window's only pane: it fills the host's client area.
class FormHost {
public:
    explicit FormHost(int width = 600, int height = 300) {
        afx::AfxSetResources(&FormResources());
        afx::AfxInstallKeyFilter();
        m_previousProc = AfxSetMessageBoxProc(
            [this](std::string_view text, unsigned nType, unsigned /*nIDHelp*/) {
                boxes.push_back({std::string(text), nType});
                return IDOK;
            });
        auto* pWidget = new QWidget;
        pWidget->setWindowTitle(QStringLiteral("Pelk"));
        m_host.Attach(pWidget);
        view = new CPelkView;
        view->Create(&m_host, AFX_IDW_PANE_FIRST);
        auto* pLayout = new QVBoxLayout(pWidget);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->addWidget(view->GetSafeWidget());
        pWidget->resize(width, height);
        pWidget->show();
        pWidget->activateWindow();
        if (!QTest::qWaitForWindowActive(pWidget)) {
            qWarning("the test window did not become active");
        }
        view->OnInitialUpdate();
    }
    FormHost(const FormHost&) = delete;
    FormHost& operator=(const FormHost&) = delete;
    ~FormHost() {
        // The host window takes the view with it (the view deletes itself).
        m_host.DestroyWindow();
        AfxSetMessageBoxProc(m_previousProc);
    }

    QWidget* Window() const { return m_host.GetSafeWidget(); }
    QAbstractScrollArea* ScrollArea() const {
        return qobject_cast<QAbstractScrollArea*>(view->GetSafeWidget());
    }
    QWidget* Item(unsigned nID) const { return view->GetDlgItem(nID); }
    QLineEdit* Edit(unsigned nID) const { return qobject_cast<QLineEdit*>(Item(nID)); }
    QLineEdit* Frequency() const { return Edit(IDC_FREQUENCY); }
    QLineEdit* Length() const { return Edit(IDC_LENGTH); }
    QLineEdit* Result() const { return Edit(IDC_IMAX_POINTS); }
    QPushButton* Compute() const { return qobject_cast<QPushButton*>(Item(IDOK)); }
    QRadioButton* Ladder() const { return qobject_cast<QRadioButton*>(Item(IDC_LADDER_LINE)); }
    QRadioButton* Twinlead() const { return qobject_cast<QRadioButton*>(Item(IDC_TWINLEAD)); }

    CPelkView* view = nullptr;
    std::vector<ShownBox> boxes;

private:
    CWnd m_host;
    AfxMessageBoxProc m_previousProc;
};

} // namespace pelk::test
