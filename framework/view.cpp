// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/view.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

#include "framework/ddx.h"
#include "framework/dlgtemplate.h"

#include "framework/doc.h"
#include "framework/frame.h"

// The scrolling window of a CScrollView. Its viewport holds one content widget of the total
// size, moved by the scroll bars; the bars' page and line steps are the view's own, not Qt's
// default of the visible size.
class AfxScrollArea : public QAbstractScrollArea {
public:
    AfxScrollArea(CScrollView* pView, QWidget* pParent)
        : QAbstractScrollArea(pParent), m_pView(pView) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setFocusPolicy(Qt::NoFocus);
        // A window that takes its size from its content makes room for the whole of it.
        setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
    }

    // The form keeps the last control that held the focus inside it; the view's own focus
    // is handed on to it, or to the first tab stop the first time.
    QPointer<QWidget> m_pLastFocus;
    QMetaObject::Connection m_focusLink; // keeps m_pLastFocus; cut before the members go
    ~AfxScrollArea() override { QObject::disconnect(m_focusLink); }
    bool m_bForm = false;

    void ForgetView() { m_pView = nullptr; }
    // The visible area with no scroll bar shown.
    QSize LargestViewport() const { return maximumViewportSize(); }

protected:
    void resizeEvent(QResizeEvent* pEvent) override {
        QAbstractScrollArea::resizeEvent(pEvent);
        if (m_pView != nullptr) {
            m_pView->UpdateBars();
        }
    }

    QSize viewportSizeHint() const override {
        if (m_pView == nullptr) {
            return QAbstractScrollArea::viewportSizeHint();
        }
        const AfxSize total = m_pView->GetTotalSize();
        return {total.cx, total.cy};
    }

    // The visible area also changes when a bar comes or goes, without the window resizing.
    bool viewportEvent(QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Resize && m_pView != nullptr) {
            m_pView->UpdateBars();
        }
        return QAbstractScrollArea::viewportEvent(pEvent);
    }

    void scrollContentsBy(int /*dx*/, int /*dy*/) override {
        if (m_pView != nullptr) {
            m_pView->PlaceContent();
        }
    }

    void focusInEvent(QFocusEvent* pEvent) override {
        QAbstractScrollArea::focusInEvent(pEvent);
        if (!m_bForm || m_pView == nullptr) {
            return;
        }
        QWidget* pContent = m_pView->GetContentWidget();
        if (m_pLastFocus != nullptr && pContent->isAncestorOf(m_pLastFocus)) {
            m_pLastFocus->setFocus(pEvent->reason());
        } else if (QWidget* pFirst = afx::AfxNextTabStop(pContent, nullptr, false)) {
            afx::AfxGotoDlgCtrl(pFirst);
        }
    }

private:
    CScrollView* m_pView;
};

// ---------------------------------------------------------------------------------------
// CView

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_COMMAND_EX(CView, ID_NEXT_PANE, OnNextPaneCmd)
ON_COMMAND_EX(CView, ID_PREV_PANE, OnNextPaneCmd)
ON_UPDATE_COMMAND_UI(CView, ID_NEXT_PANE, OnUpdateNextPaneMenu)
ON_UPDATE_COMMAND_UI(CView, ID_PREV_PANE, OnUpdateNextPaneMenu)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
    if (m_pDocument != nullptr) {
        m_pDocument->RemoveView(this);
    }
}

