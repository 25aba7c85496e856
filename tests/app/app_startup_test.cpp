// SPDX-License-Identifier: GPL-3.0-or-later
// The program from start to end: the main window as it first shows, the command line
// ignored, Exit, Close and Alt+F4 without a question, the settings file's edge cases, and
// "Failed to create empty document." when the main window cannot be made.

#include <QPointer>

#include "app/mainfrm.h"
#include "app/pelkdoc.h"
#include "framework/doc.h"
#include "framework/doctempl.h"
#include "tests/app/app_fixture.h"

using namespace pelk::test;

namespace {

// The program's resources without one of their tables.
const afx::ResourceSet& ResourcesWithoutMenu() {
    // Built once, on the first call, and kept until the program ends: the test passes the set's
    // address to AfxSetResources, so a local that died with this function would leave a dangling
    // pointer.
    static afx::ResourceSet set = [] {
        afx::ResourceSet copy = pelk::res::Resources();
        // Just the menus are emptied in the copy. The dialogs stay, so a failed start with this
        // set is down to the menu.
        copy.menus = {};
        return copy;
    }();
    return set;
}
const afx::ResourceSet& ResourcesWithoutForm() {
    // Static like the set made from it, so the array lasts as long as the set may be used. With
    // the About template as its one entry, a search for the form's template finds nothing.
    static const afx::DialogTemplate dialogs[] = {pelk::res::kAboutTemplate};
    static afx::ResourceSet set = [] {
        afx::ResourceSet copy = pelk::res::Resources();
        copy.dialogs = dialogs;
        return copy;
    }();
    return set;
}

} // namespace

