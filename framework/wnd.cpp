// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/wnd.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

#include "framework/frame.h"
#include "framework/qtext.h"

namespace {
// Control ids by widget, for plain widgets and program windows alike, so that GetDlgItem
// finds both. A table rather than a Qt property: a property look-up first walks the class's
// own properties by name, which made every exchange several times slower.
QHash<const QWidget*, unsigned>& ControlIds() {
    static QHash<const QWidget*, unsigned> ids;
    return ids;
}

// The first descendant with the id, depth first in creation order, stopping at the first
// match (an exchange asks for every control on every keystroke).
QWidget* FindDlgItem(const QObject* pParent, unsigned nID) {
    for (QObject* pObject : pParent->children()) {
        if (!pObject->isWidgetType()) {
            continue;
        }
        auto* pChild = static_cast<QWidget*>(pObject);
        if (AfxGetDlgCtrlID(pChild) == nID) {
            return pChild;
        }
        if (QWidget* pFound = FindDlgItem(pChild, nID)) {
            return pFound;
        }
    }
    return nullptr;
}

// Program objects by widget. One thread only, as the whole program.
QHash<const QWidget*, CWnd*>& WindowMap() {
    static QHash<const QWidget*, CWnd*> map;
    return map;
}

// The connection that tells a program window that its widget has gone, by window.
QHash<const CWnd*, QMetaObject::Connection>& DestroyLinks() {
    static QHash<const CWnd*, QMetaObject::Connection> links;
    return links;
}

bool IsWaylandPlatform() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Minimises a top-level widget once the compositor has shown its window: after the first
// exposure, when the window's first picture has gone out, so that the compositor has the
// window in place before it hears the request.
class AfxMinimizeWhenShown : public QObject {
public:
    AfxMinimizeWhenShown(QWindow* pWindow, QWidget* pWidget)
        : QObject(pWindow), m_pWidget(pWidget) {
        pWindow->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        auto* pWindow = qobject_cast<QWindow*>(pObject);
        if (pEvent->type() == QEvent::Expose && pWindow != nullptr && pWindow->isExposed()) {
            pWindow->removeEventFilter(this);
            // Queued: the exposure paints and sends the first picture before the request.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_pWidget != nullptr && m_pWidget->isVisible()) {
                        m_pWidget->showMinimized();
                    }
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> m_pWidget;
};

void MinimizeWhenShown(QWidget* pWidget) {
    QWindow* pWindow = pWidget->windowHandle();
    if (pWindow == nullptr || pWindow->isExposed()) {
        pWidget->showMinimized();
        return;
    }
    new AfxMinimizeWhenShown(pWindow, pWidget);
}
} // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_pWidget != nullptr) {
        // The program object goes first: the widget (and with it every control inside it)
        // goes with it, as a window never outlives the object that owns it.
        QWidget* pWidget = Detach();
        delete pWidget;
    }
}

CWnd* CWnd::FromWidget(const QWidget* pWidget) {
    if (pWidget == nullptr) {
        return nullptr;
    }
    return WindowMap().value(pWidget, nullptr);
}

void CWnd::Attach(QWidget* pWidget) {
    if (m_pWidget != nullptr) {
        Detach();
    }
    if (pWidget == nullptr) {
        return;
    }
    m_pWidget = pWidget;
    WindowMap().insert(pWidget, this);
    // When the widget is destroyed by Qt (its parent went, or DestroyWindow), the object loses
    // it and gets its PostNcDestroy, where frames and views delete themselves.
    DestroyLinks().insert(this, QObject::connect(pWidget, &QObject::destroyed, pWidget,
                                                 [this](QObject*) { OnWidgetDestroyed(); }));
}

QWidget* CWnd::Detach() {
    QWidget* pWidget = m_pWidget;
    if (pWidget == nullptr) {
        return nullptr;
    }
    if (auto it = DestroyLinks().find(this); it != DestroyLinks().end()) {
        QObject::disconnect(*it);
        DestroyLinks().erase(it);
    }
    WindowMap().remove(pWidget);
    m_pWidget = nullptr;
    return pWidget;
}

void CWnd::OnWidgetDestroyed() {
    if (auto it = DestroyLinks().find(this); it != DestroyLinks().end()) {
        DestroyLinks().erase(it);
    }
    WindowMap().remove(m_pWidget);
    m_pWidget = nullptr;
    PostNcDestroy();
}

unsigned CWnd::GetDlgCtrlID() const {
    return AfxGetDlgCtrlID(m_pWidget);
}

