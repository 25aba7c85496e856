// SPDX-License-Identifier: GPL-3.0-or-later
// The single-document template, the document and the frame window with real widgets: New
// and its reuse, the frame's title, the route of a command (view, document, template, frame,
// application), silent dropping, menu items enabled by handlers, the key table, F1 in modal
// states, the close request, and the failures that leave no document.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <array>
#include <string>
#include <vector>

#include "framework/doc.h"
#include "framework/doctempl.h"
#include "framework/frame.h"
#include "framework/keys.h"
#include "framework/msgbox.h"
#include "framework/restypes.h"
#include "framework/view.h"
#include "framework/winapp.h"
#include "tests/common/key_counter.h"

namespace {

// Handlers append to this in call order, so comparing the whole vector checks both which target
// ran and that no further one did. It is cleared by init before each test and each data row.
std::vector<std::string> g_log;
// Texts handed to the message box procedure that initTestCase installs. No real box opens for
// them, so a failing New cannot block the run while waiting for an answer.
std::vector<std::string> g_boxes;

// The id is written in decimal, so the view's kAllFive handler leaves "view 40030" and the frame's
// help handler leaves "frame 57669". Expected values in the tests are spelled in this form.
void Log(const char* pszTarget, unsigned nID) {
    g_log.push_back(std::string(pszTarget) + " " + std::to_string(nID));
}

// Command ids by the targets that handle them.
constexpr unsigned kAllFive = 40030;      // view, document, template, frame, application
// From kAllFive down to kAppOnly each id drops one more target from the front of the route. The
// targets that remain still handle it, so a search in the wrong order would log a different name.
constexpr unsigned kFromDocument = 40031; // document, template, frame, application
constexpr unsigned kFromTemplate = 40032; // template, frame, application
constexpr unsigned kFromFrame = 40033;    // frame, application
constexpr unsigned kAppOnly = 40034;
constexpr unsigned kViewDeclines = 40035; // the view declines, the document takes it
constexpr unsigned kViewAccepts = 40036;  // the view's declining handler takes it
constexpr unsigned kNobody = 40037;

// Menu items.
constexpr unsigned kMenuView = 40001;
constexpr unsigned kMenuNobody = 40002;
// The view has both a command handler and an update handler for this id. A disabled item therefore
// shows that the update handler's answer wins over the mere presence of a command handler.
constexpr unsigned kMenuDisabledByUpdate = 40003;
// The reverse case: the frame has an update handler for this id but no target has a command
// handler, so the item can be enabled through the update handler alone.
constexpr unsigned kMenuEnabledByUpdate = 40004;
constexpr unsigned kMenuFrame = 40005;
constexpr unsigned kMenuApp = 40006;

// Key table commands.
constexpr unsigned kKeyNew = 40010;    // Ctrl+N, the view handles it
// Ctrl+C is also a shortcut of the line edit itself. If an unhandled table key leaked through to
// the field, it would show in the clipboard or the text.
constexpr unsigned kKeyCopy = 40011;   // Ctrl+C, nobody handles it
constexpr unsigned kKeyUndo = 40012;   // Alt+Backspace, nobody
constexpr unsigned kKeyInsert = 40013; // Shift+Insert, nobody

// One id ties together a document string, a menu and a key table. The other two resource ids have
// no key table.
constexpr unsigned kResMain = 2;     // menu, keys, document string
constexpr unsigned kResUntitled = 5; // menu and a document string without a document name
constexpr unsigned kResNoMenu = 9;   // a document string but no menu

// Read by CRouteView::Create. It must be set before StartNew, because the view is made during New;
// init puts it back to false.
bool g_bViewCreateFails = false;

} // namespace

// ---------------------------------------------------------------------------------------
// The program's classes for these tests, at namespace scope so that their descriptors link.

class CRouteView : public CView {
    // The template is given class descriptors and not objects, so the view, document and frame
    // classes need this macro to be creatable through RUNTIME_CLASS.
    DECLARE_DYNCREATE(CRouteView)
public:
    // Counts objects between constructor and destructor. Being static, it can still be read after
    // the view is gone, which is how cleanup detects one left behind.
    static inline int s_nLive = 0;
    // Not reset by init: a test that reads it must set it to zero before calling StartNew.
    static inline int s_nInitialUpdates = 0;
    CRouteView() { ++s_nLive; }
    ~CRouteView() override { --s_nLive; }

    // The simulated failure returns before the base class is called, so a view that fails here has
    // made no widget of its own. The framework then has to undo the frame and document.
    bool Create(CWnd* pParentWnd, unsigned nID, bool bBorder) override {
        if (g_bViewCreateFails) {
            return false;
        }
        CView::Create(pParentWnd, nID, bBorder);
        // The view's widget has to exist first because it becomes the parent of the field, and a
        // Qt parent deletes its children. The field gives the key tests a real focus widget with
        // editing keys of its own.
        m_pEdit = new QLineEdit(QStringLiteral("hello world"), m_pWidget);
        return true;
    }
    void OnInitialUpdate() override { ++s_nInitialUpdates; }