bool CView::Create(CWnd* pParentWnd, unsigned nID, bool bBorder) {
    auto* pFrame = new QFrame(pParentWnd != nullptr ? pParentWnd->GetSafeWidget() : nullptr);
    pFrame->setFrameStyle(bBorder ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    Attach(pFrame);
    AfxSetDlgCtrlID(pFrame, nID);
    pFrame->show();
    return true;
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* /*pSender*/, long /*lHint*/, void* /*pHint*/) {
    if (m_pWidget != nullptr) {
        m_pWidget->update();
    }
}

void CView::OnActivateView(bool bActivate, CView* pActivateView, CView* /*pDeactiveView*/) {
    if (!bActivate || pActivateView != this || m_pWidget == nullptr) {
        return;
    }
    // The active view takes the focus, unless one of its controls has it already or is to
    // get it back. The window keeps the control that the program last gave the focus to,
    // also where that came while the window was not active (after a message box, before the
    // window system activates the main window again), and Qt hands the focus to it once the
    // activation is through; taking it here would put an older control first.
    if (m_pWidget->isAncestorOf(QApplication::focusWidget()) ||
        m_pWidget->isAncestorOf(m_pWidget->window()->focusWidget())) {
        return;
    }
    m_pWidget->setFocus(Qt::ActiveWindowFocusReason);
}

bool CView::OnCmdMsg(unsigned nID, unsigned nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return true;
    }
    if (m_pDocument != nullptr) {
        return static_cast<CCmdTarget*>(m_pDocument)->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    return false;
}

bool CView::OnNextPaneCmd(unsigned /*nID*/) {
    return false;
}

void CView::OnUpdateNextPaneMenu(CCmdUI* pCmdUI) {
    pCmdUI->Enable(false);
}

void CView::PostNcDestroy() {
    delete this;
}

// ---------------------------------------------------------------------------------------
// CScrollView

IMPLEMENT_DYNAMIC(CScrollView, CView)

CScrollView::CScrollView() = default;

CScrollView::~CScrollView() {
    if (auto* pArea = static_cast<AfxScrollArea*>(GetScrollArea())) {
        pArea->ForgetView();
    }
}

QAbstractScrollArea* CScrollView::GetScrollArea() const {
    return dynamic_cast<AfxScrollArea*>(m_pWidget);
}

bool CScrollView::CreateScrollWindow(CWnd* pParentWnd, unsigned nID, bool bBorder) {
    auto* pArea =
        new AfxScrollArea(this, pParentWnd != nullptr ? pParentWnd->GetSafeWidget() : nullptr);
    if (bBorder) {
        pArea->setFrameStyle(QFrame::Box | QFrame::Plain);
        pArea->setLineWidth(1);
    } else {
        pArea->setFrameStyle(QFrame::NoFrame);
    }
    // Attached before anything is built inside, so that whatever the content does reaches
    // the view from the start.
    Attach(pArea);
    AfxSetDlgCtrlID(pArea, nID);
    m_pContent = new QWidget(pArea->viewport());
    m_pContent->move(0, 0);
    return true;
}

bool CScrollView::Create(CWnd* pParentWnd, unsigned nID, bool bBorder) {
    CreateScrollWindow(pParentWnd, nID, bBorder);
    m_pWidget->show();
    return true;
}

void CScrollView::SetScrollSizes(AfxSize total, AfxSize page, AfxSize line) {
    m_totalSize = total;
    m_pageSize = page;
    m_lineSize = line;
    if (m_pageSize.cx == 0) {
        m_pageSize.cx = m_totalSize.cx / 10;
    }
    if (m_pageSize.cy == 0) {
        m_pageSize.cy = m_totalSize.cy / 10;
    }
    if (m_lineSize.cx == 0) {
        m_lineSize.cx = m_pageSize.cx / 10;
    }
    if (m_lineSize.cy == 0) {
        m_lineSize.cy = m_pageSize.cy / 10;
    }
    if (m_pContent != nullptr) {
        m_pContent->resize(m_totalSize.cx, m_totalSize.cy);
    }
    UpdateBars();
}

void CScrollView::UpdateBars() {
    QAbstractScrollArea* pArea = GetScrollArea();
    if (pArea == nullptr) {
        return;
    }
    // Where the whole content fits into the area without bars, there are none; otherwise
    // the visible area is what the bars leave.
    QSize client = pArea->viewport()->size();
    const QSize largest = static_cast<AfxScrollArea*>(pArea)->LargestViewport();
    if (m_totalSize.cx <= largest.width() && m_totalSize.cy <= largest.height()) {
        client = largest;
    }
    QScrollBar* pH = pArea->horizontalScrollBar();
    QScrollBar* pV = pArea->verticalScrollBar();
    // A bar appears on an axis where the client area is smaller than the content; where it
    // is larger the content stays at the top left and the rest stays empty.
    pH->setRange(0, std::max(0, m_totalSize.cx - client.width()));
    pH->setPageStep(std::max(1, m_pageSize.cx));
    pH->setSingleStep(std::max(1, m_lineSize.cx));
    pV->setRange(0, std::max(0, m_totalSize.cy - client.height()));
    pV->setPageStep(std::max(1, m_pageSize.cy));
    pV->setSingleStep(std::max(1, m_lineSize.cy));
    PlaceContent();
}

void CScrollView::PlaceContent() {
    QAbstractScrollArea* pArea = GetScrollArea();
    if (pArea == nullptr || m_pContent == nullptr) {
        return;
    }
    m_pContent->move(-pArea->horizontalScrollBar()->value(), -pArea->verticalScrollBar()->value());
}

AfxSize CScrollView::GetScrollPosition() const {
    QAbstractScrollArea* pArea = GetScrollArea();
    if (pArea == nullptr) {
        return {};
    }
    return {pArea->horizontalScrollBar()->value(), pArea->verticalScrollBar()->value()};
}

// ---------------------------------------------------------------------------------------
// CFormView

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

CFormView::CFormView(unsigned nIDTemplate) : m_nIDTemplate(nIDTemplate) {}
CFormView::~CFormView() = default;

bool CFormView::Create(CWnd* pParentWnd, unsigned nID, bool bBorder) {
    const afx::DialogTemplate* pTemplate = afx::AfxFindDialog(m_nIDTemplate);
    if (pTemplate == nullptr) {
        return false;
    }
    CreateScrollWindow(pParentWnd, nID, bBorder);
    auto* pArea = static_cast<AfxScrollArea*>(GetScrollArea());
    pArea->m_bForm = true;
    QWidget* pForm = GetContentWidget();
    afx::AfxCreateDialogControls(pForm, *pTemplate);

    // The form keeps the system's window colours: the controls stand on the window
    // background (the colour of an edit field's inside), not on the dialog colours.
    QPalette palette = pArea->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
    pForm->setPalette(palette);
    pArea->viewport()->setBackgroundRole(QPalette::Base);
    pArea->viewport()->setAutoFillBackground(true);

    // The form's size as created becomes the total size of the scrolling area.
    SetScrollSizes({pForm->width(), pForm->height()});
    afx::AfxConnectDialogControls(this, pForm);

    // The last control that held the focus inside the form, so that the focus goes back to
    // it when the view gets the focus again.
    pArea->m_focusLink = QObject::connect(qApp, &QApplication::focusChanged, pArea,
                                          [pArea, pForm](QWidget* /*pOld*/, QWidget* pNow) {
                                              if (pNow != nullptr && pForm->isAncestorOf(pNow)) {
                                                  pArea->m_pLastFocus = pNow;
                                              }
                                          });
    pArea->show();
    return true;
}

void CFormView::OnInitialUpdate() {
    UpdateData(false);
}

bool CFormView::PreTranslateInFrames(AfxKeyMsg& msg) {
    for (CFrameWnd* pFrame = GetParentFrame(); pFrame != nullptr;
         pFrame = pFrame->GetParentFrame()) {
        if (pFrame->PreTranslateMessage(msg)) {
            return true;
        }
    }
    return false;
}

bool CFormView::PreTranslateMessage(AfxKeyMsg& msg) {
    if (PreTranslateInFrames(msg)) {
        return true;
    }
    QWidget* pForm = GetContentWidget();
    return pForm != nullptr && afx::AfxIsDialogMessage(this, pForm, msg);
}

void CFormView::OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) {
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}
