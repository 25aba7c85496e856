// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: its names, the settings file read at start-up and written at
// exit by the classic rules, the start-up show command, the message box's caption and owner,
// the file prompt, and whole runs through AfxWinMain (normal exit, a first document that
// fails, the end of the session).

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/doc.h"
#include "framework/doctempl.h"
#include "framework/filedlg.h"
#include "framework/frame.h"
#include "framework/msgbox.h"
#include "framework/restypes.h"
#include "framework/view.h"
#include "framework/winapp.h"

namespace {

using namespace afx;

// One number ties together a template's string and its menu. kResNoMenu has a string but no entry
// in kMenus, which is how a test makes the first document fail.
constexpr unsigned kResMain = 2;
constexpr unsigned kResNoMenu = 9;

// The framework looks these up by number: 57344 is expected as the application title, 61440 and
// 61441 as prompt titles, 61442 as the file type, and 61700 as the text shown when the first
// document fails.
constexpr StringEntry kStrings[] = {
    {kResMain, "Test Frame\nTestDoc"},
    {kResNoMenu, "No Menu\nNoMenuDoc"},
    {57344, "Shell Test"},
    {61440, "File Open"},
    {61441, "File Save As"},
    {61442, "All Files (*.*)"},
    {61700, "Failed to create empty document."},
};
// MF_END marks the last item of its own level: the popup is the last one in the bar, and Exit the
// last one in the popup.
constexpr MenuItem kMenuItems[] = {
    {MF_POPUP | MF_END, 0, "&File"},
    {MF_END, ID_APP_EXIT, "E&xit"},
};
constexpr MenuTemplate kMenus[] = {{kResMain, kMenuItems}};
// AfxSetResources receives the address of this set, so the set and the tables behind it have
// static lifetime.
constexpr ResourceSet kResources{kStrings, {}, kMenus, {}};

// The same without the application title.
constexpr StringEntry kUntitledStrings[] = {{kResMain, "Test Frame\nTestDoc"}};
constexpr ResourceSet kUntitledResources{kUntitledStrings, {}, kMenus, {}};

// Texts of the message boxes a test caused, collected by the procedure that initTestCase installs
// and emptied by init before each test.
std::vector<std::string> g_boxes;

// No value means the file could not be opened; an empty file gives an empty string. The settings
// tests need that difference to tell "no file was made" from "a file with nothing in it". Binary
// mode keeps CR LF pairs as they are on disk.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the text is on disk before a run reads it. The folder must exist already, which init sees to.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

class CPlainDoc : public CDocument {
    DECLARE_DYNCREATE(CPlainDoc)
};
IMPLEMENT_DYNCREATE(CPlainDoc, CDocument)

class CPlainView : public CView {
    DECLARE_DYNCREATE(CPlainView)
};
IMPLEMENT_DYNCREATE(CPlainView, CView)

// The application of these tests: InitInstance as a program has it, on a resource number
// that a test may point at a missing menu.
class CSettingsApp : public CWinApp {
public:
    // InitInstance reads this when a run starts, so a test sets it before RunProgram; init puts it
    // back to kResMain.
    unsigned m_nResource = kResMain;
    // The settings are loaded before the first document is made, and the template is added before
    // OnFileNew, which needs one to make a document from. The result is true even if OnFileNew
    // fails: the failure still has to end the run, as firstDocumentFailureEndsTheRunAtOnce checks.
    bool InitInstance() override {
        SetDialogBkColor();
        LoadStdProfileSettings();
        AddDocTemplate(new CSingleDocTemplate(m_nResource, RUNTIME_CLASS(CPlainDoc),
                                              RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CPlainView)));
        OnFileNew();
        return true;
    }
};

// Constructed before main and shared by all tests, so one object goes through many runs. What a
// run leaves in it must not disturb the next: after the run that ends with the session, the
// following one is expected to write its settings again.
CSettingsApp theSettingsApp;

