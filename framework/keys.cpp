// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/keys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "framework/frame.h"
#include "framework/winapp.h"

namespace afx {

namespace {
struct KeyMapping {
    int qtKey;
    std::uint16_t vk;
};

// Keys whose virtual-key code is not simply their Qt code. Shifted punctuation gives the
// code of the key it sits on (a US keyboard), as the classic codes name keys, not characters.
constexpr KeyMapping kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, 0x0C},        {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, 0x10},        {Qt::Key_Control, 0x11},     {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},        {Qt::Key_CapsLock, 0x14},    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},    {Qt::Key_PageUp, 0x21},      {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},          {Qt::Key_Home, 0x24},        {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},           {Qt::Key_Right, 0x27},       {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},        {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, 0x2F},         {Qt::Key_Meta, 0x5B},        {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},      {Qt::Key_ScrollLock, 0x91},  {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},        {Qt::Key_Equal, 0xBB},       {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},        {Qt::Key_Less, 0xBC},        {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD},   {Qt::Key_Period, 0xBE},      {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},        {Qt::Key_Question, 0xBF},    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},   {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},    {Qt::Key_Bar, 0xDC},         {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},   {Qt::Key_Apostrophe, 0xDE},  {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_Exclam, '1'},        {Qt::Key_At, '2'},           {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},        {Qt::Key_Percent, '5'},      {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},     {Qt::Key_Asterisk, '8'},     {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// The keypad's own codes for its digits and operators.
constexpr KeyMapping kKeypadKeys[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
};

constexpr std::uint16_t VK_NUMPAD0 = 0x60;

// The keys of the main block by their Linux input code, with the code of the key that the US
// layout has there.
struct KeyPlace {
    std::uint32_t nInputCode;
    std::uint16_t vk;
};
constexpr KeyPlace kKeyPlaces[] = {
    {2, '1'},  {3, '2'},   {4, '3'},   {5, '4'},   {6, '5'},   {7, '6'},   {8, '7'},   {9, '8'},
    {10, '9'}, {11, '0'},  {12, 0xBD}, {13, 0xBB}, {16, 'Q'},  {17, 'W'},  {18, 'E'},  {19, 'R'},
    {20, 'T'}, {21, 'Y'},  {22, 'U'},  {23, 'I'},  {24, 'O'},  {25, 'P'},  {26, 0xDB}, {27, 0xDD},
    {30, 'A'}, {31, 'S'},  {32, 'D'},  {33, 'F'},  {34, 'G'},  {35, 'H'},  {36, 'J'},  {37, 'K'},
    {38, 'L'}, {39, 0xBA}, {40, 0xDE}, {41, 0xC0}, {43, 0xDC}, {44, 'Z'},  {45, 'X'},  {46, 'C'},
    {47, 'V'}, {48, 'B'},  {49, 'N'},  {50, 'M'},  {51, 0xBC}, {52, 0xBE}, {53, 0xBF},
};
// An xkb keycode is the Linux input code plus 8.
constexpr std::uint32_t kXkbKeycodeOffset = 8;

// Whether the platform's key events carry xkb keycodes as their native scan codes.
bool KeycodesAreXkb() {
    if (QCoreApplication::instance() == nullptr) {
        return false; // no window system without an application
    }
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}
} // namespace

std::uint16_t AfxVirtualKeyFromKeycode(std::uint32_t nKeycode) {
    if (nKeycode < kXkbKeycodeOffset) {
        return 0;
    }
    for (const KeyPlace& place : kKeyPlaces) {
        if (place.nInputCode == nKeycode - kXkbKeycodeOffset) {
            return place.vk;
        }
    }
    return 0;
}

std::uint16_t AfxVirtualKeyFromQt(int qtKey, bool bKeypad) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return static_cast<std::uint16_t>(qtKey);
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return static_cast<std::uint16_t>(bKeypad ? VK_NUMPAD0 + (qtKey - Qt::Key_0) : qtKey);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return static_cast<std::uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
    }
    if (bKeypad) {
        for (const KeyMapping& m : kKeypadKeys) {
            if (m.qtKey == qtKey) {
                return m.vk;
            }
        }
    }
    for (const KeyMapping& m : kKeys) {
        if (m.qtKey == qtKey) {
            return m.vk;
        }
    }
    return 0;
}

std::uint8_t AfxModifiersFromQt(unsigned qtModifiers) {
    std::uint8_t mods = 0;
    if ((qtModifiers & Qt::ShiftModifier) != 0) {
        mods |= FSHIFT;
    }
    if ((qtModifiers & Qt::ControlModifier) != 0) {
        mods |= FCONTROL;
    }
    if ((qtModifiers & Qt::AltModifier) != 0) {
        mods |= FALT;
    }
    return mods;
}

bool AfxKeyMessageFromEvent(const QKeyEvent& event, AfxKeyMsg& msg) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        msg.kind = AfxKeyMsg::Kind::KeyDown;
        break;
    case QEvent::KeyRelease:
        msg.kind = AfxKeyMsg::Kind::KeyUp;
        break;
    default:
        return false;
    }
    const unsigned modifiers = event.modifiers().toInt();
    msg.vk = AfxVirtualKeyFromQt(event.key(), (modifiers & Qt::KeypadModifier) != 0);
    if (msg.vk == 0 && KeycodesAreXkb()) {
        // A letter of a layout that is not Latin: the key by its place.
        msg.vk = AfxVirtualKeyFromKeycode(event.nativeScanCode());
    }
    msg.mods = AfxModifiersFromQt(modifiers);
    msg.bRepeat = event.isAutoRepeat();
    return msg.vk != 0;
}

