// SPDX-License-Identifier: GPL-3.0-or-later
// Data exchange and the dialog keyboard on a form built from a small template of its own:
// radio groups, the notification lockout, stopping at a rejected control, failures of other
// kinds, and which command Enter gives.

#include <QApplication>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <new>
#include <string>
#include <vector>

#include "framework/ddx.h"
#include "framework/dlgtemplate.h"
#include "framework/keys.h"
#include "framework/msgbox.h"
#include "framework/restypes.h"
#include "framework/view.h"

namespace {

using namespace afx;

// Ids are what the exchange, the message map and GetDlgItem share to find a control. 999, used
// further down as a missing control, must stay unassigned here.
constexpr unsigned kTestForm = 500;
constexpr unsigned kName = 10, kNumber = 11, kNote = 12, kOther = 20, kDisabled = 21;
constexpr unsigned kRadioA = 30, kRadioB = 31, kRadioC = 32, kRadioD = 33;

constexpr std::uint32_t kVis = WS_CHILD | WS_VISIBLE;
// Order matters here: tab moves, radio numbering and the group box test all follow it, and that
// test takes entry 6 as the box. WS_GROUP on A and D bounds the first group to A, B and C. The
// radio buttons have no WS_TABSTOP, so Tab passes them by.
constexpr DialogItem kItems[] = {
    {ControlKind::Edit, kName, "", 4, 4, 60, 12, kVis | WS_BORDER | WS_TABSTOP},
    {ControlKind::Edit, kNumber, "", 4, 20, 60, 12, kVis | WS_BORDER | WS_TABSTOP},
    {ControlKind::Edit, kNote, "", 4, 36, 60, 12, kVis | WS_BORDER | WS_TABSTOP},
    {ControlKind::PushButton, kOther, "Other", 70, 4, 40, 14, kVis | WS_TABSTOP},
    {ControlKind::Edit, kDisabled, "", 70, 20, 40, 12, kVis | WS_BORDER | WS_TABSTOP},
    {ControlKind::DefPushButton, IDOK, "OK", 70, 36, 40, 14, kVis | WS_TABSTOP},
    // A group of three buttons with a label among them, then a group of its own. A group box
    // holds the first two buttons and the label; the group runs on past it.
    {ControlKind::GroupBox, kNone, "Pick", 118, 0, 40, 34, kVis},
    {ControlKind::AutoRadioButton, kRadioA, "A", 120, 4, 30, 10, kVis | WS_GROUP},
    {ControlKind::Static, kNone, "between", 120, 14, 30, 8, kVis},
    {ControlKind::AutoRadioButton, kRadioB, "B", 120, 24, 30, 10, kVis},
    {ControlKind::AutoRadioButton, kRadioC, "C", 120, 34, 30, 10, kVis},
    {ControlKind::AutoRadioButton, kRadioD, "D", 120, 44, 30, 10, kVis | WS_GROUP},
};
constexpr DialogTemplate kTemplates[] = {
    {kTestForm, WS_CHILD, "", "MS Sans Serif", 8, 0, 0, 160, 60, kItems},
};
// The tests compare recorded message boxes with these texts literally, so a changed wording has to
// be changed there too.
constexpr StringEntry kStrings[] = {
    {AFX_IDP_INTERNAL_FAILURE, "Internal application error."},
    {AFX_IDP_PARSE_REAL, "Please enter a number."},
};
const ResourceSet kResources{kStrings, kTemplates, {}, {}};

// Accepts a non-empty run of decimal digits and nothing else: "12" gives 12, while "", "12a", "-5"
// and "1.5" return false and leave value as it was. The false return is what makes DDX_TextFloat
// reject the field.
bool ParseDigits(std::string_view text, float& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    value = static_cast<float>(std::stoi(std::string(text)));
    return true;
}
// Drops any fraction, so 5.0 is shown as "5", a text that ParseDigits can read back.
std::string FormatWhole(float value) {
    return std::to_string(static_cast<int>(value));
}

// Selects where DoDataExchange fails: OutOfMemory throws before the first control is exchanged,
// MissingControl fails after all the valid ones.
enum class Fault { None, OutOfMemory, MissingControl };

class CTestForm : public CFormView {
public:
    CTestForm() : CFormView(kTestForm) {}

