// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Documents: the data a program shows in its views, with a title, a file path and a
// modified flag. A document belongs to its template, knows its views, and comes after the
// active view in the command route: its own tables, then its template's.
//
// The archive a document stores itself to or loads itself from is a storing-or-loading flag
// over an open file; a document that stores nothing never touches it.
//
// The file commands: Open loads the document from a file (OnOpenDocument) and Save stores it
// (OnFileSave, DoSave, OnSaveDocument). Both show every failure to the user themselves, in
// the message of the failure's row with the file's full path in it, and leave the document
// as it was; on success the document takes the file as its own (SetPathName).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/cmdtarget.h"
#include "framework/fileops.h"
#include "framework/runtime.h"

class CDocTemplate;
class CFrameWnd;
class CView;

class CArchive {
public:
    enum class Mode { Store, Load };
    CArchive(int fd, Mode mode) : m_fd(fd), m_mode(mode) {}

    bool IsStoring() const { return m_mode == Mode::Store; }
    bool IsLoading() const { return m_mode == Mode::Load; }
    // The open file (a POSIX descriptor); the archive does not own it. -1 when the document's
    // stored form is empty and no file is held open for it.
    int GetFile() const { return m_fd; }

private:
    int m_fd;
    Mode m_mode;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    // The title follows " - " in the frame's title; setting it updates the frames at once.
    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(std::string_view title);
    // The full path of the document's file; empty for a new document.
    const std::string& GetPathName() const { return m_strPathName; }
    // The document takes the file as its own: the full path of path is stored (its case
    // kept), the title becomes the file's name in upper case (the frames follow at once) and,
    // with bAddToMRU, the path goes first in the application's recent-file list.
    virtual void SetPathName(const std::string& path, bool bAddToMRU = true);

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // Views: the view is taken in when it is made for the document (its GetDocument then
    // answers this document) and let go by the view when it goes.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_viewList; }

    // New: discards the contents, clears the path and the modified flag. Returns true when
    // the document is ready.
    virtual bool OnNewDocument();
    // Open's loading step for a full path: the file is opened for reading (others may read,
    // not write), the contents discarded, the document loaded (Serialize) and the file
    // closed, under the hourglass; the modified flag is set only while loading. A failure is
    // shown and returns false: one before the file was opened leaves the document as it was,
    // one while loading leaves it new. The path is not taken here (SetPathName).
    virtual bool OnOpenDocument(const std::string& path);
    // What Save's storing step came to.
    enum class SaveResult {
        Stored,
        Failed,       // shown to the user
        FileHoldsData // the file holds data nobody agreed to lose: left whole, nothing shown
    };
    // Save's storing step for a full path: the file is created or emptied, the document
    // stored (Serialize) and the file closed, under the hourglass; a file without write
    // permission is refused and left whole, and so is one that holds data unless it is the
    // file replaceAgreed names (the one the user agreed to replace in Save As).
    // bCreatedOrEmptied tells whether this call brought the file into being or emptied it.
    virtual SaveResult OnSaveDocument(const std::string& path, bool& bCreatedOrEmptied,
                                      std::optional<afx::FileId> replaceAgreed = std::nullopt);
    // Save: stores to the document's own file without a dialog when that file exists, may be
    // written and holds no data; otherwise through Save As, whose initial name is then the
    // document's path. A file holding data is so never emptied without the dialog's replace
    // question, also when the data arrives while the file is being opened. Returns true
    // when the document was stored.
    virtual bool DoFileSave();
    // Stores the document to path or, when path is empty, to the file chosen in the Save As
    // dialog (initial name: the document's path, else one made from the title). A file
    // found holding data that the user did not agree to replace sends the Save (again) to
    // the Save As dialog, with that file's path as the initial name. A file the dialog
    // chose and this save created or emptied is removed again when the save fails. With
    // bReplace the document takes the saved file as its own. True when stored.
    virtual bool DoSave(const std::string& path, bool bReplace = true);

    // Discards the document's contents (the default has none to discard).
    virtual void DeleteContents();
    // Stores the document to, or loads it from, the archive.
    virtual void Serialize(CArchive& ar);

    // Whether the frame may close; asks SaveModified when it is the document's last frame.
    virtual bool CanCloseFrame(CFrameWnd* pFrame);
    // Whether the document may be replaced or closed; yes when it is not modified.
    virtual bool SaveModified();
    // Closes the document: destroys its frames (and with them its views), discards its
    // contents and, when m_bAutoDelete is set, deletes it.
    virtual void OnCloseDocument();

    // Own tables first, then the template's.
    bool OnCmdMsg(unsigned nID, unsigned nCode, void* pExtra,
                  AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The document's own commands, reached from the active view: Close (57602), Save (57603)
    // and Save As (57604, always through the dialog).
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    bool m_bAutoDelete = true; // closing the document deletes it

protected:
    friend class CDocTemplate;

    std::string m_strTitle;
    std::string m_strPathName;
    bool m_bModified = false;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_viewList;

    DECLARE_MESSAGE_MAP()
};
