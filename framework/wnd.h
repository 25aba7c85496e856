// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CWnd: a program object attached to a Qt widget. Program windows (frame, views, dialogs)
// are CWnd objects; the controls inside a form or dialog are plain widgets that carry their
// control id. Qt types appear only as forward declarations, so rooms above the framework do
// not include Qt.

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/cmdtarget.h"

class QWidget;
class CFrameWnd;
class CDataExchange;

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_RESTORE = 9;

// A keyboard message as the key preprocessing sees it: the classic virtual-key code and the
// exact modifier state (FSHIFT, FCONTROL, FALT of framework/restypes.h).
struct AfxKeyMsg {
    enum class Kind : std::uint8_t { KeyDown, KeyUp };
    Kind kind = Kind::KeyDown;
    std::uint16_t vk = 0;
    std::uint8_t mods = 0;
    bool bRepeat = false;
    QWidget* pTarget = nullptr; // the widget the key is addressed to (the focus widget)
};

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    QWidget* GetSafeWidget() const { return m_pWidget; }
    // The program object attached to a widget, or nullptr for plain widgets (controls).
    static CWnd* FromWidget(const QWidget* pWidget);
    void Attach(QWidget* pWidget);
    QWidget* Detach();

    unsigned GetDlgCtrlID() const;
    // A control of this window by its id (searched among all descendants), or nullptr.
    QWidget* GetDlgItem(unsigned nID) const;
    // The nearest ancestor that is a program window.
    CWnd* GetParent() const;
    // The nearest enclosing frame window.
    CFrameWnd* GetParentFrame() const;

    std::string GetWindowText() const;
    void SetWindowText(std::string_view text);
    void ShowWindow(int nCmdShow);
    bool IsWindowVisible() const;

    // Key preprocessing: offered each keyboard message before it is delivered. Returns true
    // when the window took the message (it is then consumed).
    virtual bool PreTranslateMessage(AfxKeyMsg& msg);

    // A command (menu item, key table, button) or a control notification arriving at this
    // window; routes it through OnCmdMsg. Returns true when a handler took it.
    virtual bool OnCommand(unsigned nID, unsigned nCode);

    virtual bool DestroyWindow();

    // Data exchange between the window's members and its controls (framework/ddx.h). Marks
    // the window so that its controls' notifications are dropped, runs DoDataExchange in one
    // direction and restores the previous mark. Inward (true) it moves the controls' contents
    // into the members and validates them; a rejected control has shown its message and
    // holds the focus, and the result is false. Outward (false) it writes the members back.
    bool UpdateData(bool bSaveAndValidate = true);
    virtual void DoDataExchange(CDataExchange* pDX);

protected:
    // Called when the widget has gone; frames and views delete themselves here.
    virtual void PostNcDestroy() {}

    QWidget* m_pWidget = nullptr;

private:
    void OnWidgetDestroyed();

    DECLARE_MESSAGE_MAP()
};

// Control ids on plain widgets.
void AfxSetDlgCtrlID(QWidget* pWidget, unsigned nID);
unsigned AfxGetDlgCtrlID(const QWidget* pWidget);

// The text a window or control shows (an edit field's contents, a button's or label's text, a
// group box's title, a top-level window's caption), as UTF-8.
std::string AfxGetWidgetText(const QWidget* pWidget);
void AfxSetWidgetText(QWidget* pWidget, std::string_view text);
