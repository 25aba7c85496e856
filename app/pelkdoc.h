// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document: it holds nothing (the calculator's values live in the form) and is never
// marked modified, so closing, New and Open never ask a question. Its stored form is empty.

#include "framework/doc.h"
#include "framework/runtime.h"

class CPelkDoc : public CDocument {
    DECLARE_DYNCREATE(CPelkDoc)
public:
    CPelkDoc();
    ~CPelkDoc() override;

    // The framework document's new-document step, whose result it returns.
    bool OnNewDocument() override;
    // Stores nothing and loads nothing.
    void Serialize(CArchive& ar) override;

protected:
    DECLARE_MESSAGE_MAP()
};
