// SPDX-License-Identifier: GPL-3.0-or-later
// Where the focus is after "Please enter a number.", with the form inside a real frame window,
// the real message box, and the main window activated again the way a window manager does it:
// only once the box has gone and the handler that showed it has returned. Whatever caused the
// rejection, the focus must then be in the length field with its whole text selected.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "form/pelkview.h"
#include "framework/frame.h"
#include "framework/keys.h"
#include "res/resource.h"
#include "res/templates.h"

namespace {

// Answers every message box that opens with a real Enter, and takes the activation away from
// the program's windows as the box goes: the window system hands it back only when the test
// says so (Reactivate), after the program is done with the event that showed the box.
class LateWindowManager : public QObject {
public:
    explicit LateWindowManager(QObject* pParent) : QObject(pParent) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Answer(); });
        m_timer.start();
    }

    QStringList texts;

private:
    void Answer() {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (pBox == nullptr || !pBox->isVisible() || pBox == m_pAnswered) {
            return;
        }
        m_pAnswered = pBox;
        texts << pBox->text();
        QTest::keyClick(pBox, Qt::Key_Return);
        // The box is gone; no window of the program is active until the manager focuses the
        // owner again.
        QApplication::setActiveWindow(nullptr);
    }

    QTimer m_timer;
    QPointer<QMessageBox> m_pAnswered;
};

} // namespace

class FocusAfterMessageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void focusGoesToTheLengthField_data();
    void focusGoesToTheLengthField();
    void earlyActivationKeepsTheFocusToo();

private:
    QLineEdit* Field(unsigned nID) const {
        return qobject_cast<QLineEdit*>(m_pView->GetDlgItem(nID));
    }
    QWidget* Window() const { return m_pFrame->GetSafeWidget(); }
    // The manager focuses the main window again.
    void Reactivate() {
        Window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Window()));
        QCoreApplication::processEvents();
    }
    void TypeRejectedLength();

    CFrameWnd* m_pFrame = nullptr;
    CPelkView* m_pView = nullptr;
    LateWindowManager* m_pManager = nullptr;
};

void FocusAfterMessageTest::init() {
    afx::AfxSetResources(&pelk::res::Resources());
    afx::AfxInstallKeyFilter();
    m_pFrame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CPelkView);
    QVERIFY(m_pFrame->LoadFrame(IDR_MAINFRAME, &context));
    m_pView = dynamic_cast<CPelkView*>(CWnd::FromWidget(m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST)));
    QVERIFY(m_pView != nullptr);
    m_pFrame->SetActiveView(m_pView, false);
    m_pView->OnInitialUpdate();
    Window()->resize(600, 300);
    Window()->show();
    Window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window()));
    m_pManager = new LateWindowManager(this);
}

void FocusAfterMessageTest::cleanup() {
    delete m_pManager;
    m_pManager = nullptr;
    if (m_pFrame != nullptr) {
        m_pFrame->DestroyWindow(); // frame and view delete themselves
    }
    m_pFrame = nullptr;
    m_pView = nullptr;
}

// "135x" in the length field: its own message, answered, and the main window active again.
void FocusAfterMessageTest::TypeRejectedLength() {
    Field(IDC_FREQUENCY)->setFocus();
    QTest::keyClicks(Field(IDC_FREQUENCY), QStringLiteral("7.15"));
    Field(IDC_LENGTH)->setFocus();
    Field(IDC_LENGTH)->selectAll();
    QTest::keyClicks(Field(IDC_LENGTH), QStringLiteral("135x"));
    Reactivate();
    QCOMPARE(m_pManager->texts, QStringList{QStringLiteral("Please enter a number.")});
    QCOMPARE(QApplication::focusWidget(), Field(IDC_LENGTH));
    m_pManager->texts.clear();
}

