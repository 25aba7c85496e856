// SPDX-License-Identifier: GPL-3.0-or-later
// The program's keys, menus and command routing with real key events: every entry of the
// key table typed into the fields does nothing there (text, selection, clipboard and focus
// stay), keys outside the table still edit, commands find their handlers along view,
// document, template, frame and application or vanish, and both menus open fully enabled.

#include <QClipboard>
#include <QPointer>

#include "app/pelkdoc.h"
#include "framework/doc.h"
#include "tests/app/app_fixture.h"
#include "tests/common/key_counter.h"

using namespace pelk::test;

namespace {

struct KeyRow {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool bNew;               // the key is New: the form shows its values again
    const char* prompt = ""; // the file prompt the key brings up (cancelled), if any
};

// The key table of resource 2, in its order.
const KeyRow kTableKeys[] = {
    {"ctrl_n", Qt::Key_N, Qt::ControlModifier, true},
    {"ctrl_o", Qt::Key_O, Qt::ControlModifier, false, "|61440|open"},
    {"ctrl_s", Qt::Key_S, Qt::ControlModifier, false, "Pelk|61441|save"},
    {"ctrl_z", Qt::Key_Z, Qt::ControlModifier, false},
    {"ctrl_x", Qt::Key_X, Qt::ControlModifier, false},
    {"ctrl_c", Qt::Key_C, Qt::ControlModifier, false},
    {"ctrl_v", Qt::Key_V, Qt::ControlModifier, false},
    {"alt_backspace", Qt::Key_Backspace, Qt::AltModifier, false},
    {"shift_delete", Qt::Key_Delete, Qt::ShiftModifier, false},
    {"ctrl_insert", Qt::Key_Insert, Qt::ControlModifier, false},
    {"shift_insert", Qt::Key_Insert, Qt::ShiftModifier, false},
    {"f6", Qt::Key_F6, Qt::NoModifier, false},
    {"shift_f6", Qt::Key_F6, Qt::ShiftModifier, false},
};

} // namespace

Q_DECLARE_METATYPE(Qt::Key)

class AppKeysTest : public QObject {
    Q_OBJECT

private slots:
    void everyTableKeyIsTakenBeforeTheField_data() {
        QTest::addColumn<unsigned>("nField");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<bool>("bNew");
        QTest::addColumn<QString>("prompt");
        for (unsigned nField : {IDC_FREQUENCY, IDC_LENGTH}) {
            for (const KeyRow& row : kTableKeys) {
                const QByteArray name =
                    QByteArray(nField == IDC_FREQUENCY ? "frequency " : "length ") + row.name;
                QTest::newRow(name.constData())
                    << nField << row.key << row.mods << row.bNew << QString::fromUtf8(row.prompt);
            }
        }
    }

