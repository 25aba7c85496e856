// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/dialog.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaObject>
#include <QPalette>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <memory>

#include "framework/ddx.h"
#include "framework/dlgtemplate.h"
#include "framework/frame.h"
#include "framework/qtext.h"
#include "framework/restypes.h"
#include "framework/winapp.h"

namespace {
bool g_bColorsSet = false;
AfxRgb g_background;
AfxRgb g_text;

std::uint8_t Channel(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

QColor ToQColor(const AfxRgb& rgb) {
    return {rgb.r, rgb.g, rgb.b};
}

// The top left of a window's client area, in screen coordinates. A main window's menu bar
// lies outside its client area, as the platform's frames have it; a native menu bar (one the
// desktop shows elsewhere) takes no room in the window.
QPoint ClientOrigin(const QWidget* pWindow) {
    int nTop = 0;
    if (auto* pMain = qobject_cast<const QMainWindow*>(pWindow)) {
        QWidget* pBar = pMain->menuWidget();
        auto* pMenuBar = qobject_cast<QMenuBar*>(pBar);
        if (pBar != nullptr && pBar->isVisibleTo(pMain) &&
            (pMenuBar == nullptr || !pMenuBar->isNativeMenuBar())) {
            nTop = pBar->geometry().bottom() + 1;
        }
    }
    return pWindow->mapToGlobal(QPoint(0, nTop));
}

// A box whose frame is placed at pos keeps inside the available part of the screen, where it
// fits: it is moved left or up as far as its right or bottom edge would run over, and never
// above or left of the screen's top left.
QPoint KeepOnScreen(QPoint pos, QSize frameSize, const QScreen* pScreen) {
    if (pScreen == nullptr) {
        return pos;
    }
    const QRect screen = pScreen->availableGeometry();
    pos.setX(
        std::max(std::min(pos.x(), screen.x() + screen.width() - frameSize.width()), screen.x()));
    pos.setY(
        std::max(std::min(pos.y(), screen.y() + screen.height() - frameSize.height()), screen.y()));
    return pos;
}
} // namespace

void AfxSetDialogBkColor(int r, int g, int b, int tr, int tg, int tb) {
    g_background = {Channel(r), Channel(g), Channel(b)};
    g_text = {Channel(tr), Channel(tg), Channel(tb)};
    g_bColorsSet = true;
}

bool AfxGetDialogColors(AfxRgb& background, AfxRgb& text) {
    if (!g_bColorsSet) {
        return false;
    }
    background = g_background;
    text = g_text;
    return true;
}

void AfxApplyDialogColors(QWidget* pWidget) {
    AfxRgb background;
    AfxRgb text;
    if (pWidget == nullptr || !AfxGetDialogColors(background, text)) {
        return;
    }
    // Window and button roles only: edit fields paint with the base and text roles, which
    // keep the system's colours.
    QPalette palette = pWidget->palette();
    palette.setColor(QPalette::Window, ToQColor(background));
    palette.setColor(QPalette::WindowText, ToQColor(text));
    palette.setColor(QPalette::Button, ToQColor(background));
    palette.setColor(QPalette::ButtonText, ToQColor(text));
    pWidget->setPalette(palette);
    if (qobject_cast<QLabel*>(pWidget) != nullptr) {
        pWidget->setAutoFillBackground(true);
    }
}

QWidget* AfxGetSafeOwner(QWidget* pParent) {
    if (pParent != nullptr) {
        return pParent->window();
    }
    CWinApp* pApp = AfxGetApp();
    QWidget* pMain = pApp != nullptr && pApp->m_pMainWnd != nullptr
                         ? pApp->m_pMainWnd->GetSafeWidget()
                         : nullptr;
    if (pMain == nullptr) {
        return QApplication::activeWindow();
    }
    return AfxGetLastActivePopup(pMain);
}

QWidget* AfxGetLastActivePopup(QWidget* pMain) {
    if (pMain == nullptr) {
        return nullptr;
    }
    // A box that the main window owns, directly or through other boxes, and that the user
    // is working with.
    for (QWidget* pCandidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (pCandidate == nullptr || pCandidate == pMain) {
            continue;
        }
        for (QWidget* p = pCandidate->parentWidget(); p != nullptr; p = p->parentWidget()) {
            if (p == pMain) {
                return pCandidate;
            }
        }
    }
    return pMain;
}

// The modal window of a CDialog. Closing it (Esc, the close box) and accepting it are the
// dialog's commands 2 and 1, so that they go through its message table.
class AfxDialogWidget : public QDialog {
public:
    AfxDialogWidget(CDialog* pDialog, QWidget* pParent) : QDialog(pParent), m_pDialog(pDialog) {}

