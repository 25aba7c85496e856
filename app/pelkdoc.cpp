// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pelkdoc.h"

// Supplies a document that is made by class, starts as its base does and stores nothing.
IMPLEMENT_DYNCREATE(CPelkDoc, CDocument)

BEGIN_MESSAGE_MAP(CPelkDoc, CDocument)
END_MESSAGE_MAP()

CPelkDoc::CPelkDoc() = default;
CPelkDoc::~CPelkDoc() = default;

bool CPelkDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

void CPelkDoc::Serialize(CArchive& /*ar*/) {}
