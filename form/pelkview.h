// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator form: the view that holds every value of a calculation.
//
// What the user typed and chose is exchanged with five controls (DoDataExchange). Each change
// of an input field pulls all four exchanged values in and refreshes one working value
// (m_fFrequency, m_fLengthFeet); Compute pulls them again, runs the calculation on the working
// values, and writes everything back, the result line included.

#include <array>
#include <cstdint>
#include <string>

#include "framework/runtime.h"
#include "framework/view.h"

class CPelkView : public CFormView {
    DECLARE_DYNCREATE(CPelkView)
public:
    CPelkView();
    ~CPelkView() override;

    // Frequency, length, result line, then the feed-line radio group.
    void DoDataExchange(CDataExchange* pDX) override;

    // The exchanged values.
    std::string m_strFrequency;   // IDC_FREQUENCY, in MHz, as typed
    float m_fLength = 0.0f;       // IDC_LENGTH, in feet: the last accepted length text
    std::string m_strImaxPoints;  // IDC_IMAX_POINTS, the result line
    std::int16_t m_nLineType = 0; // 0 ladder line, 1 twinlead, -1 none selected
    // The working values that the change handlers keep and the calculation reads.
    float m_fFrequency = 0.0f;  // scanned from the frequency text at its last change
    float m_fLengthFeet = 0.0f; // m_fLength as it was right after the last length change
    // The calculation's values, rewritten by every Compute that has a result.
    float m_fWavelengths = 0.0f;
    float m_fLineConstant = 0.0f;
    float m_fLoopFraction = 0.0f;
    std::array<float, 8> m_fImax{};
    std::string m_szImaxLine; // held whole, however long
    std::int16_t m_nImaxIndex = 0;

protected:
    void OnChangeFrequency();
    void OnChangeLength();
    void OnCompute();
    void OnFileCompute();

    DECLARE_MESSAGE_MAP()
};