QWidget* CWnd::GetDlgItem(unsigned nID) const {
    if (m_pWidget == nullptr) {
        return nullptr;
    }
    return FindDlgItem(m_pWidget, nID);
}

CWnd* CWnd::GetParent() const {
    if (m_pWidget == nullptr) {
        return nullptr;
    }
    for (QWidget* p = m_pWidget->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (CWnd* pWnd = FromWidget(p)) {
            return pWnd;
        }
    }
    return nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* pWnd = GetParent(); pWnd != nullptr; pWnd = pWnd->GetParent()) {
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(pWnd)) {
            return pFrame;
        }
    }
    return nullptr;
}

std::string CWnd::GetWindowText() const {
    return AfxGetWidgetText(m_pWidget);
}

void CWnd::SetWindowText(std::string_view text) {
    AfxSetWidgetText(m_pWidget, text);
}

void CWnd::ShowWindow(int nCmdShow) {
    if (m_pWidget == nullptr) {
        return;
    }
    switch (nCmdShow) {
    case SW_HIDE:
        m_pWidget->hide();
        break;
    case SW_SHOWMINIMIZED:
        if (m_pWidget->isWindow() && !m_pWidget->isVisible()) {
            // A window minimised before it is shown reaches an X11 window manager as a
            // normal window, and stays one; shown first and minimised right after, it is
            // iconic.
            m_pWidget->show();
            if (IsWaylandPlatform()) {
                // A Wayland compositor ignores a minimise request for a window it has not
                // shown yet: the request waits until the window has its first picture.
                MinimizeWhenShown(m_pWidget);
                break;
            }
        }
        m_pWidget->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        m_pWidget->showMaximized();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        if (m_pWidget->isWindow()) {
            m_pWidget->showNormal();
        } else {
            m_pWidget->show();
        }
        break;
    default:
        m_pWidget->show();
        break;
    }
}

bool CWnd::IsWindowVisible() const {
    return m_pWidget != nullptr && m_pWidget->isVisible();
}

bool CWnd::PreTranslateMessage(AfxKeyMsg& /*msg*/) {
    return false;
}

bool CWnd::OnCommand(unsigned nID, unsigned nCode) {
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

bool CWnd::DestroyWindow() {
    if (m_pWidget == nullptr) {
        return false;
    }
    // Deleting the widget reaches OnWidgetDestroyed through its destroyed signal, which may
    // delete this object: nothing below may touch a member.
    delete m_pWidget;
    return true;
}

void AfxSetDlgCtrlID(QWidget* pWidget, unsigned nID) {
    if (pWidget == nullptr) {
        return;
    }
    if (auto it = ControlIds().find(pWidget); it != ControlIds().end()) {
        *it = nID;
        return;
    }
    ControlIds().insert(pWidget, nID);
    QObject::connect(pWidget, &QObject::destroyed, pWidget,
                     [pWidget](QObject*) { ControlIds().remove(pWidget); });
}

unsigned AfxGetDlgCtrlID(const QWidget* pWidget) {
    return pWidget != nullptr ? ControlIds().value(pWidget, 0u) : 0u;
}

std::string AfxGetWidgetText(const QWidget* pWidget) {
    if (pWidget == nullptr) {
        return {};
    }
    QString text;
    if (auto* pEdit = qobject_cast<const QLineEdit*>(pWidget)) {
        text = pEdit->text();
    } else if (auto* pButton = qobject_cast<const QAbstractButton*>(pWidget)) {
        text = pButton->text();
    } else if (auto* pLabel = qobject_cast<const QLabel*>(pWidget)) {
        text = pLabel->text();
    } else if (auto* pGroup = qobject_cast<const QGroupBox*>(pWidget)) {
        text = pGroup->title();
    } else if (auto* pPlain = qobject_cast<const QPlainTextEdit*>(pWidget)) {
        text = pPlain->toPlainText();
    } else {
        text = pWidget->windowTitle();
    }
    return text.toStdString();
}

void AfxSetWidgetText(QWidget* pWidget, std::string_view text) {
    if (pWidget == nullptr) {
        return;
    }
    const QString value = afx::ToQString(text);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
        pEdit->setText(value);
    } else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
        pButton->setText(value);
    } else if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
        pLabel->setText(value);
    } else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget)) {
        pGroup->setTitle(value);
    } else if (auto* pPlain = qobject_cast<QPlainTextEdit*>(pWidget)) {
        pPlain->setPlainText(value);
    } else {
        pWidget->setWindowTitle(value);
    }
}