    QLineEdit* m_pEdit = nullptr;

    void OnAll() { Log("view", kAllFive); }
    // For an ON_COMMAND_EX handler, false means "not taken" and the search goes on. kViewDeclines
    // therefore leaves two entries, this one and then the document's.
    bool OnDecline(unsigned nID) {
        Log("view declines", nID);
        return false;
    }
    // Returning true ends the route. The document also handles kViewAccepts, so a search that went
    // on regardless would add a second entry to the log.
    bool OnAccept(unsigned nID) {
        Log("view accepts", nID);
        return true;
    }
    void OnMenuView() { Log("view", kMenuView); }
    void OnKeyNew() { Log("view", kKeyNew); }
    // Without this handler the item would be disabled for lack of a target, and the test could not
    // tell that from the work of OnUpdateDisabled.
    void OnMenuDisabled() { Log("view", kMenuDisabledByUpdate); }
    void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(false); }

    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteView, CView)
BEGIN_MESSAGE_MAP(CRouteView, CView)
ON_COMMAND(CRouteView, kAllFive, OnAll)
ON_COMMAND_EX(CRouteView, kViewDeclines, OnDecline)
ON_COMMAND_EX(CRouteView, kViewAccepts, OnAccept)
ON_COMMAND(CRouteView, kMenuView, OnMenuView)
ON_COMMAND(CRouteView, kKeyNew, OnKeyNew)
ON_COMMAND(CRouteView, kMenuDisabledByUpdate, OnMenuDisabled)
ON_UPDATE_COMMAND_UI(CRouteView, kMenuDisabledByUpdate, OnUpdateDisabled)
END_MESSAGE_MAP()

class CRouteDoc : public CDocument {
    DECLARE_DYNCREATE(CRouteDoc)
public:
    static inline int s_nLive = 0;
    CRouteDoc() { ++s_nLive; }
    // The document is counted separately from the frame and view, so a New that fails halfway
    // shows which of the three objects was not cleaned up.
    ~CRouteDoc() override { --s_nLive; }

    void OnAll() { Log("document", kAllFive); }
    void OnFromDocument() { Log("document", kFromDocument); }
    void OnViewDeclines() { Log("document", kViewDeclines); }
    // Expected not to run: the view takes kViewAccepts first. Its entry in the log would mean that
    // the view's true result was ignored.
    void OnViewAccepts() { Log("document", kViewAccepts); }

    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
ON_COMMAND(CRouteDoc, kAllFive, OnAll)
ON_COMMAND(CRouteDoc, kFromDocument, OnFromDocument)
ON_COMMAND(CRouteDoc, kViewDeclines, OnViewDeclines)
ON_COMMAND(CRouteDoc, kViewAccepts, OnViewAccepts)
END_MESSAGE_MAP()

// A document class that cannot be made by class.
class CNoFactoryDoc : public CDocument {
    // This macro supplies a class descriptor without a way to create objects. RUNTIME_CLASS still
    // compiles and the template can still be built, and New fails when it asks the descriptor for
    // a document.
    DECLARE_DYNAMIC(CNoFactoryDoc)
};
IMPLEMENT_DYNAMIC(CNoFactoryDoc, CDocument)

class CRouteTemplate : public CSingleDocTemplate {
public:
    using CSingleDocTemplate::CSingleDocTemplate;
    // The template has no window but has a message map like the other targets. It stands between
    // the document and the frame in the route.
    void OnAll() { Log("template", kAllFive); }
    void OnFromDocument() { Log("template", kFromDocument); }
    void OnFromTemplate() { Log("template", kFromTemplate); }

    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRouteTemplate, CSingleDocTemplate)
ON_COMMAND(CRouteTemplate, kAllFive, OnAll)
ON_COMMAND(CRouteTemplate, kFromDocument, OnFromDocument)
ON_COMMAND(CRouteTemplate, kFromTemplate, OnFromTemplate)
END_MESSAGE_MAP()

class CRouteFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CRouteFrame)
public:
    // Counted like the views and documents; closing the window has to destroy the frame object
    // too, not just its widget.
    static inline int s_nLive = 0;
    CRouteFrame() { ++s_nLive; }
    ~CRouteFrame() override { --s_nLive; }

    void OnAll() { Log("frame", kAllFive); }
    void OnFromDocument() { Log("frame", kFromDocument); }
    void OnFromTemplate() { Log("frame", kFromTemplate); }
    void OnFromFrame() { Log("frame", kFromFrame); }
    void OnMenuFrame() { Log("frame", kMenuFrame); }
    // F1 in a menu or a modal box arrives here as the ID_HELP command and leaves "frame 57669".
    // That entry is how the F1 tests recognise a help request.
    void OnHelp() { Log("frame", ID_HELP); }
    // Enables the item for kMenuEnabledByUpdate, although no message map here has a command
    // handler for that id.
    void OnUpdateEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(true); }

    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CRouteFrame, CFrameWnd)