void FocusAfterMessageTest::focusGoesToTheLengthField_data() {
    // The length text afterwards: Compute writes the last accepted length back.
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bSelected");
    QTest::newRow("key typed in the frequency field")
        << QStringLiteral("frequency-key") << QStringLiteral("135x") << true;
    QTest::newRow("Enter in the frequency field")
        << QStringLiteral("frequency-enter") << QStringLiteral("135.") << false;
    QTest::newRow("click on Compute")
        << QStringLiteral("compute-click") << QStringLiteral("135.") << false;
    QTest::newRow("File > Compute by Alt+F, C")
        << QStringLiteral("file-compute") << QStringLiteral("135.") << false;
}

void FocusAfterMessageTest::focusGoesToTheLengthField() {
    QFETCH(QString, cause);
    QFETCH(QString, text);
    QFETCH(bool, bSelected);
    TypeRejectedLength();
    QLineEdit* pFrequency = Field(IDC_FREQUENCY);
    if (cause == QLatin1String("frequency-key")) {
        QTest::mouseClick(pFrequency, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), pFrequency);
        QTest::keyClick(pFrequency, Qt::Key_5);
    } else if (cause == QLatin1String("frequency-enter")) {
        QTest::mouseClick(pFrequency, Qt::LeftButton);
        QTest::keyClick(pFrequency, Qt::Key_Return);
    } else if (cause == QLatin1String("compute-click")) {
        QTest::mouseClick(qobject_cast<QPushButton*>(m_pView->GetDlgItem(IDOK)), Qt::LeftButton);
    } else {
        QTest::mouseClick(pFrequency, Qt::LeftButton);
        QTest::keyClick(pFrequency, Qt::Key_F, Qt::AltModifier);
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(pMenu != nullptr);
        QTest::keyClick(pMenu, Qt::Key_C);
        // The menu's command runs once the menu has closed.
        QTRY_VERIFY(!m_pManager->texts.isEmpty());
    }
    QCOMPARE(m_pManager->texts, QStringList{QStringLiteral("Please enter a number.")});
    Reactivate();
    QCOMPARE(QApplication::focusWidget(), Field(IDC_LENGTH));
    QCOMPARE(Field(IDC_LENGTH)->text(), text);
    QCOMPARE(Field(IDC_LENGTH)->selectedText(), bSelected ? text : QString());

    // The next key goes into the length field and raises no box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    QCOMPARE(Field(IDC_LENGTH)->text(), bSelected ? QStringLiteral("1") : text + "1");
    QCOMPARE(m_pManager->texts.size(), 1);
}

// The order of old: the window is active again before the exchange moves the focus. The
// focus move is still the last word.
void FocusAfterMessageTest::earlyActivationKeepsTheFocusToo() {
    delete m_pManager;
    m_pManager = nullptr;
    int nBoxes = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, this, [this, &nBoxes] {
        // Enter reaches the box once it is the active window, as a user's key does; answered
        // before, the box's own late activation would come after the main window's.
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (pBox != nullptr && pBox->isVisible() && QApplication::activeWindow() == pBox) {
            ++nBoxes;
            QTest::keyClick(pBox, Qt::Key_Return);
            QApplication::setActiveWindow(Window());
        }
    });
    timer.start();
    Field(IDC_LENGTH)->setFocus();
    Field(IDC_LENGTH)->selectAll();
    QTest::keyClicks(Field(IDC_LENGTH), QStringLiteral("1x"));
    QCOMPARE(nBoxes, 1);
    QTest::mouseClick(Field(IDC_FREQUENCY), Qt::LeftButton);
    QTest::keyClick(Field(IDC_FREQUENCY), Qt::Key_7);
    QCOMPARE(nBoxes, 2);
    QCOMPARE(QApplication::focusWidget(), Field(IDC_LENGTH));
    QCOMPARE(Field(IDC_LENGTH)->selectedText(), QStringLiteral("1x"));
}

QTEST_MAIN(FocusAfterMessageTest)
#include "focus_after_message_test.moc"
