// SPDX-License-Identifier: GPL-3.0-or-later
// Message tables and the short route of a view: first match, own table before the base's,
// declining handlers passing the command on to the next target (never to the base's table
// of the same target), update queries, handler probes, and commands nobody handles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/cmdtarget.h"
#include "framework/doc.h"
#include "framework/view.h"

namespace {

// The handlers below append to this log, so it shows which of them ran and in what order. It is
// global and has to be cleared before each check.
std::vector<std::string> g_calls;

class CBaseTarget : public CCmdTarget {
public:
    void OnBase100() { g_calls.push_back("base 100"); }
    void OnBase104() { g_calls.push_back("base 104"); }
    void OnBase105() { g_calls.push_back("base 105"); }
    void OnChange100() { g_calls.push_back("base change 100"); }

    DECLARE_MESSAGE_MAP()
};

// The second name is the class whose table is searched when this one has no match. Id 100 appears
// twice with different codes, so an entry is found by id and code together.
BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
ON_COMMAND(CBaseTarget, 100, OnBase100)
ON_COMMAND(CBaseTarget, 104, OnBase104)
ON_COMMAND(CBaseTarget, 105, OnBase105)
ON_EN_CHANGE(CBaseTarget, 100, OnChange100)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
public:
    void OnDerived100() { g_calls.push_back("derived 100"); }
    void OnFirst101() { g_calls.push_back("first 101"); }
    void OnSecond101() { g_calls.push_back("second 101"); }
    // The bool result of an ON_COMMAND_EX handler decides whether the command counts as handled;
    // false lets it travel on to the next target.
    bool OnDecline(unsigned nID) {
        g_calls.push_back("decline " + std::to_string(nID));
        return false;
    }
    bool OnAccept(unsigned nID) {
        g_calls.push_back("accept " + std::to_string(nID));
        return true;
    }
    void OnUpdate107(CCmdUI* pCmdUI) {
        g_calls.push_back("update 107");
        pCmdUI->Enable(false);
    }
    void OnCommand107() { g_calls.push_back("command 107"); }

    DECLARE_MESSAGE_MAP()
};

// Entries are tried from the top, so of the two for 101 only OnFirst101 can run. 107 has both an
// update and a command handler, so that a test can tell the update handler's answer from the mere
// presence of a command handler.
BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
ON_COMMAND(CDerivedTarget, 100, OnDerived100)
ON_COMMAND(CDerivedTarget, 101, OnFirst101)
ON_COMMAND(CDerivedTarget, 101, OnSecond101)
ON_COMMAND_EX(CDerivedTarget, 104, OnDecline)
ON_COMMAND_EX(CDerivedTarget, 106, OnAccept)
ON_UPDATE_COMMAND_UI(CDerivedTarget, 107, OnUpdate107)
ON_COMMAND(CDerivedTarget, 107, OnCommand107)
END_MESSAGE_MAP()

struct RouteCase {
    const char* name;
    unsigned nID;
    unsigned nCode;
    bool handled;
    std::vector<std::string> calls;
};

TEST(MessageTable, FirstMatchOwnTableBeforeBase) {
    // For 104 the derived entry matches and OnDecline returns false, which ends the search in this
    // target: "base 104" must not appear although the base has an entry. For 100 with EN_CHANGE
    // the derived table has no such pair, so the base's entry runs. The update query for 107 fails
    // because no CCmdUI is passed for the handler to work on.
    const RouteCase cases[] = {
        {"own_before_base", 100, CN_COMMAND, true, {"derived 100"}},
        {"code_tells_apart", 100, EN_CHANGE, true, {"base change 100"}},
        {"first_of_two_entries", 101, CN_COMMAND, true, {"first 101"}},
        {"declining_skips_base_entry", 104, CN_COMMAND, false, {"decline 104"}},
        {"base_only", 105, CN_COMMAND, true, {"base 105"}},
        {"accepting", 106, CN_COMMAND, true, {"accept 106"}},
        {"unhandled", 999, CN_COMMAND, false, {}},
        {"unhandled_code", 105, EN_CHANGE, false, {}},
        {"update_without_state_object", 107, CN_UPDATE_COMMAND_UI, false, {}},
    };
    CDerivedTarget target;
    for (const RouteCase& c : cases) {
        g_calls.clear();
        EXPECT_EQ(target.OnCmdMsg(c.nID, c.nCode, nullptr, nullptr), c.handled) << c.name;
        EXPECT_EQ(g_calls, c.calls) << c.name;
    }
}

