// SPDX-License-Identifier: GPL-3.0-or-later
// Real message boxes and dialog boxes, answered by the test as soon as they are open: icons,
// buttons and results, caption and owner, the dialog colours, and a modal dialog's commands.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "framework/ddx.h"
#include "framework/dialog.h"
#include "framework/keys.h"
#include "framework/msgbox.h"
#include "framework/restypes.h"

namespace {

using namespace afx;

constexpr unsigned kTestDialog = 600;
constexpr unsigned kField = 10;
constexpr std::uint32_t kVis = WS_CHILD | WS_VISIBLE;
// The tests find controls by type, not by id: the field is the dialog's only QLineEdit, and the
// first QPushButton found is taken to be OK. A second edit control, or Cancel placed before OK,
// would send their input to the wrong control.
constexpr DialogItem kItems[] = {
    {ControlKind::Static, kNone, "Name:", 4, 6, 30, 8, kVis | WS_GROUP},
    {ControlKind::Edit, kField, "", 36, 4, 60, 12, kVis | WS_BORDER | WS_TABSTOP, "Name:"},
    {ControlKind::DefPushButton, IDOK, "OK", 100, 4, 40, 14, kVis | WS_GROUP | WS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 100, 20, 40, 14, kVis | WS_TABSTOP},
};
constexpr DialogTemplate kTemplates[] = {
    {kTestDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "Test Box", "MS Sans Serif",
     8, 10, 10, 150, 40, kItems},
};
constexpr StringEntry kStrings[] = {
    {AFX_IDS_APP_TITLE, "Pelk Windows Application"},
    {AFX_IDP_PARSE_REAL, "Please enter a number."},
};
// AfxSetResources receives the address of this object, so it has static storage and stays valid
// for the whole run.
const ResourceSet kResources{kStrings, kTemplates, {}, {}};

// Runs fn on the first modal window as soon as one is open; gives up (closing whatever is
// modal) after many tries, so a failing test never hangs.
void WhenModal(std::function<void(QWidget*)> fn) {
    // The count must outlive this function, since the lambda runs later from the event loop. Going
    // through a shared pointer also lets the lambda change it, although its own captures are
    // const.
    auto tries = std::make_shared<int>(0);
    auto* pTimer = new QTimer;
    QObject::connect(pTimer, &QTimer::timeout, pTimer, [pTimer, tries, fn] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal != nullptr && pModal->isVisible()) {
            // Stopping comes before fn because events processed inside fn could fire the timer
            // again and answer the window twice. It is deleteLater and not delete because the
            // running lambda belongs to the timer's connection.
            pTimer->stop();
            pTimer->deleteLater();
            fn(pModal);
        } else if (++*tries > 500) {
            pTimer->stop();
            pTimer->deleteLater();
        }
    });
    // Call this before the blocking call: the modal window's own event loop is what makes the
    // timer tick. With a look every 10 ms, the 501st one without a visible modal window ends the
    // timer, after about five seconds.
    pTimer->start(10);
}

// Matches the 192, 192, 192 that the colour tests pass to AfxSetDialogBkColor; the two have to
// change together.
QColor Grey() {
    return {192, 192, 192};
}

class CNameDialog : public CDialog {
public:
    CNameDialog() : CDialog(kTestDialog) {}
    // Runs in both directions: it fills the field from name when the dialog opens and reads the
    // field into name on OK. The check follows DDX_Text because only then does name hold the typed
    // text, and it looks at the direction so that filling the field is never rejected.
    // PrepareEditCtrl names the field that gets the focus back, and Fail keeps the dialog open.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kField, name);
        if (pDX->m_bSaveAndValidate && name == "bad") {
            pDX->PrepareEditCtrl(kField);
            AfxMessageBox("bad name");
            pDX->Fail();
        }
    }
    std::string name = "start";
};

} // namespace

// Qt Test calls initTestCase first and then the other private slots in the order declared. They
// share one process, so a dialog colour set in one test is still set in the next.
class MsgBoxDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Has to come before any test: the dialog template, the prompt text and the application
        // title are all looked up by id in these resources.
        AfxSetResources(&kResources);
        AfxInstallKeyFilter();
    }
    void iconsButtonsAndResults();
    void captionOwnerAndColours();
    void plainBoxTakesTheTitleString();
    void operationIsReplaceable();
    void dialogEnterAndEscape();
    void dialogStaysOpenOnRejectedInput();
    void dialogColours();
};

