// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ddx.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include <exception>
#include <stdexcept>

#include "framework/dlgtemplate.h"
#include "framework/msgbox.h"
#include "framework/qtext.h"

namespace {
// Moves values between a window's members and its Qt controls, in the direction m_bSaveAndValidate
// gives. CWnd::UpdateData marks the window in g_pLockout, runs the virtual DoDataExchange and
// turns its outcome into a bool. The DDX_ functions get their control through RequireCtrl, which
// also records it for Fail. A rejection travels as an exception, so members taken in before it
// keep their new values.
CWnd* g_pLockout = nullptr;

// Puts the lockout mark back when the exchange ends, whichever way it ends.
class LockoutScope {
public:
    // The previous window is kept because exchanges can nest: an inner one hands the mark back to
    // the outer window instead of clearing it.
    explicit LockoutScope(CWnd* pWnd) : m_pPrevious(AfxSetNotifyLockout(pWnd)) {}
    LockoutScope(const LockoutScope&) = delete;
    LockoutScope& operator=(const LockoutScope&) = delete;
    ~LockoutScope() { AfxSetNotifyLockout(m_pPrevious); }

private:
    CWnd* m_pPrevious;
};

QWidget* RequireCtrl(CDataExchange* pDX, unsigned nIDC, bool bEdit) {
    QWidget* pControl = bEdit ? pDX->PrepareEditCtrl(nIDC) : pDX->PrepareCtrl(nIDC);
    if (pControl == nullptr) {
        // A table naming a control the window does not have is a fault of the program; it
        // ends the exchange with the internal-failure message rather than going on blind.
        throw std::logic_error("data exchange with a missing control");
    }
    return pControl;
}

// Sets a radio button's state even where its exclusive group would refuse to clear the
// selected button.
void SetRadioCheck(QAbstractButton* pButton, bool bCheck) {
    if (pButton->isChecked() == bCheck) {
        return;
    }
    QButtonGroup* pGroup = pButton->group();
    const bool bExclusive = pGroup != nullptr && pGroup->exclusive();
    const bool bAutoExclusive = pButton->autoExclusive();
    // Qt refuses to uncheck the selected button of an exclusive group or of auto-exclusive
    // siblings. Both rules are lifted for the clearing and restored after it; checking a button
    // needs neither step.
    if (!bCheck) {
        if (bExclusive) {
            pGroup->setExclusive(false);
        }
        pButton->setAutoExclusive(false);
    }
    pButton->setChecked(bCheck);
    if (!bCheck) {
        pButton->setAutoExclusive(bAutoExclusive);
        if (bExclusive) {
            pGroup->setExclusive(true);
        }
    }
}
} // namespace

CWnd* AfxGetNotifyLockout() {
    return g_pLockout;
}

CWnd* AfxSetNotifyLockout(CWnd* pWnd) {
    CWnd* pPrevious = g_pLockout;
    g_pLockout = pWnd;
    return pPrevious;
}

void CWnd::DoDataExchange(CDataExchange* /*pDX*/) {}

bool CWnd::UpdateData(bool bSaveAndValidate) {
    LockoutScope lockout(this);
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
        return true;
    } catch (const AfxExchangeStopped&) {
        // The rejecting exchange has shown its message and placed the focus.
        return false;
    } catch (const std::exception&) {
        // The lockout object lives outside the try block, so the mark still stands while this
        // message is shown.
        AfxMessageBox(AFX_IDP_INTERNAL_FAILURE, MB_ICONHAND);
        return false;
    }
}

QWidget* CDataExchange::PrepareCtrl(unsigned nIDC) {
    QWidget* pControl = m_pDlgWnd != nullptr ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    m_pLastControl = pControl;
    m_bEditLastControl = false;
    return pControl;
}

QWidget* CDataExchange::PrepareEditCtrl(unsigned nIDC) {
    QWidget* pControl = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which resets the flag.
    m_bEditLastControl = true;
    return pControl;
}

void CDataExchange::Fail() {
    // An outward run is stopped without moving the focus.
    if (m_bSaveAndValidate && m_pLastControl != nullptr) {
        m_pLastControl->setFocus(Qt::OtherFocusReason);
        if (auto* pEdit = qobject_cast<QLineEdit*>(m_pLastControl);
            pEdit != nullptr && m_bEditLastControl) {
            pEdit->selectAll();
        }
    }
    throw AfxExchangeStopped{};
}

void AfxSetWindowTextIfChanged(QWidget* pControl, std::string_view text) {
    const QString newText = afx::ToQString(text);
    // The length is tested first, so a long text is written without reading the control.
    if (newText.size() < 64 && QString::fromStdString(AfxGetWidgetText(pControl)) == newText) {
        return;
    }
    AfxSetWidgetText(pControl, text);
}

void DDX_Text(CDataExchange* pDX, unsigned nIDC, std::string& value) {
    QWidget* pControl = RequireCtrl(pDX, nIDC, true);
    if (pDX->m_bSaveAndValidate) {
        value = AfxGetWidgetText(pControl);
    } else {
        AfxSetWindowTextIfChanged(pControl, value);
    }
}

void DDX_TextFloat(CDataExchange* pDX, unsigned nIDC, float& value, AfxParseFloatProc parse,
                   AfxFormatFloatProc format, unsigned nIDPrompt) {
    QWidget* pControl = RequireCtrl(pDX, nIDC, true);
    if (pDX->m_bSaveAndValidate) {
        // parse works on a copy, so whatever it leaves there on a rejection never reaches value.
        // Fail throws, which keeps the assignment below for accepted texts.
        float parsed = value;
        if (!parse(AfxGetWidgetText(pControl), parsed)) {
            AfxMessageBox(nIDPrompt);
            pDX->Fail();
        }
        value = parsed;
    } else {
        AfxSetWindowTextIfChanged(pControl, format(value));
    }
}

void DDX_Radio(CDataExchange* pDX, unsigned nIDC, int& value) {
    QWidget* pFirst = RequireCtrl(pDX, nIDC, false);
    if (pDX->m_bSaveAndValidate) {
        // Stays -1 when no button of the group is checked.
        value = -1;
    }
    // The group may run on past the group box that holds its first buttons.
    const std::vector<QWidget*> controls =
        afx::AfxGetDialogControls(afx::AfxGetControlWindow(pFirst));
    auto it = std::find(controls.begin(), controls.end(), pFirst);
    int nButton = 0;
    for (; it != controls.end(); ++it) {
        // The first button is exempt, as its own group start would otherwise end the loop at once.
        if (*it != pFirst && afx::AfxIsGroupStart(*it)) {
            break;
        }
        auto* pRadio = qobject_cast<QRadioButton*>(*it);
        if (pRadio == nullptr) {
            continue; // not a radio button: no number
        }
        if (pDX->m_bSaveAndValidate) {
            if (pRadio->isChecked()) {
                value = nButton;
            }
        } else {
            // For the controls radio, label, radio and a value of 1, the label takes no number, so
            // the second radio is number 1 and gets checked while the first is cleared. A value of
            // -1 matches no button and clears them all.
            SetRadioCheck(pRadio, nButton == value);
        }
        ++nButton;
    }
}

void DDX_Radio(CDataExchange* pDX, unsigned nIDC, std::int16_t& value) {
    // An int reference cannot bind to a 16-bit member, so the exchange runs on a wider copy;
    // outward, the copy comes back unchanged.
    int wide = value;
    DDX_Radio(pDX, nIDC, wide);
    value = static_cast<std::int16_t>(wide);
}
