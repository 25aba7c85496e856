// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/pelkview.h"

#include "calc/calc.h"
#include "framework/ddx.h"
#include "framework/msgbox.h"
#include "res/resource.h"

namespace calc = pelk::calc;

IMPLEMENT_DYNCREATE(CPelkView, CFormView)

BEGIN_MESSAGE_MAP(CPelkView, CFormView)
ON_EN_CHANGE(CPelkView, IDC_FREQUENCY, OnChangeFrequency)
ON_EN_CHANGE(CPelkView, IDC_LENGTH, OnChangeLength)
ON_COMMAND(CPelkView, IDOK, OnCompute)
ON_COMMAND(CPelkView, ID_FILE_COMPUTE, OnFileCompute)
END_MESSAGE_MAP()

CPelkView::CPelkView() : CFormView(IDD_PELK_FORM) {}

CPelkView::~CPelkView() = default;

void CPelkView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FREQUENCY, m_strFrequency);
    // The length check: a rejected text shows "Please enter a number." and stops the
    // exchange here, so the result line and the line type are not read.
    DDX_TextFloat(pDX, IDC_LENGTH, m_fLength, &calc::ParseLength, &calc::FormatLength);
    DDX_Text(pDX, IDC_IMAX_POINTS, m_strImaxPoints);
    DDX_Radio(pDX, IDC_LADDER_LINE, m_nLineType);
}

// Every keystroke runs the whole inward exchange, the length check included: while the length
// field holds a rejected text, each change of the frequency shows the message again. The
// result of the exchange is ignored, as the frequency was read before the length.
void CPelkView::OnChangeFrequency() {
    UpdateData(true);
    calc::ScanFrequency(m_strFrequency, m_fFrequency);
}

// After a rejected text this copies the last accepted length. Only here does the working
// length change: Compute's write-back of a shortened length (six digits) leaves the length
// as typed in use until the field changes again.
void CPelkView::OnChangeLength() {
    UpdateData(true);
    m_fLengthFeet = m_fLength;
}

void CPelkView::OnCompute() {
    UpdateData(true);
    calc::Working working;
    switch (calc::Compute(m_fFrequency, m_fLengthFeet, m_nLineType, working)) {
    case calc::Outcome::Ok:
        m_fWavelengths = working.wavelengths;
        m_fLineConstant = working.lineConstant;
        m_fLoopFraction = working.loopFraction;
        m_fImax = working.imax;
        m_nImaxIndex = working.imaxIndex;
        m_szImaxLine = calc::FormatImaxLine(m_fImax);
        m_strImaxPoints = m_szImaxLine;
        break;
    case calc::Outcome::NoFrequency:
        // Inputs without a result are refused; the old result must not stand beside them.
        AfxMessageBox(IDS_ENTER_FREQUENCY);
        m_strImaxPoints.clear();
        break;
    case calc::Outcome::OutOfRange:
        AfxMessageBox(IDS_OUT_OF_RANGE);
        m_strImaxPoints.clear();
        break;
    }
    UpdateData(false);
}

void CPelkView::OnFileCompute() {
    OnCompute();
}