    // Runs for both directions of UpdateData. The order of the DDX calls is part of what is
    // tested: when one control is rejected, the members of earlier calls are already set and those
    // of later calls are untouched.
    void DoDataExchange(CDataExchange* pDX) override {
        // Recorded ahead of the early return, so that a form without a widget still leaves one
        // entry.
        lockoutSeen.push_back(AfxGetNotifyLockout());
        if (GetSafeWidget() == nullptr) {
            return; // a window without controls, to be marked and nothing else
        }
        if (pNested != nullptr) {
            pNested->UpdateData(false);
            // The second entry shows whose mark is in force once the nested exchange has ended.
            lockoutSeen.push_back(AfxGetNotifyLockout());
        }
        if (fault == Fault::OutOfMemory) {
            throw std::bad_alloc();
        }
        DDX_Text(pDX, kName, name);
        DDX_TextFloat(pDX, kNumber, number, &ParseDigits, &FormatWhole);
        DDX_Text(pDX, kNote, note);
        // Only the first button's id is passed; B and C are found from it, up to the next
        // WS_GROUP.
        DDX_Radio(pDX, kRadioA, choice);
        if (fault == Fault::MissingControl) {
            DDX_Text(pDX, 999, note);
        }
    }

    void OnNameChange() { ++nameChanges; }
    // The handlers append the id they were mapped to, so a test can check both which commands
    // arrived and in what order.
    void OnOther() { commands.push_back(kOther); }
    void OnOk() { commands.push_back(IDOK); }
    void OnCancelCmd() { commands.push_back(IDCANCEL); }

    std::string name;
    float number = 0.0f;
    std::string note;
    // Zero-based position among the radio buttons of the group, -1 when none is selected.
    int choice = 0;
    Fault fault = Fault::None;
    // Not owned. The window must outlive every exchange of this form that may use it.
    CWnd* pNested = nullptr;
    std::vector<CWnd*> lockoutSeen;
    int nameChanges = 0;
    std::vector<unsigned> commands;

    DECLARE_MESSAGE_MAP()
};

// IDCANCEL is mapped although the template has no such button: Escape still sends that command.
BEGIN_MESSAGE_MAP(CTestForm, CFormView)
ON_EN_CHANGE(CTestForm, kName, OnNameChange)
ON_COMMAND(CTestForm, kOther, OnOther)
ON_COMMAND(CTestForm, IDOK, OnOk)
ON_COMMAND(CTestForm, IDCANCEL, OnCancelCmd)
END_MESSAGE_MAP()

struct Box {
    std::string text;
    unsigned nType;
};

// A form in a window of its own, message boxes recorded.
class Host {
public:
    // The resources are set before Create because the form is built from the template they hold.
    // The message box procedure is also replaced first, so a box raised during creation is
    // recorded instead of waiting for a user.
    Host() {
        AfxSetResources(&kResources);
        AfxInstallKeyFilter();
        // The lambda captures this, so it must not stay installed after the Host is gone; the
        // destructor puts the saved procedure back.
        m_previous = AfxSetMessageBoxProc([this](std::string_view text, unsigned nType, unsigned) {
            boxes.push_back({std::string(text), nType});
            return IDOK;
        });
        auto* pWidget = new QWidget;
        m_host.Attach(pWidget);
        form = new CTestForm;
        form->Create(&m_host, 1);
        auto* pLayout = new QVBoxLayout(pWidget);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->addWidget(form->GetSafeWidget());
        pWidget->resize(400, 200);
        pWidget->show();
        pWidget->activateWindow();
        // The focus and key tests depend on an active window. Failing to get one only warns, so
        // that tests without keyboard input can still run.
        if (!QTest::qWaitForWindowActive(pWidget)) {
            qWarning("the test window did not become active");
        }
    }
    // A copy would destroy the window and restore the procedure a second time, while the installed
    // lambda would still point at the first object.
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    ~Host() {
        // The window goes first, while boxes are still being recorded; only then is the earlier
        // procedure restored.
        m_host.DestroyWindow();
        AfxSetMessageBoxProc(m_previous);
    }
    // Null when the control with this id is not a line edit, as qobject_cast checks the type.
    QLineEdit* Edit(unsigned nID) const { return qobject_cast<QLineEdit*>(form->GetDlgItem(nID)); }
    QRadioButton* Radio(unsigned nID) const {
        return qobject_cast<QRadioButton*>(form->GetDlgItem(nID));
    }

