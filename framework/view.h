// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Views: the windows that show a document inside a frame.
//
// CView routes what reaches it to its own tables and then to its document (whose OnCmdMsg
// goes on to its template). CScrollView scrolls a content area of a given total size with
// its own page and line sizes. CFormView is a scroll view whose content is built from a
// dialog template: its controls' clicks and text changes arrive as commands and
// notifications (OnCommand), dropped while the view is exchanging data, and its keys get the
// dialog keyboard after the frames around it have had them.

#include <cstdint>

#include "framework/runtime.h"
#include "framework/wnd.h"

class CDocument;
class QAbstractScrollArea;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    // The document the view shows; set by the document when it takes the view in.
    CDocument* GetDocument() const { return m_pDocument; }

    // Creates the view's window as a child of pParentWnd (a top-level window when it is
    // nullptr), with the given child id and a thin border when bBorder is set. The window is
    // shown; the frame sizes it to its client area.
    virtual bool Create(CWnd* pParentWnd, unsigned nID, bool bBorder = true);

    // Called once after the frame and the view exist, and again whenever the document is
    // renewed or opened. The default asks the view to show the document (OnUpdate).
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, long lHint, void* pHint);
    // The frame tells the view that it became, or stopped being, the active view.
    virtual void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView);

    // Own tables first, then the document's chain.
    bool OnCmdMsg(unsigned nID, unsigned nCode, void* pExtra,
                  AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // F6 and Shift+F6 move between the panes of a split window; a view that is not in one
    // declines the command and greys its menu item.
    bool OnNextPaneCmd(unsigned nID);
    void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);

protected:
    // A view deletes itself when its window has gone.
    void PostNcDestroy() override;

    CDocument* m_pDocument = nullptr;
    friend class CDocument;

    DECLARE_MESSAGE_MAP()
};

// Sizes in pixels.
struct AfxSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const AfxSize&, const AfxSize&) = default;
};

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView();
    ~CScrollView() override;

    // The total size of the content; a zero page size means a tenth of the total, a zero
    // line size a tenth of the page (per axis, integer division). One logical unit is one
    // pixel.
    void SetScrollSizes(AfxSize total, AfxSize page = {}, AfxSize line = {});
    AfxSize GetTotalSize() const { return m_totalSize; }
    AfxSize GetPageSize() const { return m_pageSize; }
    AfxSize GetLineSize() const { return m_lineSize; }

    // The content's offset: the logical point at the top left of the visible area.
    AfxSize GetScrollPosition() const;

    bool Create(CWnd* pParentWnd, unsigned nID, bool bBorder = true) override;

protected:
    // The widget the content is drawn on or placed in; it moves as the view scrolls.
    QWidget* GetContentWidget() const { return m_pContent; }
    QAbstractScrollArea* GetScrollArea() const;

    // Builds the scrolling window; CFormView puts its template's controls into the content.
    bool CreateScrollWindow(CWnd* pParentWnd, unsigned nID, bool bBorder);

private:
    friend class AfxScrollArea;
    void UpdateBars();
    void PlaceContent();

    QWidget* m_pContent = nullptr;
    AfxSize m_totalSize;
    AfxSize m_pageSize;
    AfxSize m_lineSize;
};

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(unsigned nIDTemplate);
    ~CFormView() override;

    // Builds the form from its template (which the program's resources must hold), makes
    // the form's size the scroll size and shows it. Returns false when the template is
    // missing.
    bool Create(CWnd* pParentWnd, unsigned nID, bool bBorder = true) override;

    // The form shows its members: an outward exchange.
    void OnInitialUpdate() override;

    // Offers the key first to the frames that contain the form, innermost first, then gives
    // it the dialog keyboard (Tab, Shift+Tab, Enter as the default button's command, Esc as
    // command 2).
    bool PreTranslateMessage(AfxKeyMsg& msg) override;

    void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) override;

    unsigned GetTemplateId() const { return m_nIDTemplate; }

    // The window that holds the template's controls.
    QWidget* GetFormWidget() const { return GetContentWidget(); }

protected:
    // The frames' turn in the key preprocessing; overridable so that a form can be hosted
    // without a frame.
    virtual bool PreTranslateInFrames(AfxKeyMsg& msg);

private:
    unsigned m_nIDTemplate;
};
