// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <vector>

#include "framework/doc.h"
#include "framework/keys.h"
#include "framework/qtext.h"
#include "framework/view.h"
#include "framework/winapp.h"

// The frame's Qt window. It hands the window's close request and its activation to the
// frame; everything else is the QMainWindow's own.
class AfxFrameWidget : public QMainWindow {
public:
    explicit AfxFrameWidget(CFrameWnd* pFrame) : m_pFrame(pFrame) {}

    void ForgetFrame() { m_pFrame = nullptr; }

protected:
    void closeEvent(QCloseEvent* pEvent) override {
        // The frame decides and does the closing itself (hide, close the document, destroy);
        // Qt's own handling of the event must not hide or quit on top of it.
        pEvent->ignore();
        if (m_pFrame != nullptr) {
            m_pFrame->OnClose();
        }
    }

    void changeEvent(QEvent* pEvent) override {
        QMainWindow::changeEvent(pEvent);
        if (pEvent->type() == QEvent::ActivationChange && m_pFrame != nullptr) {
            if (CView* pView = m_pFrame->GetActiveView()) {
                pView->OnActivateView(isActiveWindow(), pView, pView);
            }
        }
    }

private:
    CFrameWnd* m_pFrame;
};

namespace {
// The command an item of a built menu sends; 0 for separators and popups.
constexpr const char* kCommandProperty = "afxCommand";

// A command-state object that acts on one menu item.
class AfxMenuCmdUI : public CCmdUI {
public:
    explicit AfxMenuCmdUI(QAction* pAction) : m_pAction(pAction) {}
    void Enable(bool bOn) override {
        CCmdUI::Enable(bOn);
        m_pAction->setEnabled(bOn);
    }
    void SetCheck(int nCheck) override {
        CCmdUI::SetCheck(nCheck);
        m_pAction->setCheckable(nCheck != 0);
        m_pAction->setChecked(nCheck != 0);
    }
    void SetText(const std::string& text) override {
        CCmdUI::SetText(text);
        m_pAction->setText(afx::ToQString(text));
    }

private:
    QAction* m_pAction;
};
} // namespace

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    if (auto* pWidget = dynamic_cast<AfxFrameWidget*>(m_pWidget)) {
        pWidget->ForgetFrame();
    }
}