void MsgBoxDialogTest::iconsButtonsAndResults() {
    struct Row {
        const char* name;
        unsigned nType;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton press;
        unsigned result;
    };
    // Without an icon flag the button set picks the icon: OK and OK/Cancel give Warning, the
    // Yes/No sets give Question, and the sets with Retry give none. An icon flag overrides that,
    // so MB_YESNO with MB_ICONEXCLAMATION shows Warning and not Question.
    static const Row rows[] = {
        {"ok", MB_OK, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, IDOK},
        {"ok_cancel", MB_OKCANCEL, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Cancel, IDCANCEL},
        {"yes_no", MB_YESNO, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, IDNO},
        {"yes_no_cancel", MB_YESNOCANCEL, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, IDYES},
        {"abort_retry_ignore", MB_ABORTRETRYIGNORE, QMessageBox::NoIcon,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Retry,
         IDRETRY},
        {"retry_cancel", MB_RETRYCANCEL, QMessageBox::NoIcon,
         QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, IDRETRY},
        {"stop_icon", MB_OK | MB_ICONHAND, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
         IDOK},
        {"asked_icon_wins", MB_YESNO | MB_ICONEXCLAMATION, QMessageBox::Warning,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, IDYES},
        {"information", MB_OK | MB_ICONASTERISK, QMessageBox::Information, QMessageBox::Ok,
         QMessageBox::Ok, IDOK},
    };
    for (const Row& row : rows) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // Only records and answers; the checks wait until the box has closed. The captured locals
        // stay alive meanwhile because AfxShowMessageBox blocks in this same loop pass.
        WhenModal([&](QWidget* pModal) {
            auto* pBox = qobject_cast<QMessageBox*>(pModal);
            if (pBox == nullptr) {
                pModal->close();
                return;
            }
            icon = pBox->icon();
            buttons = pBox->standardButtons();
            if (QAbstractButton* pButton = pBox->button(row.press)) {
                pButton->click();
            } else {
                // Without the expected button the box still has to close, or AfxShowMessageBox
                // would not return and the checks below could not report the row.
                pBox->done(0);
            }
        });
        const unsigned result = AfxShowMessageBox("Text", row.nType, "Caption", nullptr);
        QVERIFY2(icon == row.icon, row.name);
        QVERIFY2(buttons == row.buttons, row.name);
        QVERIFY2(result == row.result, row.name);
    }
}

void MsgBoxDialogTest::captionOwnerAndColours() {
    // The first three numbers are the background, the last three the text colour, checked below as
    // grey and black.
    AfxSetDialogBkColor(192, 192, 192, 0, 0, 0);
    QWidget owner;
    owner.show();
    QString caption, text;
    QWidget* pParent = nullptr;
    QColor boxBackground, labelBackground, labelText, buttonFace;
    bool bLabelFills = false;
    WhenModal([&](QWidget* pModal) {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        if (pBox == nullptr) {
            pModal->close();
            return;
        }
        caption = pBox->windowTitle();
        text = pBox->text();
        pParent = pBox->parentWidget();
        boxBackground = pBox->palette().color(QPalette::Window);
        // The icon of a message box is a label too, so the one with the message is picked out by
        // its text. Everything is copied out here, while the box is still open.
        for (QLabel* pLabel : pBox->findChildren<QLabel*>()) {
            if (pLabel->text() == pBox->text()) {
                labelBackground = pLabel->palette().color(QPalette::Window);
                labelText = pLabel->palette().color(QPalette::WindowText);
                bLabelFills = pLabel->autoFillBackground();
            }
        }
        buttonFace = pBox->button(QMessageBox::Ok)->palette().color(QPalette::Button);
        pBox->button(QMessageBox::Ok)->click();
    });
    AfxShowMessageBox("Please enter a number.", MB_OK, "Pelk Windows Application", &owner);
    QCOMPARE(caption, QStringLiteral("Pelk Windows Application"));
    QCOMPARE(text, QStringLiteral("Please enter a number."));
    QCOMPARE(pParent, &owner);
    QCOMPARE(labelBackground, Grey());
    QCOMPARE(labelText, QColor(Qt::black));
    // A label paints its background colour only when it fills itself; with the palette alone, the
    // grey would not show.
    QVERIFY(bLabelFills);
    QCOMPARE(buttonFace, Grey());
    // The box itself keeps the application's window colour; only the label and the button take the
    // dialog colours.
    QCOMPARE(boxBackground, QApplication::palette().color(QPalette::Window));
}