    CTestForm* form = nullptr;
    std::vector<Box> boxes;

private:
    CWnd m_host;
    AfxMessageBoxProc m_previous;
};

} // namespace

// Form tests build their own Host, so control states do not carry over between them. The
// notification lockout is global and does: a test that sets it has to clear it again.
class ExchangeTest : public QObject {
    Q_OBJECT

private slots:
    void radioGroupInward();
    void radioGroupOutward();
    void lockoutDropsNotificationsOfTheExchange();
    void lockoutIsSavedAndRestored();
    void rejectedControlStopsTheExchange();
    void otherFailuresShowTheInternalMessage();
    void enterGivesTheRightCommand();
    void tabSkipsDisabledAndHiddenStops();
    void dialogUnitsRoundLikeThePlatform();
    void templateFontHasAnInstalledStandIn();
    void groupBoxHoldsTheControlsInsideIt();
};

void ExchangeTest::radioGroupInward() {
    struct Row {
        const char* name;
        bool a, b, c;
        int expected;
    };
    static const Row rows[] = {
        {"none", false, false, false, -1},
        {"first", true, false, false, 0},
        {"after_the_label", false, true, false, 1}, // the label gets no number
        {"last", false, false, true, 2},
        {"last_selected_wins", true, false, true, 2},
    };
    for (const Row& row : rows) {
        Host host;
        // Also writes "0" to the number field. The inward exchange below has to parse that field
        // before it reaches the radio group, and ParseDigits refuses an empty text.
        host.form->UpdateData(false); // choice 0: A
        // Set the states directly, past the group's exclusiveness, as a template without
        // auto buttons could have them.
        for (auto [nID, bOn] : {std::pair{kRadioA, row.a}, {kRadioB, row.b}, {kRadioC, row.c}}) {
            QRadioButton* pRadio = host.Radio(nID);
            // In an exclusive group Qt would not let the checked button be cleared, and checking C
            // would clear A, so the "none" and "last_selected_wins" rows could not be set up.
            pRadio->group()->setExclusive(false);
            pRadio->setChecked(bOn);
        }
        host.Radio(kRadioD)->setChecked(true); // another group: never counted
        // A value no row expects, so a choice the exchange failed to write cannot pass for a
        // result.
        host.form->choice = 99;
        QVERIFY2(host.form->UpdateData(true), row.name);
        QVERIFY2(host.form->choice == row.expected, row.name);
    }
}