ON_COMMAND(CRouteFrame, kAllFive, OnAll)
ON_COMMAND(CRouteFrame, kFromDocument, OnFromDocument)
ON_COMMAND(CRouteFrame, kFromTemplate, OnFromTemplate)
ON_COMMAND(CRouteFrame, kFromFrame, OnFromFrame)
ON_COMMAND(CRouteFrame, kMenuFrame, OnMenuFrame)
ON_COMMAND(CRouteFrame, ID_HELP, OnHelp)
ON_UPDATE_COMMAND_UI(CRouteFrame, kMenuEnabledByUpdate, OnUpdateEnabled)
END_MESSAGE_MAP()

class CRouteApp : public CWinApp {
public:
    // The application is the last target and handles the whole series from kAllFive to kAppOnly.
    // Its name in the log for anything but kAppOnly or kMenuApp would mean an earlier target was
    // skipped.
    void OnAll() { Log("application", kAllFive); }
    void OnFromDocument() { Log("application", kFromDocument); }
    void OnFromTemplate() { Log("application", kFromTemplate); }
    void OnFromFrame() { Log("application", kFromFrame); }
    void OnAppOnly() { Log("application", kAppOnly); }
    void OnMenuApp() { Log("application", kMenuApp); }

    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRouteApp, CWinApp)
ON_COMMAND(CRouteApp, kAllFive, OnAll)
ON_COMMAND(CRouteApp, kFromDocument, OnFromDocument)
ON_COMMAND(CRouteApp, kFromTemplate, OnFromTemplate)
ON_COMMAND(CRouteApp, kFromFrame, OnFromFrame)
ON_COMMAND(CRouteApp, kAppOnly, OnAppOnly)
ON_COMMAND(CRouteApp, kMenuApp, OnMenuApp)
END_MESSAGE_MAP()

CRouteApp theRouteApp;

namespace {

using namespace afx;
using pelk::test::KeyCounter;

// A document string is a list of fields split at newlines. The kResMain one gives window title,
// document name, New name, an empty filter name, an empty filter extension, type id and type name.
// Trailing fields may be left out, as in the kResNoMenu string, which stops after the second.
constexpr StringEntry kStrings[] = {
    {kResMain, "Test Frame\nTestDoc\nTest Document\n\n\nTest.Document\nTest Document"},
    {kResUntitled, "Other Frame\n"},
    {kResNoMenu, "No Menu\nNoMenuDoc"},
    {57344, "Shell Test"},
    {61443, "Untitled"},
    {61700, "Failed to create empty document."},
};

// The menu tree is stored flat. MF_POPUP opens a submenu whose items follow it, and MF_END marks
// the last item of a level. So "&Commands" holds the six entries up to "&Frame", and "&More", the
// last at the top level, holds "&Application". Moving an entry without its MF_END flag changes the
// nesting.
constexpr MenuItem kMainMenuItems[] = {
    {MF_POPUP, 0, "&Commands"},
    {0, kMenuView, "&View"},
    {0, kMenuNobody, "&Nobody"},
    {0, kMenuDisabledByUpdate, "&Disabled"},
    {0, kMenuEnabledByUpdate, "&Enabled"},
    {MF_SEPARATOR, 0, ""},
    {MF_END, kMenuFrame, "&Frame"},
    {MF_POPUP | MF_END, 0, "&More"},
    {MF_END, kMenuApp, "&Application"},
};
constexpr MenuItem kOtherMenuItems[] = {
    {MF_POPUP | MF_END, 0, "&Other"},
    {MF_END, kMenuView, "&View"},
};
// kResNoMenu has no entry here although it has a document string, which is what makes New fail in
// the "menu missing" row.
constexpr MenuTemplate kMenus[] = {{kResMain, kMainMenuItems}, {kResUntitled, kOtherMenuItems}};

// Modifiers must match exactly: Ctrl+Shift+N does not hit the Ctrl+N entry. FLASTENTRY closes the
// table, so an entry added at the end has to take that flag over.
constexpr AccelEntry kAccelEntries[] = {
    {FVIRTKEY | FCONTROL, 'N', kKeyNew},
    {FVIRTKEY | FCONTROL, 'C', kKeyCopy},
    {FVIRTKEY | FALT, VK_BACK, kKeyUndo},
    {FVIRTKEY | FSHIFT | FLASTENTRY, VK_INSERT, kKeyInsert},
};
constexpr AccelTable kAccels[] = {{kResMain, kAccelEntries}};

// AfxSetResources receives the address of this object, and its namespace scope keeps it alive
// through the whole run.
constexpr ResourceSet kResources{kStrings, {}, kMenus, kAccels};

} // namespace