// Qt Test calls the private slots in order, with init before each one and before each data row.
// Most tests do one whole run and check the settings file, the exit code and g_boxes afterwards.
class WinAppTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    std::string ConfigDir() const { return m_dir.path().toStdString() + "/config"; }
    // The path the framework is expected to build: the folder in XDG_CONFIG_HOME, then the program
    // file's base name with ".ini". Renaming the test program would break this.
    std::string SettingsPath() const { return ConfigDir() + "/framework_winapp_test.ini"; }

    // A whole run of the program; body runs in place of the message loop, with the main
    // window shown, and closes it (or not).
    int RunProgram(const std::function<void(CWinApp&)>& body) {
        // The hook stands in for the message loop and returns 0, so an exit code of 0 says the
        // loop was reached and 1 that start-up failed. It holds body by reference, which lasts
        // because AfxWinMain returns first.
        CWinApp::SetRunHook([&body](CWinApp& app) {
            body(app);
            return 0;
        });
        char name[] = "framework_winapp_test";
        char* argv[] = {name, nullptr};
        const int nExitCode = AfxWinMain(1, argv);
        // Takes the hook off again, since it refers to a function object that is gone once the
        // caller's statement ends.
        CWinApp::SetRunHook({});
        return nExitCode;
    }

    // Closes through the widget, so the window's own close handling runs as it would for a user. A
    // run without a main window is left alone.
    static void CloseMainWindow(CWinApp& app) {
        if (app.m_pMainWnd != nullptr) {
            app.m_pMainWnd->GetSafeWidget()->close();
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Answers IDOK without showing anything; a real box would wait for a user and block the
        // run. messageBoxCaptionAndOwner takes this procedure off for its own duration.
        AfxSetMessageBoxProc([](std::string_view text, unsigned, unsigned) {
            g_boxes.emplace_back(text);
            return IDOK;
        });
    }

    // Undoes what earlier tests leave behind: a settings file or a folder in its place,
    // XDG_CONFIG_HOME pointing at a plain file, AFX_SHOWCMD from the last row, and the untitled
    // resources. The folder is made again after the removal because WriteFile does not create it.
    void init() {
        AfxSetResources(&kResources);
        QDir(QString::fromStdString(ConfigDir())).removeRecursively();
        QDir().mkpath(QString::fromStdString(ConfigDir()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(ConfigDir()));
        qunsetenv("AFX_SHOWCMD");
        g_boxes.clear();
        theSettingsApp.m_nResource = kResMain;
    }

    void namesComeFromTheProgramFile() {
        // The names are taken from the running program file and not from argv[0], so this text
        // must not show up in any of them.
        char name[] = "ignored-by-design";
        char* argv[] = {name, nullptr};
        QVERIFY(AfxWinInit(1, argv));
        QCOMPARE(theSettingsApp.m_strExeName, std::string("framework_winapp_test"));
        QCOMPARE(theSettingsApp.m_strAppName, std::string("Shell Test"));
        QCOMPARE(theSettingsApp.m_strProfileName, std::string("framework_winapp_test.ini"));
        QCOMPARE(theSettingsApp.m_strProfilePath, SettingsPath());

        // Without string 57344 the title is the base name.
        AfxSetResources(&kUntitledResources);
        // A second initialisation works the title out again from the current resources instead of
        // keeping "Shell Test".
        QVERIFY(AfxWinInit(1, argv));
        QCOMPARE(theSettingsApp.m_strAppName, std::string("framework_winapp_test"));
    }

    void startupShowCommandComesFromTheSession_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("nCmdShow");
        // A null QByteArray leaves the variable unset.
        QTest::newRow("unset") << QByteArray() << SW_SHOWNORMAL;
        QTest::newRow("normal") << QByteArray("normal") << SW_SHOWNORMAL;
        QTest::newRow("minimized") << QByteArray("minimized") << SW_SHOWMINIMIZED;
        // Both spellings are understood, and in any mix of case.
        QTest::newRow("minimised") << QByteArray("Minimised") << SW_SHOWMINIMIZED;
        QTest::newRow("maximized") << QByteArray("MAXIMIZED") << SW_SHOWMAXIMIZED;
        QTest::newRow("classic number") << QByteArray("3") << SW_SHOWMAXIMIZED;
        // A word that is not recognised falls back to the normal show command without an error.
        QTest::newRow("not understood") << QByteArray("huge") << SW_SHOWNORMAL;
    }

    void startupShowCommandComesFromTheSession() {
        QFETCH(QByteArray, value);
        QFETCH(int, nCmdShow);
        if (!value.isNull()) {
            qputenv("AFX_SHOWCMD", value);
        }
        // The window is gone once the run ends, so its state is copied out here and compared
        // afterwards. A failing QCOMPARE inside the lambda would leave only the lambda, and the
        // window would stay open.
        bool bMinimized = false;
        bool bMaximized = false;
        bool bVisible = false;
        int nSeen = 0;
        RunProgram([&](CWinApp& app) {
            nSeen = app.m_nCmdShow;
            QWidget* pWindow = app.m_pMainWnd->GetSafeWidget();
            bVisible = pWindow->isVisible();
            bMinimized = pWindow->isMinimized();
            bMaximized = pWindow->isMaximized();
            CloseMainWindow(app);
        });
        QCOMPARE(nSeen, nCmdShow);
        // Qt counts a minimized window as visible, so this holds for each of the rows.
        QVERIFY(bVisible);
        QCOMPARE(bMinimized, nCmdShow == SW_SHOWMINIMIZED);
        QCOMPARE(bMaximized, nCmdShow == SW_SHOWMAXIMIZED);
    }

    void settingsRoundTrip_data() {
        QTest::addColumn<QByteArray>("before");    // null: no file
        QTest::addColumn<QStringList>("editList"); // the list as Open and Save leave it, or none
        QTest::addColumn<QStringList>("list");     // as read at start-up
        QTest::addColumn<int>("nPages");
        QTest::addColumn<QByteArray>("after"); // null: still no file

        // 301 characters, a slash and 300 letters; the cut form keeps the first 259, a slash and
        // 258 letters.
        const QString longPath = QStringLiteral("/") + QString(300, QLatin1Char('p'));
        const QString cutPath = longPath.left(259);

        QTest::newRow("no file and nothing to write makes no file")
            << QByteArray() << QStringList() << QStringList{"", "", "", ""} << 0 << QByteArray();
        QTest::newRow("preview pages written back")
            << QByteArray("[Settings]\nPreviewPages=3\n") << QStringList()
            << QStringList{"", "", "", ""} << 3 << QByteArray("[Settings]\nPreviewPages=3\n");
        // A count of 0 is not written, so the file stays the same byte for byte, CR LF line ends
        // and comment line included.
        QTest::newRow("preview pages of 0 write nothing")
            << QByteArray("[Settings]\r\nPreviewPages=0\r\n; kept\r\n") << QStringList()
            << QStringList{"", "", "", ""} << 0
            << QByteArray("[Settings]\r\nPreviewPages=0\r\n; kept\r\n");
        // Section and key match in any case, and the number ends at the first character that does
        // not belong to it: "-2 pages" reads as -2. The rewritten line keeps the file's spelling
        // of the key but loses the blanks and the trailing text.
        QTest::newRow("negative and trailing text")
            << QByteArray("[settings]\npreviewpages = -2 pages\n") << QStringList()
            << QStringList{"", "", "", ""} << -2 << QByteArray("[settings]\npreviewpages=-2\n");
        // An empty place is kept as a place when reading. Writing stops at it, so File2 is never
        // touched and stays in the file.
        QTest::newRow("empty first place keeps the second")
            << QByteArray("[Recent File List]\nFile1=\nFile2=/home/ham/B.TXT\n") << QStringList()
            << QStringList{"", "/home/ham/B.TXT", "", ""} << 0
            << QByteArray("[Recent File List]\nFile1=\nFile2=/home/ham/B.TXT\n");
        QTest::newRow("full list, names in any case, other lines kept")
            << QByteArray("; top\n[Other]\nkey=v\n[recent file list]\nfile1=/A\nFILE2=/B\n"
                          "File3=/C\nFile4=/D\nExtra=1\n")
            << QStringList() << QStringList{"/A", "/B", "/C", "/D"} << 0
            << QByteArray("; top\n[Other]\nkey=v\n[recent file list]\nfile1=/A\nFILE2=/B\n"
                          "File3=/C\nFile4=/D\nExtra=1\n");
        // "/new" replaces File1 and the empty second place ends the writing. File2 and File3 keep
        // their old values, and "/never" is not written although it follows.
        QTest::newRow("writing stops at the first empty place")
            << QByteArray("[Recent File List]\nFile1=/old1\nFile2=/old2\nFile3=/old3\n")
            << QStringList{"/new", "", "/never", ""} << QStringList{"/old1", "/old2", "/old3", ""}
            << 0 << QByteArray("[Recent File List]\nFile1=/new\nFile2=/old2\nFile3=/old3\n");
        QTest::newRow("a new list makes the file")
            << QByteArray() << QStringList{"/x/ONE", "/x/TWO", "", ""}
            << QStringList{"", "", "", ""} << 0
            << QByteArray("[Recent File List]\nFile1=/x/ONE\nFile2=/x/TWO\n");
        // The program holds the first 259 characters, but writing an unchanged entry back must not
        // shorten the 301 in the file.
        QTest::newRow("a value keeps 259 characters, the file all of it")
            << QByteArray("[Recent File List]\nFile1=" + longPath.toUtf8() + "\nFile2=/b\n")
            << QStringList() << QStringList{cutPath, "/b", "", ""} << 0
            << QByteArray("[Recent File List]\nFile1=" + longPath.toUtf8() + "\nFile2=/b\n");
        // The cut value moves from the first place to the second, and File2 must receive the full
        // 301 characters. The cut form therefore has to be matched with the text it was read from,
        // not just written as it is.
        QTest::newRow("a long value moved down keeps all of it")
            << QByteArray("[Recent File List]\nFile1=" + longPath.toUtf8() + "\nFile2=/b\n")
            << QStringList{"/new", cutPath, "/b", ""} << QStringList{cutPath, "/b", "", ""} << 0
            << QByteArray("[Recent File List]\nFile1=/new\nFile2=" + longPath.toUtf8() +
                          "\nFile3=/b\n");
        // A line break inside a value would split it over two lines of the file. Such an entry
        // ends the list as an empty one does: "/ok" is written, "/after" is not.
        QTest::newRow("an entry that is no line ends the list")
            << QByteArray() << QStringList{"/ok", "/bad\nname", "/after", ""}
            << QStringList{"", "", "", ""} << 0 << QByteArray("[Recent File List]\nFile1=/ok\n");
        // The literal is split because a hex escape takes in as many hex digits as follow, and the
        // F of "File" is one.
        static constexpr char kJunk[] = "\x00\xff\xfe[Recent\x00"
                                        "File List]\n\x01\x02=\x03";
        // The length is given because the text contains zero bytes, at which a plain C string
        // would end; the 1 taken off is the literal's own terminator.
        const QByteArray junk(kJunk, sizeof(kJunk) - 1);
        QTest::newRow("damaged file gives defaults and stays")
            << junk << QStringList() << QStringList{"", "", "", ""} << 0 << junk;
    }

    void settingsRoundTrip() {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, editList);
        QFETCH(QStringList, list);
        QFETCH(int, nPages);
        QFETCH(QByteArray, after);
        // A null value means there is no file at all, which is not the same as an empty one.
        if (!before.isNull()) {
            WriteFile(SettingsPath(), before.toStdString());
        }
        QStringList readList;
        // Starts at a value no row expects, so a run that never reached the body cannot pass for a
        // count of 0.
        int nReadPages = -1;
        const int nExitCode = RunProgram([&](CWinApp& app) {
            for (const std::string& entry : app.m_recentFiles) {
                readList << QString::fromStdString(entry);
            }
            nReadPages = app.m_nNumPreviewPages;
            // The list is changed after it has been read and before the window closes, because the
            // settings are written at exit. With an empty editList the loop does nothing, and the
            // list goes back as it was read.
            for (int i = 0; i < editList.size(); ++i) {
                app.m_recentFiles[static_cast<std::size_t>(i)] = editList[i].toStdString();
            }
            CloseMainWindow(app);
        });
        QCOMPARE(nExitCode, 0);
        QCOMPARE(readList, list);
        QCOMPARE(nReadPages, nPages);
        const std::optional<std::string> text = ReadFile(SettingsPath());
        // Null stands for "no file may exist after the run", so an empty file would fail here too.
        if (after.isNull()) {
            QVERIFY(!text.has_value());
        } else {
            QVERIFY(text.has_value());
            QCOMPARE(QByteArray::fromStdString(*text), after);
        }
        QVERIFY(g_boxes.empty()); // never a word about the settings file
    }

    void unwritableSettingsFailSilently_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("settings path is a folder") << QStringLiteral("folder");
        QTest::newRow("configuration folder is a file") << QStringLiteral("file");
    }

    void unwritableSettingsFailSilently() {
        QFETCH(QString, how);
        if (how == QLatin1String("folder")) {
            // A folder under the settings file's name can be neither read nor written as a file.
            QVERIFY(QDir().mkpath(QString::fromStdString(SettingsPath())));
        } else {
            // With a plain file as the configuration folder, no path below it can be opened or
            // created. It lies outside ConfigDir, so init does not remove it.
            const std::string notAFolder = m_dir.path().toStdString() + "/plain-file";
            WriteFile(notAFolder, "x");
            qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(notAFolder));
        }
        const int nExitCode = RunProgram([](CWinApp& app) {
            // Gives the exit something to write; with an empty list and a count of 0 no write
            // would be tried, and the test would prove nothing.
            app.m_recentFiles[0] = "/x/ONE";
            app.m_nNumPreviewPages = 4;
            CloseMainWindow(app);
        });
        QCOMPARE(nExitCode, 0);
        QVERIFY(g_boxes.empty());
        if (how == QLatin1String("folder")) {
            // The failed write must not have replaced the folder either.
            QVERIFY(QFileInfo(QString::fromStdString(SettingsPath())).isDir());
        }
    }

    void firstDocumentFailureEndsTheRunAtOnce() {
        // This number has a string but no menu, so the frame for the first document cannot be
        // made.
        theSettingsApp.m_nResource = kResNoMenu;
        // Written back, the key loses the blanks around its '=': that shows the write.
        WriteFile(SettingsPath(), "[Settings]\nPreviewPages = 3\n");
        // Set only by the hook, so it tells whether the run got as far as the message loop.
        bool bLoopRan = false;
        const int nExitCode = RunProgram([&](CWinApp&) { bLoopRan = true; });
        QVERIFY(!bLoopRan);
        QCOMPARE(g_boxes, std::vector<std::string>{"Failed to create empty document."});
        // The program did not start, and says so; the settings are written as at any exit.
        QCOMPARE(nExitCode, 1);
        QCOMPARE(ReadFile(SettingsPath()).value_or(""),
                 std::string("[Settings]\nPreviewPages=3\n"));
    }

    void endOfSessionClosesAndWritesNothing() {
        // A QPointer turns null when its widget is destroyed, which lets the test ask about the
        // window after the run.
        QPointer<QWidget> pWindow;
        const int nExitCode = RunProgram([&](CWinApp& app) {
            // A normal exit would write this entry. The missing file at the end therefore shows
            // that writing was skipped, not that there was nothing to write.
            app.m_recentFiles[0] = "/x/ONE";
            pWindow = app.m_pMainWnd->GetSafeWidget();
            // The session manager's end reaches the program as Qt's request to quit.
            QEvent quit(QEvent::Quit);
            // sendEvent delivers at once, so the request has been dealt with before the body
            // returns. The body does not close the window itself; that is left to the handling of
            // the request.
            QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        });
        QCOMPARE(nExitCode, 0);
        QVERIFY(pWindow.isNull());
        QVERIFY(theSettingsApp.IsSessionEnded());
        QVERIFY(!ReadFile(SettingsPath()).has_value());
        QVERIFY(g_boxes.empty());
    }

    void aRunLeftOpenIsClosedAtTheEnd() {
        QPointer<QWidget> pWindow;
        // The body returns with the window still open, so the closing has to come from the end of
        // the run.
        const int nExitCode = RunProgram([&](CWinApp& app) {
            pWindow = app.m_pMainWnd->GetSafeWidget();
            app.m_nNumPreviewPages = 2;
        });
        QCOMPARE(nExitCode, 0);
        QVERIFY(pWindow.isNull());
        // The application object outlives the run, so its pointer must not be left on the
        // destroyed window. Unlike the end of a session, this way out still writes the settings.
        QVERIFY(theSettingsApp.m_pMainWnd == nullptr);
        QCOMPARE(ReadFile(SettingsPath()).value_or(""),
                 std::string("[Settings]\nPreviewPages=2\n"));
    }

    void messageBoxCaptionAndOwner() {
        // The real box, inspected and closed from inside its own loop.
        AfxMessageBoxProc saved = AfxSetMessageBoxProc({});
        struct Seen {
            QString caption;
            QWidget* pParent = nullptr;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
        };
        auto showAndSee = [](CWinApp& app, unsigned nType) {
            Seen seen;
            // AfxMessageBox does not return until the box is closed, so the timer is set first and
            // fires inside the box's own event loop. The values are copied before done() lets the
            // box go.
            QTimer::singleShot(0, [&seen] {
                auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (pBox != nullptr) {
                    seen = {pBox->windowTitle(), pBox->parentWidget(), pBox->icon()};
                    pBox->done(0);
                }
            });
            AfxMessageBox("Hello", nType);
            (void)app;
            return seen;
        };
        Seen plain;
        Seen question;
        Seen overDialog;
        QWidget* pMain = nullptr;
        QWidget* pDialog = nullptr;
        RunProgram([&](CWinApp& app) {
            pMain = app.m_pMainWnd->GetSafeWidget();
            plain = showAndSee(app, MB_OK);
            question = showAndSee(app, MB_YESNO);
            {
                // Over a dialog of the main window, the dialog owns the box.
                QDialog dialog(pMain);
                pDialog = &dialog;
                // Set before show(), since Qt applies modality when a window is shown.
                dialog.setModal(true);
                dialog.show();
                overDialog = showAndSee(app, MB_OK);
            }
            CloseMainWindow(app);
        });
        // Comes before the comparisons: a failing one returns at once and would leave later tests
        // with real boxes. The widget pointers below are compared as addresses only, as the
        // widgets themselves are gone.
        AfxSetMessageBoxProc(saved);
        QCOMPARE(plain.caption, QStringLiteral("Shell Test"));
        QCOMPARE(plain.pParent, pMain);
        // With no icon asked for, the buttons decide: a plain OK box warns, a Yes/No box asks.
        QCOMPARE(plain.icon, QMessageBox::Warning);
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(overDialog.pParent, pDialog);
        QCOMPARE(overDialog.caption, QStringLiteral("Shell Test"));
    }

    void filePromptIsSetUpAsTheProgramsPrompt() {
        AfxSetResources(&kResources);
        // The dialog is built but not run, so its settings can be read without a user.
        std::unique_ptr<QFileDialog> pOpen = AfxMakeFileDialog(nullptr, 61440, true, "");
        QCOMPARE(pOpen->windowTitle(), QStringLiteral("File Open"));
        QCOMPARE(pOpen->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(pOpen->fileMode(), QFileDialog::ExistingFile);
        // The checks below look at the dialog's child widgets, which a native dialog would not
        // have.
        QVERIFY(pOpen->testOption(QFileDialog::DontUseNativeDialog));
        // One file type, shown as the string table has it, that lists every file: names
        // without a dot too.
        QList<QComboBox*> combos = pOpen->findChildren<QComboBox*>();
        QStringList types;
        for (QComboBox* pCombo : combos) {
            for (int i = 0; i < pCombo->count(); ++i) {
                types << pCombo->itemText(i);
            }
        }
        QVERIFY2(types.contains(QStringLiteral("All Files (*.*)")), qPrintable(types.join('|')));
        QCOMPARE(pOpen->nameFilters().size(), 1);
        auto* pModel = pOpen->findChild<QFileSystemModel*>();
        QVERIFY(pModel != nullptr);
        // The label says "*.*", but Qt would take that pattern literally and hide names without a
        // dot; the filter in force has to be "*".
        QCOMPARE(pModel->nameFilters(), QStringList{QStringLiteral("*")});

        std::unique_ptr<QFileDialog> pSave = AfxMakeFileDialog(nullptr, 61441, false, "Pelk");
        QCOMPARE(pSave->windowTitle(), QStringLiteral("File Save As"));
        QCOMPARE(pSave->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(!pSave->testOption(QFileDialog::DontConfirmOverwrite)); // the replace question
        bool bInitialName = false;
        // The name box is found by its text, as the dialog may hold other line edits.
        for (QLineEdit* pEdit : pSave->findChildren<QLineEdit*>()) {
            bInitialName = bInitialName || pEdit->text() == QLatin1String("Pelk");
        }
        QVERIFY(bInitialName);
    }

    void filePromptRefusesAPathTooLong() {
        std::unique_ptr<QFileDialog> pSave = AfxMakeFileDialog(nullptr, 61441, false, "");
        pSave->setDirectory(m_dir.path());
        // The name alone has 260 characters, and the folder in front makes the path longer still.
        pSave->selectFile(QString(260, QLatin1Char('n')));
        QString complaint;
        // The complaint is a modal box that holds up accept(), so the timer that reads and closes
        // it is set beforehand.
        QTimer::singleShot(0, [&complaint] {
            if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                complaint = pBox->text();
                pBox->done(0);
            }
        });
        pSave->setResult(QDialog::Rejected);
        // accept() is protected in QFileDialog but can be reached by name as a slot. A direct
        // connection runs it before this line returns, so the result can be checked at once.
        QMetaObject::invokeMethod(pSave.get(), "accept", Qt::DirectConnection);
        QVERIFY(!complaint.isEmpty());
        // The refusal leaves the dialog's result unchanged, so the user can still correct the
        // name.
        QCOMPARE(pSave->result(), int(QDialog::Rejected));

        // A name within the limit is taken whole.
        pSave->selectFile(QStringLiteral("Pelk"));
        QMetaObject::invokeMethod(pSave.get(), "accept", Qt::DirectConnection);
        QCOMPARE(pSave->result(), int(QDialog::Accepted));
        QCOMPARE(AfxSelectedPath(*pSave), m_dir.path().toStdString() + "/Pelk");
    }

    void filePromptOperationIsReplaceable() {
        std::vector<std::string> calls;
        AfxFilePromptProc saved =
            AfxSetFilePromptProc([&calls](std::string& name, unsigned nIDSTitle, bool bOpen) {
                calls.push_back(name + "|" + std::to_string(nIDSTitle) + "|" +
                                (bOpen ? "open" : "save"));
                name = "/chosen/FILE";
                return true;
            });
        std::string name = "Pelk";
        QVERIFY(AfxPromptFileName(name, 61441, false));
        QCOMPARE(name, std::string("/chosen/FILE"));
        // One call, with the proposed name, the title's number as passed, and false for saving.
        QCOMPARE(calls, std::vector<std::string>{"Pelk|61441|save"});
        AfxSetFilePromptProc(saved);
    }
};

// Makes the QApplication before the first slot runs, so AfxWinMain finds one already there in
// these tests. The moc output is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(WinAppTest)
#include "winapp_test.moc"