void ExchangeTest::radioGroupOutward() {
    struct Row {
        const char* name;
        int value;
        bool a, b, c;
    };
    static const Row rows[] = {
        {"first", 0, true, false, false},   {"second", 1, false, true, false},
        {"third", 2, false, false, true},   {"none", -1, false, false, false},
        {"beyond", 3, false, false, false},
    };
    // One Host serves all rows, so each starts from the selection the previous one left: "none"
    // has to clear C, which "third" selected.
    Host host;
    host.Radio(kRadioD)->setChecked(true);
    for (const Row& row : rows) {
        host.form->choice = row.value;
        QVERIFY2(host.form->UpdateData(false), row.name);
        QVERIFY2(host.Radio(kRadioA)->isChecked() == row.a, row.name);
        QVERIFY2(host.Radio(kRadioB)->isChecked() == row.b, row.name);
        QVERIFY2(host.Radio(kRadioC)->isChecked() == row.c, row.name);
        // D would be number 3 if the group ran on, yet the value 3 only clears A, B and C and
        // leaves D selected.
        QVERIFY2(host.Radio(kRadioD)->isChecked(), row.name);
    }
    // After an exchange cleared the group, a click still selects one button only.
    QTest::mouseClick(host.Radio(kRadioB), Qt::LeftButton);
    // B is selected by the click before, so this click has to clear it, which needs the group to
    // be exclusive again.
    QTest::mouseClick(host.Radio(kRadioC), Qt::LeftButton);
    QVERIFY(!host.Radio(kRadioB)->isChecked());
    QVERIFY(host.Radio(kRadioC)->isChecked());
}

void ExchangeTest::lockoutDropsNotificationsOfTheExchange() {
    Host host;
    host.form->name = "written";
    host.form->UpdateData(false);
    QCOMPARE(host.Edit(kName)->text(), QStringLiteral("written"));
    QCOMPARE(host.form->nameChanges, 0);
    host.Edit(kName)->setFocus();
    // A real keystroke outside an exchange must be counted, which shows that the zero above comes
    // from the lockout and not from a missing map entry.
    QTest::keyClick(host.Edit(kName), Qt::Key_X);
    QCOMPARE(host.form->nameChanges, 1);
    QCOMPARE(AfxGetNotifyLockout(), nullptr);
}

void ExchangeTest::lockoutIsSavedAndRestored() {
    Host host;
    // Never created, so it has no widget and its DoDataExchange returns right after recording the
    // mark.
    CTestForm other;
    CWnd outer;
    AfxSetNotifyLockout(&outer);
    host.form->pNested = &other;
    host.form->UpdateData(false);
    // During the exchange the form is marked, also after a nested exchange of another window
    // has marked and unmarked itself; afterwards the earlier mark is back.
    QCOMPARE(host.form->lockoutSeen.size(), std::size_t{2});
    QCOMPARE(host.form->lockoutSeen[0], host.form);
    QCOMPARE(host.form->lockoutSeen[1], host.form);
    QCOMPARE(other.lockoutSeen, std::vector<CWnd*>{&other});
    // The mark returns to outer, not to null: the exchange restores what it found.
    QCOMPARE(AfxGetNotifyLockout(), &outer);
    // The mark points at a local object and has to be cleared before that object goes out of
    // scope.
    AfxSetNotifyLockout(nullptr);
}

void ExchangeTest::rejectedControlStopsTheExchange() {
    Host host;
    host.form->note = "kept";
    host.form->choice = 2;
    host.form->number = 5.0f;
    host.Edit(kName)->setText(QStringLiteral("read"));
    host.Edit(kNumber)->setText(QStringLiteral("12a"));
    host.Edit(kNote)->setText(QStringLiteral("not read"));
    // Only boxes raised by the exchange that follows should count.
    host.boxes.clear();
    QVERIFY(!host.form->UpdateData(true));
    QCOMPARE(host.form->name, std::string("read")); // before the rejected one
    QCOMPARE(host.form->number, 5.0f);              // kept
    QCOMPARE(host.form->note, std::string("kept")); // after it: not reached
    QCOMPARE(host.form->choice, 2);
    QCOMPARE(host.boxes.size(), std::size_t{1});
    QCOMPARE(host.boxes[0].text, std::string("Please enter a number."));
    // The whole value is compared, so an added icon flag would fail too.
    QCOMPARE(host.boxes[0].nType, MB_OK);
    QCOMPARE(QApplication::focusWidget(), host.Edit(kNumber));
    // The rejected text stays in the field, focused and fully selected, so typing replaces it.
    QCOMPARE(host.Edit(kNumber)->selectedText(), QStringLiteral("12a"));
    // The mark is removed on the failing path as well; otherwise later notifications would stay
    // suppressed.
    QCOMPARE(AfxGetNotifyLockout(), nullptr);
    // Outward nothing is rejected.
    QVERIFY(host.form->UpdateData(false));
    // The member kept its 5, which FormatWhole turns into "5", overwriting the rejected "12a".
    QCOMPARE(host.Edit(kNumber)->text(), QStringLiteral("5"));
}