    void EndWith(int nResult) { QDialog::done(nResult); }

    void accept() override { m_pDialog->OnCommand(IDOK, CN_COMMAND); }
    void reject() override { m_pDialog->OnCommand(IDCANCEL, CN_COMMAND); }

    // Places the box's frame at pos, kept on the owner's screen.
    void Place(QPoint pos, const QScreen* pScreen) {
        m_pScreen = pScreen;
        move(KeepOnScreen(pos, frameGeometry().size(), pScreen));
    }

protected:
    void showEvent(QShowEvent* pEvent) override {
        QDialog::showEvent(pEvent);
        // The window's frame is known once it is shown: a box that now runs over the edge
        // of the screen moves in.
        if (m_pScreen != nullptr) {
            const QRect frame = frameGeometry();
            if (const QPoint pos = KeepOnScreen(frame.topLeft(), frame.size(), m_pScreen);
                pos != frame.topLeft()) {
                move(pos);
            }
        }
    }

private:
    CDialog* m_pDialog;
    QPointer<const QScreen> m_pScreen; // where a placed box is kept
};

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(CDialog, IDOK, OnOK)
ON_COMMAND(CDialog, IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(unsigned nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

int CDialog::DoModal() {
    const afx::DialogTemplate* pTemplate = afx::AfxFindDialog(m_nIDTemplate);
    if (pTemplate == nullptr) {
        return -1;
    }
    QWidget* pOwner =
        AfxGetSafeOwner(m_pParentWnd != nullptr ? m_pParentWnd->GetSafeWidget() : nullptr);
    auto pBox = std::make_unique<AfxDialogWidget>(this, pOwner);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if ((pTemplate->style & afx::WS_SYSMENU) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    pBox->setWindowFlags(flags);
    pBox->setWindowTitle(afx::ToQString(pTemplate->caption));
    Attach(pBox.get());
    afx::AfxCreateDialogControls(pBox.get(), *pTemplate);
    pBox->setFixedSize(pBox->size());
    // The box's static texts (icons too), buttons and group boxes take its colours from it.
    AfxApplyDialogColors(pBox.get());

    // The template's position is counted from the top left of the owner's client area. It
    // is set here in screen coordinates, so neither Qt's centring over the parent nor the
    // window manager's placement applies.
    if (pOwner != nullptr) {
        const afx::DialogBaseUnits units = afx::AfxGetDialogBaseUnits(pBox->font());
        const QRect place = afx::AfxMapDialogRect(units, pTemplate->x, pTemplate->y, 0, 0);
        pBox->Place(ClientOrigin(pOwner) + place.topLeft(), pOwner->screen());
    }

    afx::AfxConnectDialogControls(this, pBox.get());

    m_nModalResult = -1;
    if (OnInitDialog()) {
        afx::AfxGotoDlgCtrl(afx::AfxNextTabStop(pBox.get(), nullptr, false));
    }
    pBox->exec();
    Detach();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    if (auto* pBox = dynamic_cast<AfxDialogWidget*>(m_pWidget)) {
        pBox->EndWith(nResult);
    }
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (!UpdateData(true)) {
        return;
    }
    EndDialog(static_cast<int>(IDOK));
}

void CDialog::OnCancel() {
    EndDialog(static_cast<int>(IDCANCEL));
}

bool CDialog::PreTranslateMessage(AfxKeyMsg& msg) {
    if (m_pWidget == nullptr) {
        return false;
    }
    if (msg.vk == afx::VK_F4 && msg.mods == afx::FALT) {
        // Alt+F4 is the box's Close, as the system makes it when no window manager has taken
        // the key first: the close request, once the current event is done, which the box
        // answers with command 2.
        if (msg.kind == AfxKeyMsg::Kind::KeyDown && !msg.bRepeat) {
            QMetaObject::invokeMethod(
                m_pWidget, [pBox = m_pWidget] { pBox->close(); }, Qt::QueuedConnection);
        }
        return true;
    }
    return afx::AfxIsDialogMessage(this, m_pWidget, msg);
}