// Drives the framework from outside: a test calls StartNew, acts on the real widgets or on
// OnCommand, then compares g_log, g_boxes and the live counts. The init and cleanup slots run
// around each data row, so each row begins without a document, frame or view.
class FrameTest : public QObject {
    Q_OBJECT

    CRouteTemplate* m_pTemplate = nullptr;

    // A fresh application run with a template of the given classes and resource, and New.
    CDocument* StartNew(unsigned nIDResource = kResMain,
                        const CRuntimeClass* pDocClass = RUNTIME_CLASS(CRouteDoc)) {
        // The entries of argv are plain char pointers, so the name is a writable array and not a
        // string literal. The count of 1 leaves out the closing null.
        char name[] = "framework_frame_test";
        char* argv[] = {name, nullptr};
        AfxWinInit(1, argv);
        m_pTemplate = new CRouteTemplate(nIDResource, pDocClass, RUNTIME_CLASS(CRouteFrame),
                                         RUNTIME_CLASS(CRouteView));
        // OnFileNew takes no argument and works through the registered template, so the template
        // has to be added before it is called.
        theRouteApp.AddDocTemplate(m_pTemplate);
        theRouteApp.OnFileNew();
        // Lets pending window events, such as those from showing the frame, run before a test
        // looks at the widgets.
        QCoreApplication::processEvents();
        // Null when New failed. The failure test relies on this, while the other tests go on to
        // use the frame and view.
        return m_pTemplate->GetFirstDocument();
    }

    // Null before a successful New and again after the main window has closed, so the helpers
    // below test it first.
    CFrameWnd* Frame() const { return theRouteApp.m_pMainWnd; }
    CRouteView* View() const {
        // Gives null both without a frame and when the active view is missing or of another class.
        return Frame() != nullptr ? dynamic_cast<CRouteView*>(Frame()->GetActiveView()) : nullptr;
    }
    QMainWindow* Window() const {
        // The cast is unchecked and relies on the frame's widget being a QMainWindow.
        return Frame() != nullptr ? static_cast<QMainWindow*>(Frame()->GetSafeWidget()) : nullptr;
    }
    QMenu* MenuNamed(const QString& title) const {
        // Searches just the top level of the menu bar. The title has to include its ampersand, as
        // in "&Commands", because QAction::text returns it. A window must exist when this is
        // called.
        for (QAction* pAction : Window()->menuBar()->actions()) {
            if (pAction->menu() != nullptr && pAction->text() == title) {
                return pAction->menu();
            }
        }
        return nullptr;
    }

private slots:
    void initTestCase() {
        // Done once, before a test builds a template from the resource ids.
        AfxSetResources(&kResources);
        // Answers each message at once with IDOK and keeps its text, so tests can check what would
        // have been shown to the user.
        AfxSetMessageBoxProc([](std::string_view text, unsigned, unsigned) {
            g_boxes.emplace_back(text);
            return IDOK;
        });
    }

    void init() {
        g_log.clear();
        g_boxes.clear();
        g_bViewCreateFails = false;
    }

    void cleanup() {
        // Tests that close the window themselves, or whose New fails, arrive here without a main
        // window and have nothing to close.
        if (theRouteApp.m_pMainWnd != nullptr) {
            theRouteApp.CloseAllDocuments(false);
        }
        m_pTemplate = nullptr;
        // Checked after each test and data row, so an object left behind fails the run even where
        // the test itself does not count objects.
        QCOMPARE(CRouteView::s_nLive, 0);
        QCOMPARE(CRouteFrame::s_nLive, 0);
        QCOMPARE(CRouteDoc::s_nLive, 0);
    }

    void documentStringFields() {
        StartNew();
        QCOMPARE(m_pTemplate->GetDocString(CDocTemplate::windowTitle), std::string("Test Frame"));
        QCOMPARE(m_pTemplate->GetDocString(CDocTemplate::docName), std::string("TestDoc"));
        QCOMPARE(m_pTemplate->GetDocString(CDocTemplate::fileNewName),
                 std::string("Test Document"));
        // Two newlines in a row make an empty field, which must keep its place; otherwise
        // "Test.Document" would move up into the filter name.
        QCOMPARE(m_pTemplate->GetDocString(CDocTemplate::filterName), std::string());
        QCOMPARE(m_pTemplate->GetDocString(CDocTemplate::filterExt), std::string());
        QCOMPARE(m_pTemplate->GetDocString(CDocTemplate::regFileTypeId),
                 std::string("Test.Document"));
        QCOMPARE(m_pTemplate->GetDocString(CDocTemplate::regFileTypeName),
                 std::string("Test Document"));

        // This template stays on the stack and is not added to the application, since only its
        // document string is read. Fields beyond the end of a short string come back empty.
        CRouteTemplate shortString(kResNoMenu, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                   RUNTIME_CLASS(CRouteView));
        QCOMPARE(shortString.GetDocString(CDocTemplate::docName), std::string("NoMenuDoc"));
        QCOMPARE(shortString.GetDocString(CDocTemplate::regFileTypeName), std::string());
        // No string has the id 77, and a missing string reads as empty fields and not as an error.
        CRouteTemplate noString(77, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                RUNTIME_CLASS(CRouteView));
        QCOMPARE(noString.GetDocString(CDocTemplate::windowTitle), std::string());
    }

