// SPDX-License-Identifier: GPL-3.0-or-later
// The form as the pane of a real frame window with the program's resources: the frame's key
// table comes first (its edit keys do nothing in the fields), then the form's dialog keys,
// and File > Compute reaches the form through the frame.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "form/pelkview.h"
#include "framework/frame.h"
#include "framework/keys.h"
#include "framework/msgbox.h"
#include "res/resource.h"
#include "res/templates.h"

namespace {
// Line expected for 7.15 and 135 with the ladder line button, the form's initial choice; no test
// here clicks a radio button. The twinlead line would start at 26.8 instead.
constexpr const char* kResult = "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9";
}

// Qt Test runs init() before and cleanup() after each test slot, so every test starts with a fresh
// frame and form and none sees fields another has typed in.
class FormInFrameTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editKeysOfTheKeyTableDoNothingInFields();
    void plainEditingKeysStillEdit();
    void paneKeysDoNothing();
    void everyComputeGivesTheSameLine();

private:
    // Gives null when the control is missing or is no line edit; the tests use the result
    // unchecked.
    QLineEdit* Field(unsigned nID) const {
        return qobject_cast<QLineEdit*>(m_pView->GetDlgItem(nID));
    }

    CFrameWnd* m_pFrame = nullptr;
    CPelkView* m_pView = nullptr;
    // Texts of the messages raised, in order, filled by the procedure that init() installs.
    std::vector<std::string> m_boxes;
    AfxMessageBoxProc m_previous;
};

// The resources must be set before LoadFrame, and the message procedure before the frame exists,
// so that a message raised while loading is recorded instead of blocking the test.
void FormInFrameTest::init() {
    afx::AfxSetResources(&pelk::res::Resources());
    afx::AfxInstallKeyFilter();
    m_boxes.clear();
    m_previous = AfxSetMessageBoxProc([this](std::string_view text, unsigned, unsigned) {
        m_boxes.emplace_back(text);
        return IDOK;
    });
    m_pFrame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CPelkView);
    QVERIFY(m_pFrame->LoadFrame(IDR_MAINFRAME, &context));
    m_pView = dynamic_cast<CPelkView*>(CWnd::FromWidget(m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST)));
    QVERIFY(m_pView != nullptr);
    m_pFrame->SetActiveView(m_pView, false);
    // Writes the members into the controls; the length field's "0." comes from here.
    m_pView->OnInitialUpdate();
    m_pFrame->GetSafeWidget()->resize(600, 300);
    m_pFrame->GetSafeWidget()->show();
    // Without an active window QApplication::focusWidget() is null, and the focus checks would
    // fail.
    QVERIFY(QTest::qWaitForWindowActive(m_pFrame->GetSafeWidget()));
    QCOMPARE(m_pView->GetParentFrame(), m_pFrame);
}

void FormInFrameTest::cleanup() {
    if (m_pFrame != nullptr) {
        // Comes before the old message procedure is restored, so a message during destruction is
        // still recorded. Both pointers dangle afterwards, hence the resets.
        m_pFrame->DestroyWindow(); // frame and view delete themselves
    }
    m_pFrame = nullptr;
    m_pView = nullptr;
    AfxSetMessageBoxProc(m_previous);
}

// Each row starts from "12" with the "1" selected and "9" on the clipboard, so any edit that got
// through would show: copy puts "1" on the clipboard, paste makes "92", cut leaves "2", and undo
// changes the text.
void FormInFrameTest::editKeysOfTheKeyTableDoNothingInFields() {
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    static const Row rows[] = {
        {"ctrl_c", Qt::Key_C, Qt::ControlModifier},
        {"ctrl_v", Qt::Key_V, Qt::ControlModifier},
        {"ctrl_x", Qt::Key_X, Qt::ControlModifier},
        {"ctrl_z", Qt::Key_Z, Qt::ControlModifier},
        {"shift_delete", Qt::Key_Delete, Qt::ShiftModifier},
        {"ctrl_insert", Qt::Key_Insert, Qt::ControlModifier},
        {"shift_insert", Qt::Key_Insert, Qt::ShiftModifier},
        {"alt_backspace", Qt::Key_Backspace, Qt::AltModifier},
    };
    QClipboard* pClipboard = QApplication::clipboard();
    for (unsigned nID : {IDC_FREQUENCY, IDC_LENGTH}) {
        for (const Row& row : rows) {
            QLineEdit* pField = Field(nID);
            pField->setFocus();
            pField->selectAll();
            QTest::keyClicks(pField, QStringLiteral("12"));
            pField->setSelection(0, 1);
            pClipboard->setText(QStringLiteral("9"));
            // Drops whatever the typing raised, so that only the key under test counts.
            m_boxes.clear();
            QTest::keyClick(pField, row.key, row.mods);
            QVERIFY2(pField->text() == QStringLiteral("12"), row.name);
            QVERIFY2(pField->selectedText() == QStringLiteral("1"), row.name);
            QVERIFY2(pClipboard->text() == QStringLiteral("9"), row.name);
            QVERIFY2(m_boxes.empty(), row.name);
        }
    }
}

// The same Backspace and Delete without modifiers must pass the key table: "7.15" becomes "7.1",
// then ".1" from the front.
void FormInFrameTest::plainEditingKeysStillEdit() {
    QLineEdit* pField = Field(IDC_FREQUENCY);
    pField->setFocus();
    QTest::keyClicks(pField, QStringLiteral("7.15"));
    QTest::keyClick(pField, Qt::Key_Backspace);
    QCOMPARE(pField->text(), QStringLiteral("7.1"));
    pField->home(false);
    QTest::keyClick(pField, Qt::Key_Delete);
    QCOMPARE(pField->text(), QStringLiteral(".1"));
}

void FormInFrameTest::paneKeysDoNothing() {
    QLineEdit* pField = Field(IDC_LENGTH);
    pField->setFocus();
    QTest::keyClick(pField, Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), pField);
    QTest::keyClick(pField, Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), pField);
    QCOMPARE(pField->text(), QStringLiteral("0."));
}

// Enter, the frame's command and the button must agree. The result is cleared in between, or a
// line left from the previous way would pass for a new one.
void FormInFrameTest::everyComputeGivesTheSameLine() {
    QTest::keyClicks(Field(IDC_FREQUENCY), QStringLiteral("7.15"));
    Field(IDC_LENGTH)->setFocus();
    // The field holds "0.", which the typed length has to replace.
    Field(IDC_LENGTH)->selectAll();
    QTest::keyClicks(Field(IDC_LENGTH), QStringLiteral("135"));

    QTest::keyClick(Field(IDC_LENGTH), Qt::Key_Return);
    QCOMPARE(Field(IDC_IMAX_POINTS)->text(), QString::fromLatin1(kResult));

    Field(IDC_IMAX_POINTS)->clear();
    m_pFrame->OnCommand(ID_FILE_COMPUTE, 0);
    QCOMPARE(Field(IDC_IMAX_POINTS)->text(), QString::fromLatin1(kResult));

    Field(IDC_IMAX_POINTS)->clear();
    QTest::mouseClick(qobject_cast<QPushButton*>(m_pView->GetDlgItem(IDOK)), Qt::LeftButton);
    QCOMPARE(Field(IDC_IMAX_POINTS)->text(), QString::fromLatin1(kResult));
    QVERIFY(m_boxes.empty());
}

QTEST_MAIN(FormInFrameTest)
#include "form_in_frame_test.moc"