void MsgBoxDialogTest::plainBoxTakesTheTitleString() {
    // No application object and no operation installed: a real box, captioned with the
    // application title of the string table, text by string id.
    QString caption, text;
    WhenModal([&](QWidget* pModal) {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        if (pBox == nullptr) {
            pModal->close();
            return;
        }
        caption = pBox->windowTitle();
        text = pBox->text();
        pBox->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(AfxMessageBox(AFX_IDP_PARSE_REAL), IDOK);
    QCOMPARE(caption, QStringLiteral("Pelk Windows Application"));
    QCOMPARE(text, QStringLiteral("Please enter a number."));
}

void MsgBoxDialogTest::operationIsReplaceable() {
    std::string seenText;
    unsigned seenType = 0, seenHelp = 0;
    // Kept so that it can be put back at the end: the lambda refers to locals of this function and
    // must not stay installed after they are gone.
    AfxMessageBoxProc previous =
        AfxSetMessageBoxProc([&](std::string_view text, unsigned nType, unsigned nIDHelp) {
            seenText = std::string(text);
            seenType = nType;
            seenHelp = nIDHelp;
            return IDNO;
        });
    // IDNO comes from the lambda, which shows that the result of the installed operation reaches
    // the caller unchanged and that no real box opens.
    QCOMPARE(AfxMessageBox(AFX_IDP_PARSE_REAL, MB_YESNO), IDNO);
    QCOMPARE(seenText, std::string("Please enter a number."));
    QCOMPARE(seenType, MB_YESNO);
    QCOMPARE(seenHelp, AFX_IDP_PARSE_REAL); // the prompt's id is the help id by default
    QCOMPARE(AfxMessageBox("plain", MB_OK, 7), IDNO);
    QCOMPARE(seenHelp, 7u);
    // Installing returns the operation that was replaced, so putting the old one back hands out
    // the lambda, which must not be empty.
    AfxMessageBoxProc mine = AfxSetMessageBoxProc(previous);
    QVERIFY(static_cast<bool>(mine));
}

void MsgBoxDialogTest::dialogEnterAndEscape() {
    struct Row {
        const char* name;
        Qt::Key key;
        int result;
        const char* member;
    };
    static const Row rows[] = {
        {"enter_takes_the_input", Qt::Key_Return, IDOK, "typed"},
        {"escape_leaves_the_member", Qt::Key_Escape, IDCANCEL, "start"},
    };
    for (const Row& row : rows) {
        // A new dialog for each row, so that name begins as "start" again and the Escape row can
        // show that cancelling leaves it alone.
        CNameDialog dlg;
        QString shown, title;
        WhenModal([&](QWidget* pModal) {
            title = pModal->windowTitle();
            auto* pEdit = pModal->findChild<QLineEdit*>();
            if (pEdit == nullptr) {
                pModal->close();
                return;
            }
            shown = pEdit->text();
            pEdit->selectAll();
            QTest::keyClicks(pEdit, QStringLiteral("typed"));
            QTest::keyClick(pEdit, row.key);
        });
        QVERIFY2(dlg.DoModal() == row.result, row.name);
        QVERIFY2(shown == QStringLiteral("start"), row.name); // OnInitDialog showed it
        QVERIFY2(title == QStringLiteral("Test Box"), row.name);
        QVERIFY2(dlg.name == row.member, row.name);
        // The widget is gone once DoModal returns, which is why title and field text are read
        // inside the callback.
        QVERIFY2(dlg.GetSafeWidget() == nullptr, row.name);
    }
}

void MsgBoxDialogTest::dialogStaysOpenOnRejectedInput() {
    std::vector<std::string> boxes;
    AfxMessageBoxProc previous =
        AfxSetMessageBoxProc([&](std::string_view text, unsigned, unsigned) {
            // Records the text and opens no box. A real one would wait for an answer that nobody
            // gives, since WhenModal serves a single window and is busy with the dialog.
            boxes.emplace_back(text);
            return IDOK;
        });
    CNameDialog dlg;
    bool bStillOpen = false;
    QWidget* pFocusAfter = nullptr;
    QLineEdit* pField = nullptr;
    WhenModal([&](QWidget* pModal) {
        pField = pModal->findChild<QLineEdit*>();
        pField->selectAll();
        QTest::keyClicks(pField, QStringLiteral("bad"));
        QTest::mouseClick(pModal->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly),
                          Qt::LeftButton); // OK
        // The simulated click is handled before mouseClick returns, so the rejection has already
        // happened here. Escape then closes the dialog, as DoModal would otherwise go on waiting.
        bStillOpen = pModal->isVisible();
        pFocusAfter = QApplication::focusWidget();
        QTest::keyClick(pField, Qt::Key_Escape);
    });
    QCOMPARE(dlg.DoModal(), static_cast<int>(IDCANCEL));
    AfxSetMessageBoxProc(previous);
    QVERIFY(bStillOpen);
    QCOMPARE(boxes, std::vector<std::string>{"bad name"});
    QCOMPARE(pFocusAfter, static_cast<QWidget*>(pField));
}

void MsgBoxDialogTest::dialogColours() {
    AfxSetDialogBkColor(192, 192, 192, 0, 0, 0);
    CNameDialog dlg;
    QColor background, text, fieldBase, buttonFace;
    WhenModal([&](QWidget* pModal) {
        background = pModal->palette().color(QPalette::Window);
        text = pModal->palette().color(QPalette::WindowText);
        if (auto* pEdit = pModal->findChild<QLineEdit*>()) {
            fieldBase = pEdit->palette().color(QPalette::Base);
        }
        if (auto* pButton = pModal->findChild<QPushButton*>()) {
            buttonFace = pButton->palette().color(QPalette::Button);
        }
        QTest::keyClick(pModal, Qt::Key_Escape);
    });
    QCOMPARE(dlg.DoModal(), static_cast<int>(IDCANCEL));
    QCOMPARE(background, Grey());
    QCOMPARE(text, QColor(Qt::black));
    QCOMPARE(buttonFace, Grey());
    // The edit field keeps the application's own base colour; the dialog colours reach the window,
    // its text and the button faces.
    QCOMPARE(fieldBase, QApplication::palette().color(QPalette::Base));
}

QTEST_MAIN(MsgBoxDialogTest)
#include "msgbox_dialog_test.moc"