bool CFrameWnd::LoadFrame(unsigned nIDResource, CCreateContext* pContext) {
    const afx::MenuTemplate* pMenu = afx::AfxFindMenu(nIDResource);
    if (pMenu == nullptr || m_pWidget != nullptr) {
        return false;
    }
    m_nIDHelp = nIDResource;
    std::string_view docString;
    if (afx::AfxLoadString(nIDResource, docString)) {
        m_strTitle = std::string(docString.substr(0, docString.find('\n')));
    }

    // Hidden until the document is set up; position and size are the system's. No icon of
    // its own: the window keeps the application's standard icon.
    auto* pWidget = new AfxFrameWidget(this);
    pWidget->setWindowTitle(afx::ToQString(m_strTitle));
    Attach(pWidget);

    // The whole menu bar is built here, from the menu table. A popup opens a level; an entry
    // flagged as the end closes the level it is in, and a popup flagged so is the last of its
    // own level, which closes once the popup's items are done.
    QMenuBar* pBar = pWidget->menuBar();
    struct Level {
        QMenu* pMenu;
        bool bLastOfParent;
    };
    std::vector<Level> levels;
    bool bBarDone = false;
    auto closeLevel = [&levels, &bBarDone] {
        bool bLast = true;
        while (bLast && !levels.empty()) {
            bLast = levels.back().bLastOfParent;
            levels.pop_back();
        }
        if (levels.empty() && bLast) {
            bBarDone = true;
        }
    };
    for (const afx::MenuItem& item : pMenu->items) {
        if (bBarDone) {
            break;
        }
        const bool bEnd = (item.flags & afx::MF_END) != 0;
        if ((item.flags & afx::MF_POPUP) != 0) {
            QMenu* pParent = levels.empty() ? nullptr : levels.back().pMenu;
            auto* pPopup = new QMenu(afx::ToQString(item.text), pParent != nullptr
                                                                    ? static_cast<QWidget*>(pParent)
                                                                    : static_cast<QWidget*>(pBar));
            if (pParent == nullptr) {
                pBar->addMenu(pPopup);
            } else {
                pParent->addMenu(pPopup);
            }
            QObject::connect(pPopup, &QMenu::aboutToShow, pWidget,
                             [this, pPopup] { OnInitMenuPopup(pPopup); });
            levels.push_back({pPopup, bEnd});
            continue;
        }
        if (levels.empty()) {
            bBarDone = bEnd;
            continue; // a plain item on the bar itself has no place here
        }
        QMenu* pLevel = levels.back().pMenu;
        if ((item.flags & afx::MF_SEPARATOR) != 0 || (item.id == 0 && item.text.empty())) {
            pLevel->addSeparator();
        } else {
            QAction* pAction = pLevel->addAction(afx::ToQString(item.text));
            const unsigned nID = item.id;
            pAction->setProperty(kCommandProperty, nID);
            // A menu command is carried out once the menu has closed, as a command message
            // would be: its handler may then destroy the window that held the menu.
            QObject::connect(pAction, &QAction::triggered, pWidget, [this, nID] {
                QMetaObject::invokeMethod(
                    m_pWidget, [this, nID] { OnCommand(nID, CN_COMMAND); }, Qt::QueuedConnection);
            });
        }
        if (bEnd) {
            closeLevel();
        }
    }

    m_pAccelTable = afx::AfxFindAccel(nIDResource);

    if (pContext != nullptr && pContext->m_pNewViewClass != nullptr) {
        pContext->m_pCurrentFrame = this;
        if (CreateView(pContext, AFX_IDW_PANE_FIRST) == nullptr) {
            // No window is left behind: the caller deletes this object.
            delete Detach();
            m_pAccelTable = nullptr;
            return false;
        }
    }
    return true;
}

CView* CFrameWnd::CreateView(CCreateContext* pContext, unsigned nID) {
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr || m_pWidget == nullptr) {
        return nullptr;
    }
    CCmdTarget* pObject = pContext->m_pNewViewClass->CreateObject();
    auto* pView = dynamic_cast<CView*>(pObject);
    if (pView == nullptr) {
        delete pObject;
        return nullptr;
    }
    if (pContext->m_pCurrentDoc != nullptr) {
        pContext->m_pCurrentDoc->AddView(pView);
    }
    if (!pView->Create(this, nID, true)) {
        if (CDocument* pDoc = pView->GetDocument()) {
            pDoc->RemoveView(pView);
        }
        if (pView->GetSafeWidget() != nullptr) {
            pView->DestroyWindow(); // the view deletes itself with its window
        } else {
            delete pView;
        }
        return nullptr;
    }
    // The first pane fills the client area.
    static_cast<QMainWindow*>(m_pWidget)->setCentralWidget(pView->GetSafeWidget());
    return pView;
}

void CFrameWnd::SetActiveView(CView* pViewNew, bool bNotify) {
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld) {
        return;
    }
    m_pViewActive = pViewNew;
    if (bNotify && pViewOld != nullptr) {
        pViewOld->OnActivateView(false, pViewNew, pViewOld);
    }
    if (bNotify && pViewNew != nullptr) {
        pViewNew->OnActivateView(true, pViewNew, pViewOld);
    }
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) {
    // The views of this frame that show the document.
    std::vector<CView*> views;
    if (pDoc != nullptr) {
        for (CView* pView : pDoc->GetViews()) {
            if (pView->GetParentFrame() == this) {
                views.push_back(pView);
            }
        }
    }
    if (m_pViewActive == nullptr && !views.empty()) {
        SetActiveView(views.front(), false);
    }
    if (bMakeVisible) {
        for (CView* pView : views) {
            pView->OnInitialUpdate();
        }
        ActivateFrame(-1);
        if (m_pViewActive != nullptr) {
            m_pViewActive->OnActivateView(true, m_pViewActive, m_pViewActive);
        }
    }
    OnUpdateFrameTitle(true);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (m_pWidget == nullptr) {
        return;
    }
    if (nCmdShow == -1) {
        // A hidden frame is shown as the program was started; a minimised one comes back to
        // the state it had before (maximised stays maximised); a visible one keeps its state.
        if (!m_pWidget->isVisible()) {
            CWinApp* pApp = AfxGetApp();
            nCmdShow = pApp != nullptr ? pApp->m_nCmdShow : SW_SHOWNORMAL;
        } else if (m_pWidget->isMinimized()) {
            m_pWidget->setWindowState(m_pWidget->windowState() & ~Qt::WindowMinimized);
        }
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
    }
    m_pWidget->raise();
    if (!m_pWidget->isMinimized()) {
        m_pWidget->activateWindow();
    }
}