    void everyTableKeyIsTakenBeforeTheField() {
        QFETCH(unsigned, nField);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(bool, bNew);
        QFETCH(QString, prompt);
        PelkRun run;
        run.Run([&] {
            QLineEdit* pField = Control<QLineEdit>(nField);
            QLineEdit* pResult = Control<QLineEdit>(IDC_IMAX_POINTS);
            pField->setFocus();
            pField->selectAll();
            QTest::keyClicks(pField, QStringLiteral("14.25"));
            pField->setSelection(1, 3); // "4.2"
            pResult->setText(QStringLiteral("typed, not taken in"));
            QApplication::clipboard()->setText(QStringLiteral("on the clipboard"));
            KeyCounter counter;
            pField->installEventFilter(&counter);

            QTest::keyClick(pField, key, mods);

            pField->removeEventFilter(&counter);
            QCOMPARE(counter.m_nPresses, 0);
            QCOMPARE(pField->text(), QStringLiteral("14.25"));
            QCOMPARE(pField->selectedText(), QStringLiteral("4.2"));
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("on the clipboard"));
            QCOMPARE(QApplication::focusWidget(), pField);
            // Only New refreshes the form: the result field shows the form's value again.
            QCOMPARE(pResult->text(), bNew ? QString() : QStringLiteral("typed, not taken in"));
            QCOMPARE(MainWindow()->windowTitle(),
                     QStringLiteral("Pelk Windows Application - Pelk"));
            MainWindow()->close();
        });
        QVERIFY(run.boxes.empty());
        // Open and Save bring up their prompt (cancelled here); no other key does.
        const std::vector<std::string> expected =
            prompt.isEmpty() ? std::vector<std::string>{}
                             : std::vector<std::string>{prompt.toStdString()};
        QCOMPARE(run.prompts, expected);
    }

    void keysOutsideTheTableReachTheField() {
        PelkRun run;
        run.Run([] {
            QLineEdit* pField = Control<QLineEdit>(IDC_FREQUENCY);
            pField->setFocus();
            QTest::keyClicks(pField, QStringLiteral("14.25"));
            QCOMPARE(Form()->m_strFrequency, std::string("14.25"));

            // Modifiers that do not match an entry exactly let the key through.
            KeyCounter counter;
            pField->installEventFilter(&counter);
            QTest::keyClick(pField, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(counter.m_nPresses, 1);
            QTest::keyClick(pField, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(counter.m_nPresses, 1);
            pField->removeEventFilter(&counter);

            // Delete and Backspace are no entries: they edit, and the form follows.
            pField->setCursorPosition(5);
            QTest::keyClick(pField, Qt::Key_Backspace);
            QCOMPARE(pField->text(), QStringLiteral("14.2"));
            QCOMPARE(Form()->m_strFrequency, std::string("14.2"));
            pField->setCursorPosition(0);
            QTest::keyClick(pField, Qt::Key_Delete);
            QCOMPARE(pField->text(), QStringLiteral("4.2"));
            QCOMPARE(Form()->m_strFrequency, std::string("4.2"));

            // F1 is no entry and means nothing to the field.
            QTest::keyClick(pField, Qt::Key_F1);
            QCOMPARE(pField->text(), QStringLiteral("4.2"));
            MainWindow()->close();
        });
        QVERIFY(run.boxes.empty());
    }

    void commandsFindTheirHandlers_data() {
        QTest::addColumn<unsigned>("nID");
        QTest::addColumn<QString>("target"); // empty: nobody handles it
        QTest::newRow("File > Compute, the form") << ID_FILE_COMPUTE << QStringLiteral("view");
        QTest::newRow("Compute button, the form") << IDOK << QStringLiteral("view");
        QTest::newRow("Ctrl+S, the document") << ID_FILE_SAVE << QStringLiteral("document");
        QTest::newRow("Ctrl+N, the application") << ID_FILE_NEW << QStringLiteral("application");
        QTest::newRow("Ctrl+O, the application") << ID_FILE_OPEN << QStringLiteral("application");
        QTest::newRow("About, the application") << ID_APP_ABOUT << QStringLiteral("application");
        QTest::newRow("Exit, the application") << ID_APP_EXIT << QStringLiteral("application");
        QTest::newRow("F6, declined by the form") << ID_NEXT_PANE << QStringLiteral("view");
        QTest::newRow("Shift+F6, declined by the form") << ID_PREV_PANE << QStringLiteral("view");
        QTest::newRow("undo, nobody") << ID_EDIT_UNDO << QString();
        QTest::newRow("cut, nobody") << ID_EDIT_CUT << QString();
        QTest::newRow("copy, nobody") << ID_EDIT_COPY << QString();
        QTest::newRow("paste, nobody") << ID_EDIT_PASTE << QString();
        QTest::newRow("help, nobody") << ID_HELP << QString();
        QTest::newRow("Escape's command, nobody") << IDCANCEL << QString();
    }

    void commandsFindTheirHandlers() {
        QFETCH(unsigned, nID);
        QFETCH(QString, target);
        PelkRun run;
        run.Run([&] {
            // The handler probe finds the first handler on the route without running it.
            AFX_CMDHANDLERINFO info;
            const bool bFound = MainFrame()->OnCmdMsg(nID, CN_COMMAND, nullptr, &info);
            QCOMPARE(bFound, !target.isEmpty());
            if (target == QLatin1String("view")) {
                QCOMPARE(info.pTarget, static_cast<CCmdTarget*>(Form()));
            } else if (target == QLatin1String("document")) {
                QCOMPARE(info.pTarget, static_cast<CCmdTarget*>(MainFrame()->GetActiveDocument()));
            } else if (target == QLatin1String("application")) {
                QCOMPARE(info.pTarget, static_cast<CCmdTarget*>(&theApp));
            }
            if (target.isEmpty() || nID == ID_NEXT_PANE || nID == ID_PREV_PANE) {
                // Run for real, it vanishes: nothing handles it, nothing is said, nothing
                // changes.
                QWidget* pFocus = QApplication::focusWidget();
                QCOMPARE(MainFrame()->OnCommand(nID, CN_COMMAND), false);
                QCOMPARE(QApplication::focusWidget(), pFocus);
                QVERIFY(MainFrame() != nullptr);
            }
            MainWindow()->close();
        });
        QVERIFY(run.boxes.empty());
    }

    void menuComputeIsTheFormsCompute() {
        PelkRun run;
        QString byMenu;
        QString byEnter;
        run.Run([&] {
            QLineEdit* pFrequency = Control<QLineEdit>(IDC_FREQUENCY);
            QLineEdit* pLength = Control<QLineEdit>(IDC_LENGTH);
            pFrequency->setFocus();
            QTest::keyClicks(pFrequency, QStringLiteral("14.2"));
            pLength->setFocus();
            pLength->selectAll();
            QTest::keyClicks(pLength, QStringLiteral("135"));
            MenuItem(QStringLiteral("&File"), QStringLiteral("&Compute"))->trigger();
            QCoreApplication::processEvents();
            byMenu = Control<QLineEdit>(IDC_IMAX_POINTS)->text();
            Control<QLineEdit>(IDC_IMAX_POINTS)->clear();
            QTest::keyClick(pLength, Qt::Key_Return);
            byEnter = Control<QLineEdit>(IDC_IMAX_POINTS)->text();
            MainWindow()->close();
        });
        QVERIFY(!byMenu.isEmpty());
        QCOMPARE(byEnter, byMenu);
        QVERIFY(run.boxes.empty());
    }

    void menusOpenFromTheKeyboard() {
        PelkRun run;
        bool bClosed = false;
        run.Run([&] {
            QLineEdit* pField = Control<QLineEdit>(IDC_FREQUENCY);
            pField->setFocus();
            // Alt and the underlined letter open the menu; the key table is asleep while it
            // is open, and F1 there is swallowed.
            QTest::keyClick(pField, Qt::Key_F, Qt::AltModifier);
            QMenu* pFile = MenuNamed(QStringLiteral("&File"));
            QCOMPARE(QApplication::activePopupWidget(), pFile);
            QTest::keyClick(pFile, Qt::Key_F1);
            QCOMPARE(QApplication::activePopupWidget(), pFile);
            // The underlined letter of an item chooses it: E&xit.
            QPointer<QWidget> pWindow = MainWindow();
            QTest::keyClick(pFile, Qt::Key_X);
            QCoreApplication::processEvents();
            bClosed = pWindow.isNull();
        });
        QVERIFY(bClosed);
        QVERIFY(run.boxes.empty());
    }

    void bothMenusOpenFullyEnabled() {
        PelkRun run;
        run.Run([] {
            Control<QLineEdit>(IDC_LENGTH)->setFocus();
            for (const QString& title : {QStringLiteral("&File"), QStringLiteral("&Help")}) {
                QMenu* pMenu = MenuNamed(title);
                // Disabled beforehand, so that only the opening can enable them.
                for (QAction* pAction : pMenu->actions()) {
                    pAction->setEnabled(false);
                }
                pMenu->popup(QPoint(0, 0));
                for (QAction* pAction : pMenu->actions()) {
                    if (!pAction->isSeparator()) {
                        QVERIFY2(pAction->isEnabled(), qPrintable(pAction->text()));
                    }
                }
                pMenu->close();
            }
            MainWindow()->close();
        });
        QVERIFY(run.boxes.empty());
    }
};

QTEST_MAIN(AppKeysTest)
#include "app_keys_test.moc"
