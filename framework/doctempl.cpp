// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/doctempl.h"

#include "framework/doc.h"
#include "framework/fileops.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/msgbox.h"
#include "framework/restypes.h"
#include "framework/view.h"
#include "framework/winapp.h"

// ---------------------------------------------------------------------------------------
// CDocTemplate

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocTemplate, CCmdTarget)
END_MESSAGE_MAP()

CDocTemplate::CDocTemplate(unsigned nIDResource, const CRuntimeClass* pDocClass,
                           const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {
    std::string_view docString;
    if (!afx::AfxLoadString(nIDResource, docString)) {
        return;
    }
    // Seven fields separated by '\n'; missing ones at the end stay empty, and text after a
    // seventh '\n' belongs to no field.
    std::size_t nField = 0;
    while (nField < m_docStrings.size()) {
        const std::size_t nEnd = docString.find('\n');
        m_docStrings[nField++] = std::string(docString.substr(0, nEnd));
        if (nEnd == std::string_view::npos) {
            break;
        }
        docString.remove_prefix(nEnd + 1);
    }
}

CDocTemplate::~CDocTemplate() = default;

std::string CDocTemplate::GetDocString(DocStringIndex index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_docStrings.size()) {
        return {};
    }
    return m_docStrings[static_cast<std::size_t>(index)];
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
    CCmdTarget* pObject = m_pDocClass != nullptr ? m_pDocClass->CreateObject() : nullptr;
    auto* pDoc = dynamic_cast<CDocument*>(pObject);
    if (pDoc == nullptr) {
        delete pObject;
        return nullptr;
    }
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc) {
    CCmdTarget* pObject = m_pFrameClass != nullptr ? m_pFrameClass->CreateObject() : nullptr;
    auto* pFrame = dynamic_cast<CFrameWnd*>(pObject);
    if (pFrame == nullptr) {
        delete pObject;
        return nullptr;
    }
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = nullptr;
    if (!pFrame->LoadFrame(m_nIDResource, &context)) {
        // LoadFrame leaves no window behind, so the object is ours to delete.
        delete pFrame;
        return nullptr;
    }
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, bool bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDoc) {
    std::string title = GetDocString(docName);
    if (title.empty()) {
        std::string_view untitled;
        if (afx::AfxLoadString(AFX_IDS_UNTITLED, untitled)) {
            title = untitled;
        }
    }
    pDoc->SetTitle(title);
}

// ---------------------------------------------------------------------------------------
// CSingleDocTemplate

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(unsigned nIDResource, const CRuntimeClass* pDocClass,
                                       const CRuntimeClass* pFrameClass,
                                       const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pOnlyDoc == nullptr) {
        return;
    }
    // Normally the document was closed at exit; one still here goes with its template.
    CDocument* pDoc = m_pOnlyDoc;
    pDoc->m_bAutoDelete = true;
    pDoc->OnCloseDocument();
    if (m_pOnlyDoc == pDoc) {
        m_pOnlyDoc = nullptr;
    }
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc) {
        m_pOnlyDoc = nullptr;
    }
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* pszPathName, bool bMakeVisible) {
    CDocument* pDocument = nullptr;
    CFrameWnd* pFrame = nullptr;
    bool bCreated = false;

    if (m_pOnlyDoc != nullptr) {
        // The one document is reused, with its frame.
        pDocument = m_pOnlyDoc;
        if (!pDocument->SaveModified()) {
            return nullptr;
        }
        for (CView* pView : pDocument->GetViews()) {
            if ((pFrame = pView->GetParentFrame()) != nullptr) {
                break;
            }
        }
    } else {
        pDocument = CreateNewDocument();
        bCreated = true;
    }
    if (pDocument == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }

    if (pFrame == nullptr) {
        // While the frame is made, a failure must not take the document with it.
        const bool bAutoDelete = pDocument->m_bAutoDelete;
        pDocument->m_bAutoDelete = false;
        pFrame = CreateNewFrame(pDocument);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (pFrame == nullptr) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            if (bCreated) {
                delete pDocument;
            }
            return nullptr;
        }
    }

    if (pszPathName == nullptr) {
        // New: the title first (the frame follows at once), then the document's own step.
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument()) {
            // The document has told the user what failed; a frame made for it goes, and the
            // document with it.
            if (bCreated) {
                pFrame->DestroyWindow();
            }
            return nullptr;
        }
    } else {
        // Open: the document loads from the file and, once that worked, takes it as its own.
        // A failure has been shown; the document is as the loading step left it, and the
        // form is not shown again.
        const std::string path = afx::AfxFullPath(pszPathName);
        if (!pDocument->OnOpenDocument(path)) {
            if (bCreated) {
                pFrame->DestroyWindow();
            }
            return nullptr;
        }
        pDocument->SetPathName(path);
    }

    CWinApp* pApp = AfxGetApp();
    if (bCreated && pApp != nullptr && pApp->m_pMainWnd == nullptr) {
        pApp->m_pMainWnd = pFrame;
    }
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

void CSingleDocTemplate::CloseAllDocuments(bool /*bEndSession*/) {
    if (m_pOnlyDoc != nullptr) {
        m_pOnlyDoc->OnCloseDocument();
    }
}

bool CSingleDocTemplate::SaveAllModified() {
    return m_pOnlyDoc == nullptr || m_pOnlyDoc->SaveModified();
}