void CFrameWnd::OnUpdateFrameTitle(bool bAddToTitle) {
    std::string text = m_strTitle;
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && pDoc != nullptr) {
        text += " - ";
        text += pDoc->GetTitle();
    }
    if (GetWindowText() != text) {
        SetWindowText(text);
    }
}

bool CFrameWnd::PreTranslateMessage(AfxKeyMsg& msg) {
    if (msg.kind != AfxKeyMsg::Kind::KeyDown || m_pAccelTable == nullptr ||
        afx::AfxInModalState()) {
        return false;
    }
    const afx::AccelEntry* pEntry = afx::AfxMatchAccel(*m_pAccelTable, msg.vk, msg.mods);
    if (pEntry == nullptr) {
        return false;
    }
    // Consumed whether or not anyone handles the command.
    OnCommand(pEntry->cmd, CN_COMMAND);
    return true;
}

bool CFrameWnd::OnCommand(unsigned nID, unsigned /*nCode*/) {
    if (nID == 0) {
        return false;
    }
    return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
}

bool CFrameWnd::OnCmdMsg(unsigned nID, unsigned nCode, void* pExtra,
                         AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CView* pView = GetActiveView()) {
        if (pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
            return true;
        }
    }
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return true;
    }
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnClose() {
    if (m_bInClose) {
        return;
    }
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != nullptr && !pDoc->CanCloseFrame(this)) {
        return;
    }
    m_bInClose = true;
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        if (pDoc == nullptr && !pApp->SaveAllModified()) {
            m_bInClose = false;
            return;
        }
        // The windows go out of sight first, then every document is closed; closing the
        // document destroys this frame, which ends the message loop.
        ShowWindow(SW_HIDE);
        pApp->CloseAllDocuments(false);
        if (pApp->m_pMainWnd != nullptr) {
            DestroyWindow(); // a frame that showed no document of a template
        }
        return; // this object is gone
    }
    if (pDoc != nullptr && pDoc->m_bAutoDelete) {
        pDoc->OnCloseDocument(); // destroys this frame with the document's other frames
        return;
    }
    DestroyWindow();
}

void CFrameWnd::PostCloseRequest() {
    if (m_pWidget == nullptr) {
        return;
    }
    QPointer<QWidget> pWidget = m_pWidget;
    QMetaObject::invokeMethod(
        m_pWidget,
        [pWidget] {
            if (pWidget != nullptr) {
                pWidget->close();
            }
        },
        Qt::QueuedConnection);
}

void CFrameWnd::OnInitMenuPopup(QMenu* pMenu) {
    for (QAction* pAction : pMenu->actions()) {
        if (pAction->isSeparator() || pAction->menu() != nullptr) {
            continue;
        }
        AfxMenuCmdUI state(pAction);
        state.m_nID = pAction->property(kCommandProperty).toUInt();
        if (state.m_nID == 0) {
            continue;
        }
        state.DoUpdate(this, true);
    }
}

void CFrameWnd::PostNcDestroy() {
    // Destroying the main window ends the message loop.
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        pApp->m_pMainWnd = nullptr;
        pApp->PostQuitMessage(0);
    }
    delete this;
}
