// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Data exchange between a window's members and its controls.
//
// UpdateData (CWnd) builds a CDataExchange for one direction and calls DoDataExchange, which
// is a list of DDX_ calls, one per control. Inward, a DDX_ function that rejects its control's
// content shows the message, and Fail() puts the focus on the control (selecting all of an
// edit field's text) and stops the run: the later exchanges do not happen. While a window is
// exchanging, it is the notification lockout window: its controls' notifications (text
// changes caused by the exchange itself, among others) are dropped.

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/ids.h"
#include "framework/wnd.h"

class QWidget;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, bool bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control about to be exchanged; remembered so that Fail() knows where to put the
    // focus. Returns nullptr when the window has no control of that id.
    QWidget* PrepareCtrl(unsigned nIDC);
    QWidget* PrepareEditCtrl(unsigned nIDC);

    // Stops the exchange after a rejection: focus to the last prepared control (all text of
    // an edit field selected), then the run ends with UpdateData returning false.
    [[noreturn]] void Fail();

    bool m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

private:
    QWidget* m_pLastControl = nullptr;
    bool m_bEditLastControl = false;
};

// Thrown by CDataExchange::Fail and caught by UpdateData; nothing else sees it.
struct AfxExchangeStopped {};

// The whole text of a control. Outward the text is written by the rule of
// AfxSetWindowTextIfChanged.
void DDX_Text(CDataExchange* pDX, unsigned nIDC, std::string& value);

// A number in an edit field through the program's own text forms. Inward, parse decides
// whether the text is accepted; a rejected text shows the string nIDPrompt and fails the
// exchange, leaving value as it was. Outward, the value is written in the form format gives.
using AfxParseFloatProc = bool (*)(std::string_view text, float& value);
using AfxFormatFloatProc = std::string (*)(float value);
void DDX_TextFloat(CDataExchange* pDX, unsigned nIDC, float& value, AfxParseFloatProc parse,
                   AfxFormatFloatProc format, unsigned nIDPrompt = AFX_IDP_PARSE_REAL);

// The radio group that begins at nIDC, up to the next control that begins a group. Radio
// buttons are numbered from 0 in creation order; other controls of the group are passed over.
// Inward: -1, then the number of each selected button in turn (the last one wins). Outward:
// each button is selected exactly when its number equals value.
void DDX_Radio(CDataExchange* pDX, unsigned nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, unsigned nIDC, std::int16_t& value);

// The outward rule for texts: a text shorter than 64 characters is written only when it
// differs from the control's text, so an unchanged field keeps its caret and selection; a
// longer text is always written.
void AfxSetWindowTextIfChanged(QWidget* pControl, std::string_view text);

// The window whose control notifications are dropped at the moment (one at a time), or
// nullptr.
CWnd* AfxGetNotifyLockout();
CWnd* AfxSetNotifyLockout(CWnd* pWnd); // returns the previous one