    void newMakesDocumentFrameAndViewThenReusesThem() {
        // Earlier tests have already raised this static counter, and the exact values 1 and 2 are
        // compared below.
        CRouteView::s_nInitialUpdates = 0;
        CDocument* pDoc = StartNew();
        QVERIFY(pDoc != nullptr);
        QCOMPARE(CRouteDoc::s_nLive, 1);
        QVERIFY(Frame() != nullptr);
        CRouteView* pView = View();
        QVERIFY(pView != nullptr);
        QCOMPARE(pView->GetDocument(), pDoc);
        QCOMPARE(pDoc->GetViews().size(), std::size_t{1});
        QCOMPARE(pDoc->GetDocTemplate(), static_cast<CDocTemplate*>(m_pTemplate));
        QCOMPARE(pDoc->GetTitle(), std::string("TestDoc"));
        QVERIFY(pDoc->GetPathName().empty());
        QVERIFY(!pDoc->IsModified());
        // The view is the first pane and fills the client area.
        QCOMPARE(Window()->centralWidget(), pView->GetSafeWidget());
        QCOMPARE(pView->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
        QVERIFY(Window()->isVisible());
        // The caption is the window title field, a separator and the document's title: "Test
        // Frame" and "TestDoc" give "Test Frame - TestDoc".
        QCOMPARE(Window()->windowTitle(), QStringLiteral("Test Frame - TestDoc"));
        QCOMPARE(CRouteView::s_nInitialUpdates, 1);
        QVERIFY(g_boxes.empty());

        // A later New keeps document, frame and view, and refreshes the view.
        CFrameWnd* pFrame = Frame();
        // Gives the document a title that New has to replace. Without this change, a New that
        // forgot to reset the title would still pass the checks below.
        pDoc->SetTitle("SOMEFILE.TXT");
        theRouteApp.OnFileNew();
        QCOMPARE(m_pTemplate->GetFirstDocument(), pDoc);
        QCOMPARE(Frame(), pFrame);
        QCOMPARE(View(), pView);
        QCOMPARE(CRouteDoc::s_nLive, 1);
        // The same view object is updated a second time, so a view's OnInitialUpdate has to cope
        // with running again on a view that is already set up.
        QCOMPARE(CRouteView::s_nInitialUpdates, 2);
        QCOMPARE(pDoc->GetTitle(), std::string("TestDoc"));
        QCOMPARE(Window()->windowTitle(), QStringLiteral("Test Frame - TestDoc"));
    }

    void titleFollowsTheDocumentWhileShown() {
        CDocument* pDoc = StartNew();
        pDoc->SetTitle("NOTES.TXT");
        QCOMPARE(Window()->windowTitle(), QStringLiteral("Test Frame - NOTES.TXT"));

        // Hidden, the frame keeps its text until it is shown again.
        Frame()->ShowWindow(SW_HIDE);
        // The document takes the new title while the hidden window keeps the old text. The New
        // that follows resets the title to "TestDoc" and shows the frame, so "OTHER.TXT" does not
        // reach the caption at any point.
        pDoc->SetTitle("OTHER.TXT");
        QCOMPARE(Window()->windowTitle(), QStringLiteral("Test Frame - NOTES.TXT"));
        theRouteApp.OnFileNew();
        QVERIFY(Window()->isVisible());
        QCOMPARE(Window()->windowTitle(), QStringLiteral("Test Frame - TestDoc"));
    }

    void laterNewBringsAMinimisedFrameBack_data() {
        QTest::addColumn<bool>("bMaximized");
        QTest::newRow("from normal") << false;
        QTest::newRow("from maximised") << true;
    }

    void laterNewBringsAMinimisedFrameBack() {
        QFETCH(bool, bMaximized);
        StartNew();
        if (bMaximized) {
            Window()->showMaximized();
        }
        // Adding the minimised flag to the present state keeps the maximised one, so bringing the
        // frame back can restore it to maximised. Assigning the minimised flag alone would lose
        // that.
        Window()->setWindowState(Window()->windowState() | Qt::WindowMinimized);
        QVERIFY(Window()->isMinimized());
        theRouteApp.OnFileNew();
        QVERIFY(!Window()->isMinimized());
        QVERIFY(Window()->isVisible());
        QCOMPARE(Window()->isMaximized(), bMaximized);
    }

    void newDocumentWithoutNameIsUntitled() {
        // The string "Other Frame\n" has an empty document name, so the title comes out as the
        // "Untitled" text of the string table.
        CDocument* pDoc = StartNew(kResUntitled);
        QVERIFY(pDoc != nullptr);
        QCOMPARE(pDoc->GetTitle(), std::string("Untitled"));
        QCOMPARE(Window()->windowTitle(), QStringLiteral("Other Frame - Untitled"));
    }

    void commandsTakeTheRouteOfTargets_data() {
        QTest::addColumn<unsigned>("nID");
        QTest::addColumn<unsigned>("nCode");
        QTest::addColumn<bool>("bHandled");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("view first") << kAllFive << 0u << true << QStringList{"view 40030"};
        QTest::newRow("document after view")
            << kFromDocument << 0u << true << QStringList{"document 40031"};
        QTest::newRow("template after document")
            << kFromTemplate << 0u << true << QStringList{"template 40032"};
        QTest::newRow("frame after template")
            << kFromFrame << 0u << true << QStringList{"frame 40033"};
        QTest::newRow("application last")
            << kAppOnly << 0u << true << QStringList{"application 40034"};
        QTest::newRow("declined goes to the next target")
            << kViewDeclines << 0u << true << QStringList{"view declines 40035", "document 40035"};
        QTest::newRow("accepted by a declining handler")
            << kViewAccepts << 0u << true << QStringList{"view accepts 40036"};
        // The notification code does not matter at this level: EN_CHANGE with kAllFive still
        // reaches the view's ordinary command handler.
        QTest::newRow("any code is a command at the frame")
            << kAllFive << unsigned{EN_CHANGE} << true << QStringList{"view 40030"};
        // A command without a handler gives false and an empty log, and the test also requires
        // that no message box appears.
        QTest::newRow("nobody handles it") << kNobody << 0u << false << QStringList{};
        QTest::newRow("id zero is ignored") << 0u << 0u << false << QStringList{};
    }

    void commandsTakeTheRouteOfTargets() {
        QFETCH(unsigned, nID);
        QFETCH(unsigned, nCode);
        QFETCH(bool, bHandled);
        QFETCH(QStringList, calls);
        StartNew();
        // Called directly and not through the event loop, so the log is complete when the call
        // returns.
        QCOMPARE(Frame()->OnCommand(nID, nCode), bHandled);
        QStringList actual;
        for (const std::string& call : g_log) {
            actual << QString::fromStdString(call);
        }
        QCOMPARE(actual, calls);
        // Nothing is said about a command nobody handles.
        QVERIFY(g_boxes.empty());
    }

    void menuItemsAreEnabledByTheirHandlers() {
        StartNew();
        QMenu* pCommands = MenuNamed(QStringLiteral("&Commands"));
        QMenu* pMore = MenuNamed(QStringLiteral("&More"));
        QVERIFY(pCommands != nullptr && pMore != nullptr);
        QCOMPARE(Window()->menuBar()->actions().size(), 2);
        // Everything starts enabled; opening the menu decides.
        pCommands->popup(QPoint(0, 0));
        const QList<QAction*> items = pCommands->actions();
        QCOMPARE(items.size(), 6);
        QCOMPARE(items[0]->text(), QStringLiteral("&View"));
        QVERIFY(items[0]->isEnabled());  // handled by the view
        QVERIFY(!items[1]->isEnabled()); // nobody handles it
        QVERIFY(!items[2]->isEnabled()); // its update handler disables it
        QVERIFY(items[3]->isEnabled());  // its update handler enables it, with no handler
        QVERIFY(items[4]->isSeparator());
        QVERIFY(items[5]->isEnabled()); // handled by the frame
        pCommands->close();
        // A menu's items are brought up to date when that menu opens, so this one needs its own
        // popup before its state means anything.
        pMore->popup(QPoint(0, 0));
        QCOMPARE(pMore->actions().size(), 1);
        QVERIFY(pMore->actions()[0]->isEnabled()); // handled by the application
        pMore->close();
        // Probing found the handlers without running any.
        QVERIFY(g_log.empty());
    }

    void menuCommandRunsOnceTheMenuIsDone() {
        StartNew();
        QMenu* pCommands = MenuNamed(QStringLiteral("&Commands"));
        pCommands->actions()[0]->trigger();
        // Triggering the item just queues the command. The log stays empty until the event loop
        // runs, so a handler does not run in the middle of the menu's own processing.
        QVERIFY(g_log.empty());
        QCoreApplication::processEvents();
        QCOMPARE(g_log, std::vector<std::string>{"view 40001"});
    }

    void keyTableTakesMatchingKeysBeforeTheField_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<bool>("bTaken");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("ctrl_n handled")
            << int(Qt::Key_N) << Qt::KeyboardModifiers(Qt::ControlModifier) << true
            << QStringList{"view 40010"};
        // A key that matches the table is taken even when its command has no handler. The field
        // must not see it and the log stays empty.
        QTest::newRow("ctrl_c without handler")
            << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier) << true
            << QStringList{};
        QTest::newRow("alt_backspace without handler")
            << int(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::AltModifier) << true
            << QStringList{};
        QTest::newRow("shift_insert without handler")
            << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true
            << QStringList{};
        // The extra Shift makes this a different key from the table's Ctrl+N, so it goes on to the
        // field.
        QTest::newRow("ctrl_shift_n is no entry")
            << int(Qt::Key_N) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
            << false << QStringList{};
        QTest::newRow("plain n is no entry")
            << int(Qt::Key_N) << Qt::KeyboardModifiers(Qt::NoModifier) << false << QStringList{};
        QTest::newRow("ctrl_insert is no entry here")
            << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ControlModifier) << false
            << QStringList{};
    }

    void keyTableTakesMatchingKeysBeforeTheField() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(bool, bTaken);
        QFETCH(QStringList, calls);
        StartNew();
        QLineEdit* pEdit = View()->m_pEdit;
        pEdit->setFocus();
        // Selects "hello" so that a leaked key would leave a trace: Ctrl+C would replace "clip" on
        // the clipboard with "hello", and a paste would put "clip" in place of the selection.
        pEdit->setSelection(0, 5);
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        KeyCounter counter;
        pEdit->installEventFilter(&counter);

        QTest::keyClick(pEdit, static_cast<Qt::Key>(key), mods);

        pEdit->removeEventFilter(&counter);
        // The filter sits on the field itself, so it counts the key presses that got past the key
        // table: none for a taken key, one otherwise.
        QCOMPARE(counter.m_nPresses, bTaken ? 0 : 1);
        QStringList actual;
        for (const std::string& call : g_log) {
            actual << QString::fromStdString(call);
        }
        QCOMPARE(actual, calls);
        // Compared just for taken keys, since the others may edit the field. A plain N, for
        // example, replaces the selected "hello" and leaves "n world".
        if (bTaken) {
            QCOMPARE(pEdit->text(), QStringLiteral("hello world"));
            QCOMPARE(pEdit->selectedText(), QStringLiteral("hello"));
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clip"));
        }
    }

    void keysNotInTheTableStillEditTheField() {
        StartNew();
        QLineEdit* pEdit = View()->m_pEdit;
        pEdit->setFocus();
        // The cursor stands after "hello". Backspace removes the "o", Delete then removes the
        // space behind the cursor, and typing "o " restores the text. Alt+Backspace is in the
        // table, but plain Backspace is not.
        pEdit->setCursorPosition(5);
        QTest::keyClick(pEdit, Qt::Key_Backspace);
        QCOMPARE(pEdit->text(), QStringLiteral("hell world"));
        QTest::keyClick(pEdit, Qt::Key_Delete);
        QCOMPARE(pEdit->text(), QStringLiteral("hellworld"));
        QTest::keyClicks(pEdit, QStringLiteral("o "));
        QCOMPARE(pEdit->text(), QStringLiteral("hello world"));
        QVERIFY(g_log.empty());
    }

    void onlyF1IsWatchedInAnOpenMenu() {
        StartNew();
        QMenu* pCommands = MenuNamed(QStringLiteral("&Commands"));
        pCommands->popup(QPoint(0, 0));
        // Makes sure the menu really is the active popup; otherwise the silence after Ctrl+N would
        // prove nothing about the menu state.
        QCOMPARE(QApplication::activePopupWidget(), pCommands);
        QTest::keyClick(pCommands, Qt::Key_N, Qt::ControlModifier); // the key table sleeps
        QVERIFY(g_log.empty());
        QTest::keyClick(pCommands, Qt::Key_F1);
        // 57669 is ID_HELP. F1 goes through the usual command route even while the menu is open,
        // and the frame is the target that handles it.
        QCOMPARE(g_log, std::vector<std::string>{"frame 57669"});
        pCommands->close();
    }

    void onlyF1IsWatchedInAModalBox_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<bool>("bRepeat");
        QTest::addColumn<bool>("bHelp");
        QTest::newRow("f1") << int(Qt::Key_F1) << Qt::KeyboardModifiers() << false << true;
        QTest::newRow("shift_f1") << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << false << false;
        QTest::newRow("ctrl_f1") << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                 << false << false;
        // A held key sends repeats, and one press should ask for help once. The repeated event is
        // therefore no help request and reaches the box like an ordinary key.
        QTest::newRow("f1_repeated") << int(Qt::Key_F1) << Qt::KeyboardModifiers() << true << false;
        QTest::newRow("ctrl_n_in_box")
            << int(Qt::Key_N) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << false;
    }

    void onlyF1IsWatchedInAModalBox() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(bool, bRepeat);
        QFETCH(bool, bHelp);
        StartNew();
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Shell Test"), QStringLiteral("A box"),
                        QMessageBox::Ok, Window());
        // Modality has to be set before the box is shown. Using show instead of exec returns at
        // once, so the test can send keys while the box is modal.
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        // Checks the precondition: outside a modal state F1 is an ordinary key, and the rows that
        // expect no help would pass for the wrong reason.
        QVERIFY(afx::AfxInModalState());
        KeyCounter counter;
        box.installEventFilter(&counter);
        if (bRepeat) {
            // QTest::keyClick cannot mark a press as a repeat, so the event is built by hand with
            // its last argument, the auto-repeat flag, set to true. sendEvent delivers it before
            // returning.
            QKeyEvent press(QEvent::KeyPress, key, mods, QString(), true);
            QApplication::sendEvent(&box, &press);
        } else {
            QTest::keyClick(&box, static_cast<Qt::Key>(key), mods);
        }
        box.removeEventFilter(&counter);
        QCOMPARE(g_log,
                 bHelp ? std::vector<std::string>{"frame 57669"} : std::vector<std::string>{});
        // F1 is swallowed; every other key reaches the box.
        QCOMPARE(counter.m_nPresses, bHelp ? 0 : 1);
        // Ends the modal state before cleanup closes the document and its frame.
        box.hide();
    }

    void f1OutsideModalStatesIsAnOrdinaryKey() {
        StartNew();
        // F1 is not in the key table, so with neither a menu nor a modal box open it goes to the
        // field and no help command is sent.
        QTest::keyClick(View()->m_pEdit, Qt::Key_F1);
        QVERIFY(g_log.empty());
    }

    void closeRequestClosesWithoutAQuestion_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("window close") << QStringLiteral("close");
        QTest::newRow("exit command") << QStringLiteral("exit");
        QTest::newRow("alt_f4") << QStringLiteral("altf4");
    }

    void closeRequestClosesWithoutAQuestion() {
        QFETCH(QString, how);
        StartNew();
        // The guarded pointer turns null when the widget is destroyed, so the check below tells a
        // destroyed window from one that was merely hidden. A plain pointer would dangle there.
        QPointer<QWidget> pWindow = Window();
        if (how == QLatin1String("close")) {
            pWindow->close();
        } else if (how == QLatin1String("exit")) {
            // The exit command has to close the window within this call, since no events are
            // processed before the checks.
            Frame()->OnCommand(ID_APP_EXIT, 0);
        } else {
            QTest::keyClick(View()->m_pEdit, Qt::Key_F4, Qt::AltModifier);
            QCoreApplication::processEvents(); // the close request arrives like the system's
        }
        QVERIFY(pWindow.isNull());
        QVERIFY(theRouteApp.m_pMainWnd == nullptr);
        QVERIFY(m_pTemplate->GetFirstDocument() == nullptr);
        QCOMPARE(CRouteDoc::s_nLive, 0);
        QCOMPARE(CRouteFrame::s_nLive, 0);
        QCOMPARE(CRouteView::s_nLive, 0);
        // Closing the main window also asks the application to quit, with code 0 for a normal end.
        QVERIFY(theRouteApp.IsQuitPosted());
        QCOMPARE(theRouteApp.GetQuitCode(), 0);
        QVERIFY(g_boxes.empty());
    }

    void failureLeavesNoDocument_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("menu missing") << QStringLiteral("menu");
        QTest::newRow("view cannot be made") << QStringLiteral("view");
        QTest::newRow("document cannot be made") << QStringLiteral("document");
    }

    void failureLeavesNoDocument() {
        QFETCH(QString, what);
        unsigned nID = kResMain;
        const CRuntimeClass* pDocClass = RUNTIME_CLASS(CRouteDoc);
        if (what == QLatin1String("menu")) {
            // Breaks one step of New per row: the frame's menu, the view's Create or the making of
            // the document. Whatever was built before the failing step has to be taken down again.
            nID = kResNoMenu;
        } else if (what == QLatin1String("view")) {
            g_bViewCreateFails = true;
        } else {
            pDocClass = RUNTIME_CLASS(CNoFactoryDoc);
        }
        CDocument* pDoc = StartNew(nID, pDocClass);
        QVERIFY(pDoc == nullptr);
        // Comparing the whole vector requires exactly one message, so a second box for the same
        // failure would fail the test.
        QCOMPARE(g_boxes, std::vector<std::string>{"Failed to create empty document."});
        QVERIFY(theRouteApp.m_pMainWnd == nullptr);
        QCOMPARE(CRouteDoc::s_nLive, 0);
        QCOMPARE(CRouteFrame::s_nLive, 0);
        QCOMPARE(CRouteView::s_nLive, 0);
        // With no main window the loop ends at once, and says that the program did not start.
        QCOMPARE(theRouteApp.Run(), 1);
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(FrameTest)
#include "frame_test.moc"