const AccelEntry* AfxMatchAccel(const AccelTable& table, std::uint16_t vk, std::uint8_t mods) {
    constexpr std::uint8_t kModifierFlags = FSHIFT | FCONTROL | FALT;
    for (const AccelEntry& entry : table.entries) {
        if ((entry.flags & FVIRTKEY) != 0 && entry.key == vk &&
            (entry.flags & kModifierFlags) == (mods & kModifierFlags)) {
            return &entry;
        }
        if ((entry.flags & FLASTENTRY) != 0) {
            break;
        }
    }
    return nullptr;
}

bool AfxInModalState() {
    return QApplication::activePopupWidget() != nullptr ||
           QApplication::activeModalWidget() != nullptr;
}

namespace {

// The key preprocessing. Qt offers a key event to the application's filters once for every
// widget it passes on its way up from the focus widget; the walk must run once per key, at
// the first of them. So a key that no window takes is delivered on from here, marked, and
// the filter lets the marked event through wherever it passes.
class AfxKeyFilter : public QObject {
public:
    explicit AfxKeyFilter(QObject* pParent) : QObject(pParent) {}

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        const QEvent::Type type = pEvent->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride) {
            return false;
        }
        if (pEvent == m_pDelivering || !pObject->isWidgetType()) {
            return false;
        }
        auto* pTarget = static_cast<QWidget*>(pObject);
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        AfxKeyMsg msg;
        if (!AfxKeyMessageFromEvent(*pKey, msg)) {
            return false;
        }
        msg.pTarget = pTarget;

        if (AfxInModalState() && IsPlainF1(msg)) {
            // Swallowed, in the modal box or menu that has the keyboard; the main window
            // hears of it as the Help command.
            if (type == QEvent::KeyPress) {
                SendHelpCommand();
            }
            pEvent->accept();
            return true;
        }
        if (type == QEvent::ShortcutOverride) {
            // Qt asks whether the focus widget wants the key before any shortcut gets it. A
            // key the key table takes is claimed here, so that no shortcut and no widget's
            // own binding acts on it; the key press that follows is then consumed below.
            if (WouldKeyTableTake(pTarget, msg)) {
                pEvent->accept();
                return true;
            }
            return false;
        }

        if (Walk(pTarget, msg)) {
            pEvent->accept();
            return true;
        }
        if (type == QEvent::KeyPress && msg.vk == VK_F4 && msg.mods == FALT && !msg.bRepeat &&
            !AfxInModalState()) {
            // Alt+F4 with no taker is the window's Close, as the system would make it.
            if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromWidget(pTarget->window()))) {
                pFrame->PostCloseRequest();
                pEvent->accept();
                return true;
            }
        }

        // Nobody took it: it goes to the widget, and up its parents as Qt does, now.
        QEvent* pPrevious = m_pDelivering;
        m_pDelivering = pEvent;
        QCoreApplication::instance()->notify(pTarget, pEvent);
        m_pDelivering = pPrevious;
        // The delivery above has been all the way; the one that called us must not go on
        // to the parents again.
        pEvent->accept();
        return true;
    }

private:
    static bool IsPlainF1(const AfxKeyMsg& msg) {
        return msg.kind == AfxKeyMsg::Kind::KeyDown && msg.vk == VK_F1 && msg.mods == 0 &&
               !msg.bRepeat;
    }

    static void SendHelpCommand() {
        CWinApp* pApp = AfxGetApp();
        if (pApp != nullptr && pApp->m_pMainWnd != nullptr) {
            pApp->m_pMainWnd->OnCommand(ID_HELP, CN_COMMAND);
        }
    }

    // The program windows from the target up to its top-level window, innermost first.
    static bool Walk(QWidget* pTarget, AfxKeyMsg& msg) {
        for (QPointer<QWidget> pWidget = pTarget; pWidget != nullptr;
             pWidget = pWidget->parentWidget()) {
            const bool bTopLevel = pWidget->isWindow();
            if (CWnd* pWnd = CWnd::FromWidget(pWidget)) {
                if (pWnd->PreTranslateMessage(msg)) {
                    return true;
                }
            }
            if (bTopLevel || pWidget == nullptr) {
                break;
            }
        }
        return false;
    }

    static bool WouldKeyTableTake(QWidget* pTarget, const AfxKeyMsg& msg) {
        if (AfxInModalState()) {
            return false;
        }
        for (QWidget* pWidget = pTarget; pWidget != nullptr; pWidget = pWidget->parentWidget()) {
            if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromWidget(pWidget))) {
                const AccelTable* pTable = pFrame->GetAccelTable();
                if (pTable != nullptr && AfxMatchAccel(*pTable, msg.vk, msg.mods) != nullptr) {
                    return true;
                }
            }
            if (pWidget->isWindow()) {
                break;
            }
        }
        return false;
    }

    QEvent* m_pDelivering = nullptr;
};

QPointer<AfxKeyFilter> g_pKeyFilter;
} // namespace

void AfxInstallKeyFilter() {
    QCoreApplication* pApp = QCoreApplication::instance();
    if (pApp == nullptr || g_pKeyFilter != nullptr) {
        return;
    }
    g_pKeyFilter = new AfxKeyFilter(pApp);
    pApp->installEventFilter(g_pKeyFilter);
}

} // namespace afx
