#pragma once
// Documents: the data a program shows in its views, with a title, a file path and a
// modified flag. A document belongs to its template, knows its views, and comes after the
// active view in the command route: its own tables, then its template's.
//
// The archive a document stores itself to or loads itself from is a storing-or-loading flag
// over an open file; a document that stores nothing never touches it.

#include <string>
#include <string_view>
#include <vector>

#include "framework/cmdtarget.h"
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
    // The open file (a POSIX descriptor); the archive does not own it.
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

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // Views: the view is taken in when it is made for the document (its GetDocument then
    // answers this document) and let go by the view when it goes.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_viewList; }
    // Asks every view but pSender to show the document again (CView::OnUpdate).
    void UpdateAllViews(CView* pSender, long lHint = 0, void* pHint = nullptr);

    // New: discards the contents, clears the path and the modified flag. Returns true when
    // the document is ready.
    virtual bool OnNewDocument();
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

    // Save (command 57603): the document's own handler, reached from the active view.
    void OnFileSave();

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
