#include "framework/doc.h"

#include <algorithm>

#include "framework/doctempl.h"
#include "framework/frame.h"
#include "framework/view.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(CDocument, ID_FILE_SAVE, OnFileSave)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views that outlive their document (none should) must not call back into it.
    for (CView* pView : m_viewList) {
        pView->m_pDocument = nullptr;
    }
    m_viewList.clear();
    if (m_pDocTemplate != nullptr) {
        m_pDocTemplate->RemoveDocument(this);
    }
}

void CDocument::SetTitle(std::string_view title) {
    m_strTitle = title;
    // Every frame that shows the document follows at once, if it is on the screen; a hidden
    // frame composes its title when it is shown.
    std::vector<CFrameWnd*> frames;
    for (CView* pView : m_viewList) {
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr && std::find(frames.begin(), frames.end(), pFrame) == frames.end()) {
            frames.push_back(pFrame);
        }
    }
    for (CFrameWnd* pFrame : frames) {
        if (pFrame->IsWindowVisible()) {
            pFrame->OnUpdateFrameTitle(true);
        }
    }
}

void CDocument::AddView(CView* pView) {
    if (pView == nullptr ||
        std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) {
        return;
    }
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end()) {
        return;
    }
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    // A document whose last view has gone (its frame was destroyed) closes, unless it is
    // being closed or made right now.
    if (m_viewList.empty() && m_bAutoDelete) {
        OnCloseDocument();
    }
}

void CDocument::UpdateAllViews(CView* pSender, long lHint, void* pHint) {
    const std::vector<CView*> views = m_viewList; // a view may go while it updates
    for (CView* pView : views) {
        if (pView != pSender) {
            pView->OnUpdate(pSender, lHint, pHint);
        }
    }
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

void CDocument::DeleteContents() {}

void CDocument::Serialize(CArchive& /*ar*/) {}

bool CDocument::CanCloseFrame(CFrameWnd* pFrame) {
    // Only the document's last frame asks: closing another one loses nothing.
    for (CView* pView : m_viewList) {
        CFrameWnd* pOther = pView->GetParentFrame();
        if (pOther != nullptr && pOther != pFrame) {
            return true;
        }
    }
    return SaveModified();
}

bool CDocument::SaveModified() {
    // The framework's documents have nothing unsaved to ask about: a document is marked
    // modified only for the moment of loading it, so a frame or the program may always close
    // and New or Open may always replace it, without a question.
    return true;
}

void CDocument::OnCloseDocument() {
    // Closing the frames destroys the views, which leave the list one by one; the document
    // must not delete itself while that happens.
    const bool bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = false;
    while (!m_viewList.empty()) {
        CView* pView = m_viewList.front();
        if (CFrameWnd* pFrame = pView->GetParentFrame()) {
            pFrame->DestroyWindow();
        } else {
            pView->DestroyWindow();
        }
        // A view that is still listed (it had no window to destroy) is let go here.
        if (!m_viewList.empty() && m_viewList.front() == pView) {
            RemoveView(pView);
        }
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete) {
        delete this;
    }
}

bool CDocument::OnCmdMsg(unsigned nID, unsigned nCode, void* pExtra,
                         AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return true;
    }
    return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileSave() {
    // Save is the file commands' work; until they are built the command is handled here and
    // does nothing, so that Ctrl+S reaches the document as it will then.
}
