#include "framework/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <memory>

#include "framework/ddx.h"
#include "framework/dlgtemplate.h"
#include "framework/restypes.h"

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

// The modal window of a CDialog. Closing it (Esc, the close box) and accepting it are the
// dialog's commands 2 and 1, so that they go through its message table.
class AfxDialogWidget : public QDialog {
public:
    AfxDialogWidget(CDialog* pDialog, QWidget* pParent) : QDialog(pParent), m_pDialog(pDialog) {}

    void EndWith(int nResult) { QDialog::done(nResult); }

    void accept() override { m_pDialog->OnCommand(IDOK, CN_COMMAND); }
    void reject() override { m_pDialog->OnCommand(IDCANCEL, CN_COMMAND); }

private:
    CDialog* m_pDialog;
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
    QWidget* pOwner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeWidget() : nullptr;
    if (pOwner == nullptr) {
        pOwner = QApplication::activeWindow();
    }
    auto pBox = std::make_unique<AfxDialogWidget>(this, pOwner);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if ((pTemplate->style & afx::WS_SYSMENU) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    pBox->setWindowFlags(flags);
    pBox->setWindowTitle(QString::fromUtf8(pTemplate->caption.data(),
                                           static_cast<qsizetype>(pTemplate->caption.size())));
    Attach(pBox.get());
    afx::AfxCreateDialogControls(pBox.get(), *pTemplate);
    pBox->setFixedSize(pBox->size());
    AfxApplyDialogColors(pBox.get());

    // The template's position is counted from the top left of the owner's client area.
    if (pOwner != nullptr) {
        const afx::DialogBaseUnits units = afx::AfxGetDialogBaseUnits(pBox->font());
        const QRect place = afx::AfxMapDialogRect(units, pTemplate->x, pTemplate->y, 0, 0);
        pBox->move(pOwner->mapToGlobal(place.topLeft()));
    }

    for (QWidget* pControl : afx::AfxGetDialogControls(pBox.get())) {
        const unsigned nID = AfxGetDlgCtrlID(pControl);
        if (auto* pEdit = qobject_cast<QLineEdit*>(pControl)) {
            QObject::connect(pEdit, &QLineEdit::textChanged, pBox.get(), [this, nID] {
                if (AfxGetNotifyLockout() != this) {
                    OnCommand(nID, EN_CHANGE);
                }
            });
        } else if (auto* pButton = qobject_cast<QAbstractButton*>(pControl)) {
            QObject::connect(pButton, &QAbstractButton::clicked, pBox.get(), [this, nID] {
                if (AfxGetNotifyLockout() != this) {
                    OnCommand(nID, CN_COMMAND);
                }
            });
        }
    }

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
    return m_pWidget != nullptr && afx::AfxIsDialogMessage(this, m_pWidget, msg);
}
