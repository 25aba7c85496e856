// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command targets and their message tables.
//
// Every class that receives commands owns one static table of entries (notification code,
// id, kind of handler, handler) and names its base class's table. A search walks the
// target's own table, then the bases in order; the first entry whose code and id both match
// decides for that target. Routing between targets (view, document, template, frame,
// application) is done by overriding OnCmdMsg, see CFrameWnd, CView and CDocument.

#include <cstdint>
#include <string>

#include "framework/ids.h"

class CCmdTarget;

// What a command-update handler may do to the menu item (or other user-interface element)
// that is being asked about.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    virtual void Enable(bool bOn = true);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetText(const std::string& text);

    unsigned m_nID = 0;
    bool m_bEnableChanged = false; // set by Enable: the automatic enabling then stays away
    bool m_bEnabled = true;
    int m_nCheck = 0;
    std::string m_strText;
    bool m_bTextChanged = false;

    // Routes the update query along the target's chain; when no update handler changed the
    // enabled state and bDisableIfNoHandler is set, enables exactly when a handler exists.
    bool DoUpdate(CCmdTarget* pTarget, bool bDisableIfNoHandler);
};

using AFX_PMSG = void (CCmdTarget::*)();
using AFX_PMSG_EX = bool (CCmdTarget::*)(unsigned nID);
using AFX_PMSG_UI = void (CCmdTarget::*)(CCmdUI* pCmdUI);

enum class AfxHandlerKind : std::uint8_t {
    End,       // closes a table
    Plain,     // void (); always counts as handled
    Declining, // bool (unsigned id); false passes the command on to the next target
    Update,    // void (CCmdUI*); answers command-update queries
};

struct AFX_MSGMAP_ENTRY {
    std::uint16_t nCode;
    std::uint16_t nID;
    AfxHandlerKind kind;
    AFX_PMSG pfn = nullptr;
    AFX_PMSG_EX pfnEx = nullptr;
    AFX_PMSG_UI pfnUI = nullptr;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* pBaseMap;
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled in by a handler probe: the handler is found but not run.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    const AFX_MSGMAP_ENTRY* pEntry = nullptr;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Offers a command, notification or update query (pExtra is the CCmdUI for
    // CN_UPDATE_COMMAND_UI) to this target. Returns true when it was handled. With
    // pHandlerInfo, only looks: fills it in and returns true if a handler exists.
    virtual bool OnCmdMsg(unsigned nID, unsigned nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo);

    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    static const AFX_MSGMAP messageMap;
    static const AFX_MSGMAP_ENTRY _messageEntries[];
};

// Table macros. A class declares its table with DECLARE_MESSAGE_MAP() and defines it in its
// source file between BEGIN_MESSAGE_MAP(Class, Base) and END_MESSAGE_MAP().
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP_ENTRY _messageEntries[];                                               \
    static const AFX_MSGMAP messageMap;                                                            \
                                                                                                   \
public:                                                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return &theClass::messageMap;                                                              \
    }                                                                                              \
    const AFX_MSGMAP theClass::messageMap = {&baseClass::messageMap,                               \
                                             &theClass::_messageEntries[0]};                       \
    const AFX_MSGMAP_ENTRY theClass::_messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, AfxHandlerKind::End, nullptr, nullptr, nullptr }                                       \
    }                                                                                              \
    ;

#define AFX_PLAIN(cls, fn) static_cast<AFX_PMSG>(&cls::fn)
#define AFX_EX(cls, fn) static_cast<AFX_PMSG_EX>(&cls::fn)
#define AFX_UI(cls, fn) static_cast<AFX_PMSG_UI>(&cls::fn)

// Entry macros take the class explicitly, so a table reads: ON_COMMAND(CPelkView, IDOK, OnCompute).
#define ON_COMMAND(cls, id, fn) {CN_COMMAND, (id), AfxHandlerKind::Plain, AFX_PLAIN(cls, fn)},
#define ON_COMMAND_EX(cls, id, fn)                                                                 \
    {CN_COMMAND, (id), AfxHandlerKind::Declining, nullptr, AFX_EX(cls, fn)},
#define ON_UPDATE_COMMAND_UI(cls, id, fn)                                                          \
    {CN_UPDATE_COMMAND_UI, (id), AfxHandlerKind::Update, nullptr, nullptr, AFX_UI(cls, fn)},
#define ON_EN_CHANGE(cls, id, fn) {EN_CHANGE, (id), AfxHandlerKind::Plain, AFX_PLAIN(cls, fn)},
#define ON_CONTROL(cls, code, id, fn) {(code), (id), AfxHandlerKind::Plain, AFX_PLAIN(cls, fn)},