TEST(MessageTable, HandlerProbeFindsWithoutRunning) {
    CDerivedTarget target;
    g_calls.clear();
    AFX_CMDHANDLERINFO info;
    // Passing an info object turns the call into a question: the entry found is filled in and no
    // handler runs. The target reported is the derived object, even though the entry for 105 comes
    // from the base's table.
    ASSERT_TRUE(target.OnCmdMsg(105, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &target);
    ASSERT_NE(info.pEntry, nullptr);
    EXPECT_EQ(info.pEntry->nID, 105);
    EXPECT_TRUE(g_calls.empty());
    AFX_CMDHANDLERINFO none;
    EXPECT_FALSE(target.OnCmdMsg(999, CN_COMMAND, nullptr, &none));
    EXPECT_EQ(none.pTarget, nullptr);
}

TEST(MessageTable, UpdateQueries) {
    CDerivedTarget target;
    g_calls.clear();
    CCmdUI withHandler;
    withHandler.m_nID = 107;
    EXPECT_TRUE(withHandler.DoUpdate(&target, true));
    EXPECT_FALSE(withHandler.m_bEnabled); // the update handler's word stands
    EXPECT_EQ(g_calls, std::vector<std::string>{"update 107"});

    // No update handler: enabled exactly when a command handler exists.
    CCmdUI present;
    present.m_nID = 105;
    EXPECT_TRUE(present.DoUpdate(&target, true));
    EXPECT_TRUE(present.m_bEnabled);
    CCmdUI absent;
    absent.m_nID = 999;
    // DoUpdate returns true here as well, so its result does not say whether a handler exists;
    // m_bEnabled does.
    EXPECT_TRUE(absent.DoUpdate(&target, true));
    EXPECT_FALSE(absent.m_bEnabled);
    // Still the single entry from 107: finding the command handler for 105 did not run it.
    EXPECT_EQ(g_calls, std::vector<std::string>{"update 107"});
}

// A view and its document: the view's tables, then the document's.
class CTestDoc : public CDocument {
public:
    void OnDoc200() { g_calls.push_back("doc 200"); }
    void OnDoc201() { g_calls.push_back("doc 201"); }
    void OnDocNextPane() { g_calls.push_back("doc next pane"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
ON_COMMAND(CTestDoc, 200, OnDoc200)
ON_COMMAND(CTestDoc, 201, OnDoc201)
ON_COMMAND(CTestDoc, ID_NEXT_PANE, OnDocNextPane)
END_MESSAGE_MAP()

class CTestView : public CView {
public:
    void OnView200() { g_calls.push_back("view 200"); }
    bool OnDecline201(unsigned nID) {
        g_calls.push_back("view declines " + std::to_string(nID));
        return false;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestView, CView)
ON_COMMAND(CTestView, 200, OnView200)
ON_COMMAND_EX(CTestView, 201, OnDecline201)
END_MESSAGE_MAP()

TEST(ViewRoute, ViewThenDocument) {
    // The view declines both pane commands without logging anything. The document has an entry for
    // ID_NEXT_PANE and takes it, but none for ID_PREV_PANE, which therefore ends unhandled.
    const RouteCase cases[] = {
        {"view_first", 200, CN_COMMAND, true, {"view 200"}},
        {"declined_goes_to_document", 201, CN_COMMAND, true, {"view declines 201", "doc 201"}},
        {"next_pane_declined_by_view", ID_NEXT_PANE, CN_COMMAND, true, {"doc next pane"}},
        {"prev_pane_declined_and_dropped", ID_PREV_PANE, CN_COMMAND, false, {}},
        {"unhandled_dropped", 999, CN_COMMAND, false, {}},
        {"notification_nobody_takes", 1004, CN_COMMAND, false, {}},
    };
    CTestDoc doc;
    // Both objects live on the stack, so the document must not delete itself when its last view
    // goes. The view is declared second and is therefore destroyed first, while its document still
    // exists.
    doc.m_bAutoDelete = false;
    CTestView view;
    // Links the two; the view reaches the document's table through this link.
    doc.AddView(&view);
    ASSERT_EQ(view.GetDocument(), &doc);
    for (const RouteCase& c : cases) {
        g_calls.clear();
        EXPECT_EQ(view.OnCommand(c.nID, c.nCode), c.handled) << c.name;
        EXPECT_EQ(g_calls, c.calls) << c.name;
    }
    // F6's menu state: the view greys it, as it is in no split window.
    CCmdUI pane;
    pane.m_nID = ID_PREV_PANE;
    EXPECT_TRUE(pane.DoUpdate(&view, true));
    EXPECT_FALSE(pane.m_bEnabled);
}

} // namespace