// Each test makes a PelkRun, gives Run a lambda that acts as the user inside the running program,
// and checks the exit code, the boxes and the settings file once Run is back. What must be seen
// while the program runs is copied to locals declared before Run. A failing QVERIFY or QCOMPARE in
// a lambda returns from that lambda alone, so the rest of the test function still runs.
class AppStartupTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowAsItFirstShows() {
        PelkRun run;
        // Guards against an empty pass: if the lambda never ran, none of its checks would have
        // been made either.
        bool bRan = false;
        const int nExitCode = run.Run([&] {
            bRan = true;
            QVERIFY(MainFrame() != nullptr);
            QCOMPARE(MainWindow()->windowTitle(),
                     QStringLiteral("Pelk Windows Application - Pelk"));
            QVERIFY(MainWindow()->isVisible());
            QCOMPARE(std::string(MainFrame()->GetRuntimeClass()->m_lpszClassName),
                     std::string("CMainFrame"));
            CDocument* pDoc = MainFrame()->GetActiveDocument();
            QVERIFY(dynamic_cast<CPelkDoc*>(pDoc) != nullptr);
            QCOMPARE(pDoc->GetTitle(), std::string("Pelk"));
            QVERIFY(pDoc->GetPathName().empty());
            QCOMPARE(theApp.m_strAppName, std::string("Pelk Windows Application"));
            QCOMPARE(theApp.GetRuntimeClass(), RUNTIME_CLASS(CWinApp));

            // The form fills the client area, with its first values; Compute has the focus.
            QVERIFY(Form() != nullptr);
            QCOMPARE(MainWindow()->centralWidget(), Form()->GetSafeWidget());
            QCOMPARE(Control<QLineEdit>(IDC_FREQUENCY)->text(), QString());
            QCOMPARE(Control<QLineEdit>(IDC_LENGTH)->text(), QStringLiteral("0."));
            QCOMPARE(Control<QLineEdit>(IDC_IMAX_POINTS)->text(), QString());
            QVERIFY(Control<QRadioButton>(IDC_LADDER_LINE)->isChecked());
            QVERIFY(!Control<QRadioButton>(IDC_TWINLEAD)->isChecked());
            QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(IDOK));

            // The menu as the resource has it; no icon of the window's own.
            QStringList bar;
            for (QAction* pAction : MainWindow()->menuBar()->actions()) {
                bar << pAction->text();
            }
            QCOMPARE(bar, (QStringList{"&File", "&Help"}));
            QStringList file;
            for (QAction* pAction : MenuNamed(QStringLiteral("&File"))->actions()) {
                // Separators are written as "-" so that their place is compared too, not just the
                // texts around them.
                file << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
            }
            QCOMPARE(file, (QStringList{"&Compute", "-", "E&xit"}));
            // Comes before the access to entry 0: a wrong count ends the lambda here, so an empty
            // menu is not indexed.
            QCOMPARE(MenuNamed(QStringLiteral("&Help"))->actions().size(), 1);
            QCOMPARE(MenuNamed(QStringLiteral("&Help"))->actions()[0]->text(),
                     QStringLiteral("&About Pelk..."));
            QVERIFY(!MainWindow()->testAttribute(Qt::WA_SetWindowIcon));

            MainWindow()->close();
        });
        QVERIFY(bRan);
        QCOMPARE(nExitCode, 0);
        QVERIFY(run.boxes.empty());
        // A first run with nothing to remember leaves no settings file behind.
        QVERIFY(!run.ReadSettings().has_value());
    }

    void commandLineIsIgnored() {
        PelkRun run;
        const int nExitCode = run.Run(
            [] {
                // An opened file would give the document its own name as title, so "Pelk" shows
                // that the path among the arguments was not opened.
                QCOMPARE(MainFrame()->GetActiveDocument()->GetTitle(), std::string("Pelk"));
                QCOMPARE(MainWindow()->windowTitle(),
                         QStringLiteral("Pelk Windows Application - Pelk"));
                MainWindow()->close();
            },
            {"/tmp/SOMEFILE.TXT", "--help"});
        QCOMPARE(nExitCode, 0);
        QVERIFY(run.boxes.empty());
        QVERIFY(run.prompts.empty());
    }

    // Qt Test pairs this function with the test of the same name without "_data" and runs that
    // test once for each row.
    void closesWithoutAQuestion_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("File > Exit") << QStringLiteral("exit");
        QTest::newRow("window Close") << QStringLiteral("close");
        QTest::newRow("Alt+F4 in a field") << QStringLiteral("altf4");
        QTest::newRow("Alt+F4 on Compute") << QStringLiteral("altf4-button");
    }

    void closesWithoutAQuestion() {
        QFETCH(QString, how);
        PelkRun run;
        // A QPointer turns null when its widget is destroyed, so the check below tells a window
        // really deleted from one merely hidden.
        QPointer<QWidget> pWindow;
        bool bClosed = false;
        bool bQuit = false;
        const int nExitCode = run.Run([&] {
            pWindow = MainWindow();
            Control<QLineEdit>(IDC_FREQUENCY)->setFocus();
            // Typed input gives the program something it could ask about; closing must still show
            // no box and leave no settings file.
            QTest::keyClicks(Control<QLineEdit>(IDC_FREQUENCY), QStringLiteral("14.2"));
            if (how == QLatin1String("exit")) {
                MenuItem(QStringLiteral("&File"), QStringLiteral("E&xit"))->trigger();
            } else if (how == QLatin1String("close")) {
                pWindow->close();
            } else if (how == QLatin1String("altf4")) {
                QTest::keyClick(Control<QLineEdit>(IDC_FREQUENCY), Qt::Key_F4, Qt::AltModifier);
            } else {
                QTest::keyClick(Control<QPushButton>(IDOK), Qt::Key_F4, Qt::AltModifier);
            }
            // The two flags are read straight after this, so requests still waiting in the event
            // queue have to be delivered first.
            QCoreApplication::processEvents(); // the menu's command and the key's close request
            bClosed = pWindow.isNull() && theApp.m_pMainWnd == nullptr;
            bQuit = theApp.IsQuitPosted() && theApp.GetQuitCode() == 0;
        });
        QVERIFY(bClosed);
        QVERIFY(bQuit);
        QCOMPARE(nExitCode, 0);
        QVERIFY(run.boxes.empty());
        QVERIFY(!run.ReadSettings().has_value());
    }

    void settingsFileAcrossARun_data() {
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("nPages");
        QTest::addColumn<QByteArray>("after"); // null: no file
        QTest::newRow("preview pages 3 kept")
            << QByteArray("[Settings]\nPreviewPages = 3\n") << QStringList{"", "", "", ""} << 3
            << QByteArray("[Settings]\nPreviewPages=3\n");
        // The blanks around "=" tell whether the line was rewritten: "PreviewPages = 3" above
        // comes back as "PreviewPages=3", while this 0 keeps its blanks.
        QTest::newRow("preview pages 0 not written")
            << QByteArray("[Settings]\nPreviewPages = 0\n") << QStringList{"", "", "", ""} << 0
            << QByteArray("[Settings]\nPreviewPages = 0\n");
        // File2 is read into the second place although the first is empty. At exit its line keeps
        // its blanks, so it was left as it stood and not written anew.
        QTest::newRow("keys after the first empty place kept")
            << QByteArray("[Recent File List]\nFile1=\nFile2 = /HOME/HAM/B.TXT\n")
            << QStringList{"", "/HOME/HAM/B.TXT", "", ""} << 0
            << QByteArray("[Recent File List]\nFile1=\nFile2 = /HOME/HAM/B.TXT\n");
        QTest::newRow("a full list is written back")
            << QByteArray("[Recent File List]\nFile1 = /A\nFile2=/B\nFile3=/C\nFile4=/D\n")
            << QStringList{"/A", "/B", "/C", "/D"} << 0
            << QByteArray("[Recent File List]\nFile1=/A\nFile2=/B\nFile3=/C\nFile4=/D\n");
        // The literal is split after \x7f because a hex escape takes in every hex digit that
        // follows, and the E of "ELF" would be read as one.
        static constexpr char kJunk[] = "\x7f"
                                        "ELF\x02\x01\x01\x00\x00[Settings\n=\n\xff";
        // The length is given because the data holds NUL bytes: measured as a C string it would
        // end after 7 bytes. The 1 taken off is the literal's closing NUL.
        const QByteArray junk(kJunk, sizeof(kJunk) - 1);
        QTest::newRow("damaged file") << junk << QStringList{"", "", "", ""} << 0 << junk;
    }

    void settingsFileAcrossARun() {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, list);
        QFETCH(int, nPages);
        QFETCH(QByteArray, after);
        PelkRun run;
        // Null and empty differ here: a null array means no file is made, an empty one would make
        // an empty file.
        if (!before.isNull()) {
            run.WriteSettings(before.toStdString());
        }
        QStringList read;
        // No row expects -1, so a lambda that never ran cannot pass for a page count of 0.
        int nRead = -1;
        const int nExitCode = run.Run([&] {
            for (const std::string& entry : theApp.m_recentFiles) {
                read << QString::fromStdString(entry);
            }
            nRead = theApp.m_nNumPreviewPages;
            MenuItem(QStringLiteral("&File"), QStringLiteral("E&xit"))->trigger();
            QCoreApplication::processEvents();
        });
        QCOMPARE(nExitCode, 0);
        QCOMPARE(read, list);
        QCOMPARE(nRead, nPages);
        const std::optional<std::string> text = run.ReadSettings();
        // Whether a file is there is compared first; its bytes are compared only if there is one.
        // The conversions keep embedded NULs, so the damaged file is compared to its last byte.
        QCOMPARE(text.has_value(), !after.isNull());
        if (text) {
            QCOMPARE(QByteArray::fromStdString(*text), after);
        }
        QVERIFY(run.boxes.empty());
    }

    void unwritableSettingsFileEndsNormally() {
        PelkRun run;
        // The settings file's place is taken by a folder: it can be neither read nor replaced.
        QVERIFY(QDir().mkpath(QString::fromStdString(run.SettingsPath())));
        const int nExitCode = run.Run([] {
            // Gives the exit something to save. With an empty list and a count of 0 no file would
            // be written, and the blocked path would go untested.
            theApp.m_recentFiles[0] = "/HOME/HAM/NOTES.TXT";
            theApp.m_nNumPreviewPages = 2;
            MainWindow()->close();
        });
        QCOMPARE(nExitCode, 0);
        QVERIFY(run.boxes.empty());
        QVERIFY(QFileInfo(QString::fromStdString(run.SettingsPath())).isDir());
    }

    void failedToCreateEmptyDocument_data() {
        QTest::addColumn<QString>("missing");
        QTest::newRow("menu of resource 2") << QStringLiteral("menu");
        QTest::newRow("form template 102") << QStringLiteral("form");
    }

    void failedToCreateEmptyDocument() {
        QFETCH(QString, missing);
        PelkRun run;
        // Must come before Run, since the main window is made from these resources during
        // start-up.
        afx::AfxSetResources(missing == QLatin1String("menu") ? &ResourcesWithoutMenu()
                                                              : &ResourcesWithoutForm());
        bool bLoopRan = false;
        // Nothing closes a window here: the start is expected to fail before the lambda is called.
        const int nExitCode = run.Run([&] { bLoopRan = true; });
        QVERIFY(!bLoopRan);
        QCOMPARE(run.boxes.size(), std::size_t{1});
        QCOMPARE(run.boxes[0].text, std::string("Failed to create empty document."));
        QCOMPARE(run.boxes[0].nType, MB_OK); // no icon asked for: the exclamation mark
        // Nothing half-made may stay behind: neither a main window nor a document in the
        // template's list.
        QVERIFY(theApp.m_pMainWnd == nullptr);
        QVERIFY(theApp.GetDocTemplates().front()->GetFirstDocument() == nullptr);
        QCOMPARE(nExitCode, 1);
    }
};

// Supplies main, which runs the private slots as tests. The moc file is included below because a
// Q_OBJECT class declared in a .cpp file needs its generated code compiled along with it.
QTEST_MAIN(AppStartupTest)
#include "app_startup_test.moc"
