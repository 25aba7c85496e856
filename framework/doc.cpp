// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/doc.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include <unistd.h>

#include "framework/doctempl.h"
#include "framework/fileops.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/msgbox.h"
#include "framework/restypes.h"
#include "framework/view.h"
#include "framework/winapp.h"

namespace {
// Tells the user about a failed Open or Save: the message of the failure's row, its "%1"
// replaced by the file's full path as plain text, with the exclamation-mark icon.
void ReportFileError(unsigned nMessageId, const std::string& path) {
    std::string_view message;
    if (!afx::AfxLoadString(nMessageId, message)) {
        message = "%1";
    }
    AfxMessageBox(afx::AfxFormatMessage(message, path), MB_OK | MB_ICONEXCLAMATION);
}
} // namespace

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(CDocument, ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(CDocument, ID_FILE_SAVE, OnFileSave)
ON_COMMAND(CDocument, ID_FILE_SAVE_AS, OnFileSaveAs)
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

void CDocument::SetPathName(const std::string& path, bool bAddToMRU) {
    m_strPathName = afx::AfxFullPath(path);
    SetTitle(afx::AfxUpperCase(afx::AfxFileTitle(m_strPathName)));
    CWinApp* pApp = AfxGetApp();
    if (bAddToMRU && pApp != nullptr) {
        pApp->AddToRecentFileList(m_strPathName);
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

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const std::string& path) {
    const bool bWasModified = IsModified();
    SetModifiedFlag(false);
    CWaitCursor wait;
    // Opening, loading and closing: the stored form is empty, so the file is closed again
    // before the document loads, and loading reads nothing from it.
    const afx::FileResult result = afx::AfxOpenForLoad(path);
    if (!result) {
        SetModifiedFlag(bWasModified);
        wait.Restore();
        ReportFileError(result.nMessageId, path);
        return false;
    }
    bool bLoaded = false;
    try {
        DeleteContents();
        SetModifiedFlag(true);
        CArchive ar(-1, CArchive::Mode::Load);
        Serialize(ar);
        bLoaded = true;
    } catch (...) {
        // Reported below; whatever the document holds now is not the file's.
    }
    SetModifiedFlag(false);
    if (!bLoaded) {
        // The old contents are gone and the new ones incomplete: the document is made new.
        if (m_pDocTemplate != nullptr) {
            m_pDocTemplate->SetDefaultTitle(this);
        }
        OnNewDocument();
        wait.Restore();
        ReportFileError(AFX_IDP_FAILED_TO_OPEN_DOC, path);
        return false;
    }
    return true;
}

CDocument::SaveResult CDocument::OnSaveDocument(const std::string& path, bool& bCreatedOrEmptied,
                                                std::optional<afx::FileId> replaceAgreed) {
    bCreatedOrEmptied = false;
    CWaitCursor wait;
    afx::FileResult result;
    if (const afx::FileState state = afx::AfxFileState(path); state.bExists && !state.bWritable) {
        // A read-only file is refused and stays whole, also for an account (root) that the
        // system would let write it.
        result = {AFX_IDP_FILE_ACCESS_DENIED_WRITE, EACCES};
    } else {
        result = afx::AfxCreateForSave(path, bCreatedOrEmptied, replaceAgreed);
    }
    if (result.bHoldsData) {
        wait.Restore();
        return SaveResult::FileHoldsData;
    }
    if (result) {
        // The file is created or emptied and closed again: the stored form is empty, and
        // storing writes nothing.
        try {
            CArchive ar(-1, CArchive::Mode::Store);
            Serialize(ar);
        } catch (...) {
            result = {AFX_IDP_FAILED_TO_SAVE_DOC, 0};
        }
    }
    wait.Restore();
    if (!result) {
        ReportFileError(result.nMessageId, path);
        return SaveResult::Failed;
    }
    SetModifiedFlag(false);
    return SaveResult::Stored;
}

bool CDocument::DoFileSave() {
    if (!m_strPathName.empty()) {
        const afx::FileState state = afx::AfxFileState(m_strPathName);
        if (state.bExists && state.bWritable && !state.bHoldsData) {
            return DoSave(m_strPathName);
        }
    }
    // A new document, a file that has gone or become read-only, or one that holds data
    // which storing the empty document would wipe out: the user chooses in Save As.
    return DoSave(std::string());
}

bool CDocument::DoSave(const std::string& path, bool bReplace) {
    std::string newName = path;
    std::string initialName = m_strPathName;
    if (initialName.empty()) {
        const std::string extension = m_pDocTemplate != nullptr
                                          ? m_pDocTemplate->GetDocString(CDocTemplate::filterExt)
                                          : std::string();
        initialName = afx::AfxSaveAsInitialName(m_strTitle, extension);
    }
    for (;;) {
        bool bChosen = false;
        std::optional<afx::FileId> replaceAgreed;
        if (newName.empty()) {
            newName = initialName;
            // No extension is added to the name the user gives.
            afx::AfxClearReplaceAgreement();
            if (!AfxPromptFileName(newName, AFX_IDS_SAVEFILE, false) || newName.empty()) {
                return false;
            }
            bChosen = true;
            replaceAgreed = afx::AfxTakeReplaceAgreement(newName);
        }
        newName = afx::AfxFullPath(newName);
        bool bCreatedOrEmptied = false;
        switch (OnSaveDocument(newName, bCreatedOrEmptied, replaceAgreed)) {
        case SaveResult::Stored:
            if (bReplace) {
                SetPathName(newName);
            }
            return true;
        case SaveResult::FileHoldsData:
            // Data came into the file since it was looked at (or another file took its
            // name): as for any file that holds data, the user chooses in Save As.
            initialName = newName;
            newName.clear();
            continue;
        case SaveResult::Failed:
            break;
        }
        // A file this save brought into being or emptied for a name the dialog gave holds
        // nothing of anybody's; it goes again (a failure to remove it changes nothing).
        if (bChosen && bCreatedOrEmptied) {
            ::unlink(newName.c_str());
        }
        return false;
    }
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

void CDocument::OnFileClose() {
    if (SaveModified()) {
        OnCloseDocument(); // the document may be gone now
    }
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    DoSave(std::string());
}