void ExchangeTest::otherFailuresShowTheInternalMessage() {
    for (Fault fault : {Fault::OutOfMemory, Fault::MissingControl}) {
        Host host;
        host.form->fault = fault;
        host.Edit(kNumber)->setText(QStringLiteral("1")); // every other control passes
        host.boxes.clear();
        QVERIFY(!host.form->UpdateData(true));
        QCOMPARE(host.boxes.size(), std::size_t{1});
        QCOMPARE(host.boxes[0].text, std::string("Internal application error."));
        // Only the icon bits are compared; the button flags are left open.
        QCOMPARE(host.boxes[0].nType & MB_ICONMASK, MB_ICONHAND);
        QCOMPARE(AfxGetNotifyLockout(), nullptr);
    }
}

void ExchangeTest::enterGivesTheRightCommand() {
    Host host;
    // In a field: the default button's command. On a push button: that button's.
    host.Edit(kName)->setFocus();
    QTest::keyClick(host.Edit(kName), Qt::Key_Return);
    auto* pOther = qobject_cast<QPushButton*>(host.form->GetDlgItem(kOther));
    pOther->setFocus();
    QTest::keyClick(pOther, Qt::Key_Return);
    QTest::keyClick(pOther, Qt::Key_Escape);
    // Enter in the field gave IDOK, Enter on the other button gave its own id, and Escape gave
    // IDCANCEL.
    QCOMPARE(host.form->commands, (std::vector<unsigned>{IDOK, kOther, IDCANCEL}));
    // A disabled default button gives nothing.
    host.form->commands.clear();
    host.form->GetDlgItem(IDOK)->setEnabled(false);
    host.Edit(kName)->setFocus();
    QTest::keyClick(host.Edit(kName), Qt::Key_Return);
    QVERIFY(host.form->commands.empty());
    // The key press leaves no text in the field either.
    QCOMPARE(host.Edit(kName)->text(), QString());
}

void ExchangeTest::tabSkipsDisabledAndHiddenStops() {
    Host host;
    host.form->GetDlgItem(kDisabled)->setEnabled(false);
    host.Edit(kNote)->hide();
    host.Edit(kNumber)->setFocus();
    QTest::keyClick(host.Edit(kNumber), Qt::Key_Tab);
    // The note field lies between the two in the template but is hidden.
    QCOMPARE(QApplication::focusWidget(), host.form->GetDlgItem(kOther));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), host.form->GetDlgItem(IDOK));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // After OK only the group box, the label and the radio buttons remain, none of them a tab
    // stop, so the move wraps round to the first field.
    QCOMPARE(QApplication::focusWidget(), host.Edit(kName));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), host.form->GetDlgItem(IDOK));
}

// Horizontal values are scaled by cx / 4 and vertical ones by cy / 8. Each of the four is rounded
// on its own, not derived from rounded edges: with cx 6, x 1 and width 3 give 1.5 and 4.5, so 2
// and 5, although the right edge alone would map to 6.
void ExchangeTest::dialogUnitsRoundLikeThePlatform() {
    struct Row {
        const char* name;
        DialogBaseUnits units;
        int x, y, cx, cy;
        QRect expected;
    };
    static const Row rows[] = {
        {"exact", {8, 16}, 4, 8, 40, 16, QRect(8, 16, 80, 32)},
        {"halves_round_up", {6, 13}, 1, 4, 3, 12, QRect(2, 7, 5, 20)}, // 1.5 2 4.5 ... 6.5 19.5
        {"to_nearest", {7, 13}, 1, 1, 2, 3, QRect(2, 2, 4, 5)},        // 1.75 1.625 3.5 4.875
        {"template_of_the_form", {6, 13}, 0, 0, 292, 115, QRect(0, 0, 438, 187)},
    };
    for (const Row& row : rows) {
        QVERIFY2(AfxMapDialogRect(row.units, row.x, row.y, row.cx, row.cy) == row.expected,
                 row.name);
    }
}

