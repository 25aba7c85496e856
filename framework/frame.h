// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frame windows: the main window around a document's view, on a QMainWindow.
//
// LoadFrame builds the window from one resource number: the frame title is the first field
// of the document string, the menu bar comes from the menu table and the key table from the
// key tables of that number. The view is made from the template's view class as the frame's
// first pane and fills the client area.
//
// Commands from the menu and the key table arrive at OnCommand and are offered, in order, to
// the active view (which passes them on to its document and the document's template), to the
// frame itself and to the application; a command nobody handles is dropped without a word.
// Before a menu opens, each item is enabled exactly when an update handler enables it or,
// with none, when a command handler exists along the same route.

#include <string>
#include <string_view>

#include "framework/ids.h"
#include "framework/restypes.h"
#include "framework/runtime.h"
#include "framework/wnd.h"

class CDocTemplate;
class CDocument;
class CView;
class QMenu;

// What a frame needs to make its view: the view's class and the document it shows.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the (hidden) window from resource nIDResource: title, menu, key table and,
    // with a context, the view. Returns false, leaving no window, when the menu is missing
    // or the view cannot be made. A missing key table only means no shortcut keys.
    virtual bool LoadFrame(unsigned nIDResource, CCreateContext* pContext = nullptr);

    // Makes the context's view as a child pane with the given id and a thin border, and
    // takes it into the context's document. Returns nullptr when it cannot be made.
    CView* CreateView(CCreateContext* pContext, unsigned nID = AFX_IDW_PANE_FIRST);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, bool bNotify = true);
    CDocument* GetActiveDocument() const;

    // The first update of a frame made for a document: picks the active view, gives every
    // view its initial update and, with bMakeVisible, shows the frame (ActivateFrame) and
    // sets its title.
    void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible);
    // Shows the frame and brings it to the top. With nCmdShow -1, a hidden or minimised
    // frame is shown with the application's start-up show command, a visible one keeps its
    // state.
    virtual void ActivateFrame(int nCmdShow = -1);

    // The frame title: the first field of the document string.
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(std::string_view title) { m_strTitle = title; }
    // Composes "frame title - document title" and shows it, replacing the window text only
    // when it differs.
    virtual void OnUpdateFrameTitle(bool bAddToTitle);

    // The key table of the frame; nullptr when the resource has none.
    const afx::AccelTable* GetAccelTable() const { return m_pAccelTable; }

    // The key table: a key press that matches an entry becomes the entry's command and is
    // consumed, handled or not.
    bool PreTranslateMessage(AfxKeyMsg& msg) override;

    // A command for the frame: id 0 is ignored, the notification code becomes 0 (menu and
    // key commands alike), and the command is routed (OnCmdMsg). No enabled-state check.
    bool OnCommand(unsigned nID, unsigned nCode) override;

    // Routing: the active view (with its document and template), the frame's own tables,
    // then the application.
    bool OnCmdMsg(unsigned nID, unsigned nCode, void* pExtra,
                  AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The close request (Exit, the window's Close, Alt+F4): no question for a document
    // that may close; the frame hides, its document is closed, and the frame goes.
    virtual void OnClose();
    // Sends the close request once the current event is done, as the window manager does.
    void PostCloseRequest();

    // A menu is about to open: update query, then handler probe, for each of its items.
    void OnInitMenuPopup(QMenu* pMenu);

protected:
    void PostNcDestroy() override;

    std::string m_strTitle;
    CView* m_pViewActive = nullptr;
    const afx::AccelTable* m_pAccelTable = nullptr;
    unsigned m_nIDHelp = 0; // the resource number the frame was made from

private:
    friend class AfxFrameWidget;
    bool m_bInClose = false;

    DECLARE_MESSAGE_MAP()
};