void ExchangeTest::templateFontHasAnInstalledStandIn() {
    const std::string family = AfxSubstituteFamily("MS Sans Serif");
    QVERIFY(!family.empty());
    QVERIFY(QFontDatabase::hasFamily(QString::fromStdString(family)));
    const QFont font = AfxTemplateFont(kTemplates[0]);
    // The size comes from the template's 8 and is held in points; Qt returns -1 here for a font
    // sized in pixels.
    QCOMPARE(font.pointSize(), 8);
    const DialogBaseUnits units = AfxGetDialogBaseUnits(font);
    // An 8-point sans-serif face at any usual resolution: a few pixels per unit.
    QVERIFY(units.cx >= 4 && units.cx <= 12);
    QVERIFY(units.cy >= 9 && units.cy <= 24);
    qInfo("template font: %s, base units %d x %d", family.c_str(), units.cx, units.cy);
}

// What the template places wholly inside a group box is the box's child, at the same place
// in the form; a control on the box's edge or after it stays the form's. The form's control
// list keeps the creation order across both.
void ExchangeTest::groupBoxHoldsTheControlsInsideIt() {
    Host host;
    QWidget* pForm = host.form->GetFormWidget();
    const std::vector<QWidget*> controls = AfxGetDialogControls(pForm);
    // Labels and the group box are listed too, so index i of the list matches kItems[i].
    QCOMPARE(controls.size(), std::size(kItems));
    QWidget* pBox = controls[6];
    QVERIFY(pBox->inherits("QGroupBox"));
    const DialogBaseUnits units = AfxGetDialogBaseUnits(pForm->font());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const DialogItem& item = kItems[i];
        QWidget* pControl = controls[i];
        const QByteArray what = QByteArray::number(static_cast<int>(i));
        QVERIFY2(AfxGetDlgCtrlID(pControl) == item.id, what.constData());
        // In dialog units the box spans y 0 to 34. B ends at 24 + 10 = 34 and still counts as
        // inside; C starts at 34 and belongs to the form.
        const bool bInside = item.id == kRadioA || item.id == kRadioB ||
                             (item.kind == ControlKind::Static && item.x == 120);
        QVERIFY2(pControl->parentWidget() == (bInside ? pBox : pForm), what.constData());
        // Even for a control whose parent is the box, the owning window is the form.
        QVERIFY2(AfxGetControlWindow(pControl) == pForm, what.constData());
        const QPoint place = AfxMapDialogRect(units, item.x, item.y, item.cx, item.cy).topLeft();
        // Mapped to the form because pos() of a box child would be relative to the box.
        QVERIFY2(pControl->mapTo(pForm, QPoint()) == place, what.constData());
    }
    // The controls inside answer as before: by id, to a click and to the exchange.
    QVERIFY(host.form->UpdateData(false));
    QVERIFY(host.Radio(kRadioB) != nullptr);
    QTest::mouseClick(host.Radio(kRadioB), Qt::LeftButton);
    QVERIFY(host.Radio(kRadioB)->isChecked());
    QVERIFY(host.form->UpdateData(true));
    // B is number 1 although its parent is the box and C's is the form: numbering follows the
    // template, not the widget tree.
    QCOMPARE(host.form->choice, 1);
}

// Supplies a main that creates the QApplication the widgets need and runs the slots in their order
// of declaration.
QTEST_MAIN(ExchangeTest)
#include "exchange_test.moc"
