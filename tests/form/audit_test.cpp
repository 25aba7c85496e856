// An audit of the form's exchanges and events with real key events sent where the keyboard
// focus is, as a user's keys go: what an exchange reads before a rejected length, what the
// change handlers keep, the outward rule, the radio group's numbering, and the focus and
// selection after the message, also with the real message box.

#include <QApplication>
#include <QButtonGroup>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "tests/form/form_fixture.h"

using pelk::test::FormHost;

namespace {

constexpr const char* kPleaseNumber = "Please enter a number.";
const QString kLadderLine = QStringLiteral("30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9");
const QString kTwinleadLine =
    QStringLiteral("26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0");

// Types a text key by key into whichever control holds the focus at each key, as the keys of
// a keyboard go.
void TypeAtFocus(const QString& text) {
    for (const QChar c : text) {
        QWidget* pFocus = QApplication::focusWidget();
        QVERIFY(pFocus != nullptr);
        QTest::keyClick(pFocus, c.toLatin1());
    }
}

void KeyAtFocus(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* pFocus = QApplication::focusWidget();
    QVERIFY(pFocus != nullptr);
    QTest::keyClick(pFocus, key, mods);
}

// Clicks a field, selects its whole text with the keyboard, and types over it.
void ClickAndRetype(QLineEdit* pField, const QString& text) {
    QTest::mouseClick(pField, Qt::LeftButton);
    KeyAtFocus(Qt::Key_End);
    KeyAtFocus(Qt::Key_Home, Qt::ShiftModifier);
    TypeAtFocus(text);
}

// Both radio buttons in a given state, past the exclusive group's own rule.
void SetRadios(FormHost& form, bool bLadder, bool bTwinlead) {
    for (auto [pButton, bOn] : {std::pair{form.Ladder(), bLadder}, {form.Twinlead(), bTwinlead}}) {
        QButtonGroup* pGroup = pButton->group();
        if (pGroup != nullptr) {
            pGroup->setExclusive(false);
        }
        pButton->setAutoExclusive(false);
        pButton->setChecked(bOn);
    }
}

} // namespace

class FormAuditTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithItsInitialValuesAndFocus();
    void inwardExchangeStopsAtTheRejectedLength();
    void rejectedLengthChangeCopiesTheLastAcceptedValue();
    void frequencyKeysWhileLengthRejectedByRealKeys();
    void focusAndSelectionAfterEachKindOfRejection();
    void focusAndSelectionAfterTheRealMessageBox();
    void computeWithRejectedLengthKeepsTheLastCompleteExchange();
    void outwardRuleForShortAndLongTexts();
    void radioGroupNumbering();
    void initialUpdateAgainResetsNothing();
    void lengthWindowOfSixtyThreeByRealKeys();
};

void FormAuditTest::startsWithItsInitialValuesAndFocus() {
    FormHost form;
    QCOMPARE(form.Frequency()->text(), QString());
    QCOMPARE(form.Length()->text(), QStringLiteral("0."));
    QCOMPARE(form.Result()->text(), QString());
    QVERIFY(form.Ladder()->isChecked());
    QVERIFY(!form.Twinlead()->isChecked());
    QCOMPARE(form.view->m_fLength, 0.0f);
    QCOMPARE(form.view->m_nLineType, std::int16_t{0});
    QVERIFY(form.boxes.empty());
    form.view->GetSafeWidget()->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), form.Compute());
    // Tab from the button reaches the frequency field first.
    KeyAtFocus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Frequency());
}

// Frequency, length, result, radio group: a rejected length leaves the last two unread and
// makes UpdateData return false; the frequency was read.
void FormAuditTest::inwardExchangeStopsAtTheRejectedLength() {
    FormHost form;
    ClickAndRetype(form.Length(), QStringLiteral("135"));
    ClickAndRetype(form.Result(), QStringLiteral("notes"));
    QTest::mouseClick(form.Twinlead(), Qt::LeftButton);
    QVERIFY(form.boxes.empty());

    // Put a rejected text in the length field without its change handler, then the
    // frequency: nothing has been read yet.
    form.Length()->blockSignals(true);
    form.Length()->setText(QStringLiteral("135x"));
    form.Length()->blockSignals(false);
    form.Frequency()->blockSignals(true);
    form.Frequency()->setText(QStringLiteral("7.15"));
    form.Frequency()->blockSignals(false);

    QVERIFY(!form.view->UpdateData(true));
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.boxes[0].text, std::string(kPleaseNumber));
    QCOMPARE(form.view->m_strFrequency, std::string("7.15"));
    QCOMPARE(form.view->m_fLength, 135.0f);
    QCOMPARE(form.view->m_strImaxPoints, std::string());
    QCOMPARE(form.view->m_nLineType, std::int16_t{0});

    form.Length()->blockSignals(true);
    form.Length()->setText(QStringLiteral("66"));
    form.Length()->blockSignals(false);
    QVERIFY(form.view->UpdateData(true));
    QCOMPARE(form.view->m_fLength, 66.0f);
    QCOMPARE(form.view->m_strImaxPoints, std::string("notes"));
    QCOMPARE(form.view->m_nLineType, std::int16_t{1});
}

// After a rejected length text the change handler copies the last accepted length: the value
// the last successful inward exchange read, which after Compute's shortened write-back is
// the shown text, not the length first typed.
void FormAuditTest::rejectedLengthChangeCopiesTheLastAcceptedValue() {
    FormHost form;
    ClickAndRetype(form.Frequency(), QStringLiteral("7.15"));
    ClickAndRetype(form.Length(), QStringLiteral("123.456789"));
    KeyAtFocus(Qt::Key_Return);
    QCOMPARE(form.Length()->text(), QStringLiteral("123.457"));
    QCOMPARE(form.view->m_fLengthFeet, 123.456789f);
    QCOMPARE(form.view->m_fLength, 123.456789f); // the write-back read nothing

    // A frequency keystroke reads the shown length into the member only.
    QTest::mouseClick(form.Frequency(), Qt::LeftButton);
    KeyAtFocus(Qt::Key_End);
    TypeAtFocus(QStringLiteral("0"));
    QCOMPARE(form.view->m_fLength, 123.457f);
    QCOMPARE(form.view->m_fLengthFeet, 123.456789f);

    // A rejected length text: the working length becomes the last accepted one.
    QTest::mouseClick(form.Length(), Qt::LeftButton);
    KeyAtFocus(Qt::Key_End);
    form.boxes.clear();
    TypeAtFocus(QStringLiteral("x"));
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.view->m_fLength, 123.457f);
    QCOMPARE(form.view->m_fLengthFeet, 123.457f);
}

// While the length is rejected, a key in the frequency field shows the message and takes the
// focus to the length field with its text selected; the next key of the keyboard then goes
// there and replaces it.
void FormAuditTest::frequencyKeysWhileLengthRejectedByRealKeys() {
    FormHost form;
    ClickAndRetype(form.Length(), QStringLiteral("x"));
    QCOMPARE(form.boxes.size(), std::size_t{1});

    QTest::mouseClick(form.Frequency(), Qt::LeftButton);
    form.boxes.clear();
    TypeAtFocus(QStringLiteral("7"));
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.boxes[0].text, std::string(kPleaseNumber));
    QCOMPARE(QApplication::focusWidget(), form.Length());
    QCOMPARE(form.Length()->selectedText(), QStringLiteral("x"));
    QCOMPARE(form.view->m_fFrequency, 7.0f);

    TypeAtFocus(QStringLiteral("5"));
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.Frequency()->text(), QStringLiteral("7"));
    QCOMPARE(form.Length()->text(), QStringLiteral("5"));
    QCOMPARE(form.view->m_fLengthFeet, 5.0f);

    // With the length accepted, frequency keys show nothing.
    QTest::mouseClick(form.Frequency(), Qt::LeftButton);
    KeyAtFocus(Qt::Key_End);
    TypeAtFocus(QStringLiteral(".15"));
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.view->m_fFrequency, 7.15f);
}

// Whatever caused the rejection, the focus ends in the length field; after a keystroke the
// whole rejected text is selected.
void FormAuditTest::focusAndSelectionAfterEachKindOfRejection() {
    enum class Cause {
        LengthKey,
        FrequencyKey,
        ResultKey,
        EnterInFrequency,
        ComputeButton,
        FileCompute
    };
    struct Row {
        const char* name;
        Cause cause;
        bool textStays; // no write-back follows the message
    };
    const Row rows[] = {
        {"length_key", Cause::LengthKey, true},
        {"frequency_key", Cause::FrequencyKey, true},
        {"result_key_reads_nothing", Cause::ResultKey, true},
        {"enter_in_frequency", Cause::EnterInFrequency, false},
        {"compute_button", Cause::ComputeButton, false},
        {"file_compute", Cause::FileCompute, false},
    };
    for (const Row& row : rows) {
        FormHost form;
        ClickAndRetype(form.Frequency(), QStringLiteral("7.15"));
        ClickAndRetype(form.Length(), QStringLiteral("135"));
        TypeAtFocus(QStringLiteral("q"));
        form.boxes.clear();
        switch (row.cause) {
        case Cause::LengthKey:
            KeyAtFocus(Qt::Key_End);
            TypeAtFocus(QStringLiteral("r"));
            break;
        case Cause::FrequencyKey:
            QTest::mouseClick(form.Frequency(), Qt::LeftButton);
            KeyAtFocus(Qt::Key_End);
            TypeAtFocus(QStringLiteral("0"));
            break;
        case Cause::ResultKey:
            QTest::mouseClick(form.Result(), Qt::LeftButton);
            TypeAtFocus(QStringLiteral("a"));
            break;
        case Cause::EnterInFrequency:
            QTest::mouseClick(form.Frequency(), Qt::LeftButton);
            KeyAtFocus(Qt::Key_Return);
            break;
        case Cause::ComputeButton:
            QTest::mouseClick(form.Compute(), Qt::LeftButton);
            break;
        case Cause::FileCompute:
            QTest::mouseClick(form.Frequency(), Qt::LeftButton);
            form.view->OnCommand(ID_FILE_COMPUTE, 0);
            break;
        }
        const std::size_t expected = row.cause == Cause::ResultKey ? 0 : 1;
        QVERIFY2(form.boxes.size() == expected, row.name);
        if (expected == 0) {
            continue; // a key in the result field causes no exchange
        }
        QVERIFY2(form.boxes[0].text == kPleaseNumber, row.name);
        QVERIFY2(QApplication::focusWidget() == form.Length(), row.name);
        if (row.textStays) {
            QVERIFY2(form.Length()->selectedText() == form.Length()->text(), row.name);
            QVERIFY2(form.Length()->text().startsWith(QStringLiteral("135")), row.name);
        } else {
            QVERIFY2(form.Length()->text() == QStringLiteral("135."), row.name);
            QVERIFY2(form.Result()->text() == kLadderLine, row.name);
        }
    }
}

// The same with the program's own message box, answered with Enter by a timer: after OK the
// length field has the focus and all its text selected.
void FormAuditTest::focusAndSelectionAfterTheRealMessageBox() {
    FormHost form;
    AfxMessageBoxProc recorder = AfxSetMessageBoxProc({}); // the real box from here on
    int answered = 0;
    QString shownText;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownText = pBox->text();
            ++answered;
            if (QPushButton* pOk = pBox->defaultButton()) {
                pOk->click();
            } else {
                QTest::keyClick(pBox, Qt::Key_Return);
            }
        }
    });
    closer.start();
    ClickAndRetype(form.Length(), QStringLiteral("135"));
    TypeAtFocus(QStringLiteral("x"));
    closer.stop();
    AfxSetMessageBoxProc(recorder);
    QCOMPARE(answered, 1);
    QCOMPARE(shownText, QString::fromLatin1(kPleaseNumber));
    // The main window is active again once the box has gone (the offscreen platform does
    // not hand activation back by itself).
    QCOMPARE(form.Window()->focusWidget(), form.Length());
    if (QApplication::activeWindow() != form.Window()) {
        form.Window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.Window()));
    }
    QCOMPARE(QApplication::focusWidget(), form.Length());
    QCOMPARE(form.Length()->selectedText(), QStringLiteral("135x"));
    // The next key replaces the selected text.
    TypeAtFocus(QStringLiteral("6"));
    QCOMPARE(form.Length()->text(), QStringLiteral("6"));
    QCOMPARE(form.view->m_fLengthFeet, 6.0f);
}

// Compute with a rejected length: the message, then the line from the last accepted length
// and the line type of the last complete inward exchange, which the write-back shows.
void FormAuditTest::computeWithRejectedLengthKeepsTheLastCompleteExchange() {
    FormHost form;
    ClickAndRetype(form.Frequency(), QStringLiteral("7.15"));
    ClickAndRetype(form.Length(), QStringLiteral("135"));
    QTest::mouseClick(form.Twinlead(), Qt::LeftButton);
    // A frequency key: a complete inward exchange reads the twinlead.
    QTest::mouseClick(form.Frequency(), Qt::LeftButton);
    KeyAtFocus(Qt::Key_End);
    TypeAtFocus(QStringLiteral("0"));
    QCOMPARE(form.view->m_nLineType, std::int16_t{1});
    // Then the length is rejected and the ladder line clicked.
    QTest::mouseClick(form.Length(), Qt::LeftButton);
    KeyAtFocus(Qt::Key_End);
    TypeAtFocus(QStringLiteral("x"));
    QTest::mouseClick(form.Ladder(), Qt::LeftButton);
    QVERIFY(form.Ladder()->isChecked());
    form.boxes.clear();
    KeyAtFocus(Qt::Key_Return);
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.Result()->text(), kTwinleadLine);
    QCOMPARE(form.Length()->text(), QStringLiteral("135."));
    QCOMPARE(form.Frequency()->text(), QStringLiteral("7.150"));
    QVERIFY(form.Twinlead()->isChecked());
    QVERIFY(!form.Ladder()->isChecked());
    QCOMPARE(form.view->m_fLengthFeet, 135.0f);
}

// Outward, a text under 64 characters is written only when it differs from the field's;
// one of 64 or more is always written. Writing shows in the caret and the undo history.
void FormAuditTest::outwardRuleForShortAndLongTexts() {
    struct Row {
        const char* name;
        int blanks; // after "7.15"
        bool written;
    };
    const Row rows[] = {
        {"sixty_three_characters_left_alone", 59, false},
        {"sixty_four_characters_written", 60, true},
        {"seventy_characters_written", 66, true},
    };
    for (const Row& row : rows) {
        FormHost form;
        ClickAndRetype(form.Length(), QStringLiteral("135"));
        ClickAndRetype(form.Frequency(), QStringLiteral("7.15") + QString(row.blanks, ' '));
        KeyAtFocus(Qt::Key_Home);
        KeyAtFocus(Qt::Key_Right);
        QVERIFY2(form.Frequency()->isUndoAvailable(), row.name);
        QSignalSpy changes(form.Frequency(), &QLineEdit::textChanged);
        form.view->OnCommand(ID_FILE_COMPUTE, 0);
        QVERIFY2(form.Result()->text() == kLadderLine, row.name);
        QVERIFY2(form.boxes.empty(), row.name);
        QVERIFY2(form.Frequency()->text().size() == 4 + row.blanks, row.name);
        // Qt writes a text by setText, which forgets the undo history and puts the caret
        // at the end.
        QVERIFY2(form.Frequency()->isUndoAvailable() == !row.written, row.name);
        QVERIFY2((form.Frequency()->cursorPosition() == 1) == !row.written, row.name);
    }

    // An equal result line is left alone; one the user changed is written again.
    FormHost form;
    ClickAndRetype(form.Frequency(), QStringLiteral("7.15"));
    ClickAndRetype(form.Length(), QStringLiteral("135"));
    KeyAtFocus(Qt::Key_Return);
    QCOMPARE(form.Result()->text(), kLadderLine);
    QTest::mouseClick(form.Result(), Qt::LeftButton);
    KeyAtFocus(Qt::Key_Home);
    KeyAtFocus(Qt::Key_Right);
    KeyAtFocus(Qt::Key_Return);
    QCOMPARE(form.Result()->cursorPosition(), 1);
    KeyAtFocus(Qt::Key_End);
    TypeAtFocus(QStringLiteral("!"));
    KeyAtFocus(Qt::Key_Return);
    QCOMPARE(form.Result()->text(), kLadderLine);
}

// Inward the group gives -1, then the number of each selected button in turn; outward each
// button is selected exactly when its number is the member's value.
void FormAuditTest::radioGroupNumbering() {
    struct Row {
        const char* name;
        bool ladder;
        bool twinlead;
        std::int16_t read;
    };
    const Row rows[] = {
        {"ladder", true, false, 0},
        {"twinlead", false, true, 1},
        {"both_the_last_wins", true, true, 1},
        {"none", false, false, -1},
    };
    for (const Row& row : rows) {
        FormHost form;
        SetRadios(form, row.ladder, row.twinlead);
        QVERIFY2(form.view->UpdateData(true), row.name);
        QVERIFY2(form.view->m_nLineType == row.read, row.name);
    }

    // With no button selected Compute gives the twinlead line and leaves both clear.
    FormHost form;
    ClickAndRetype(form.Frequency(), QStringLiteral("7.15"));
    ClickAndRetype(form.Length(), QStringLiteral("135"));
    SetRadios(form, false, false);
    KeyAtFocus(Qt::Key_Return);
    QCOMPARE(form.view->m_nLineType, std::int16_t{-1});
    QCOMPARE(form.Result()->text(), kTwinleadLine);
    QVERIFY(!form.Ladder()->isChecked());
    QVERIFY(!form.Twinlead()->isChecked());

    for (const std::int16_t value : {std::int16_t{2}, std::int16_t{-32768}, std::int16_t{0}}) {
        form.view->m_nLineType = value;
        form.view->UpdateData(false);
        QCOMPARE(form.Ladder()->isChecked(), value == 0);
        QVERIFY(!form.Twinlead()->isChecked());
    }
}

// The initial update again writes the members into the controls and runs no handler.
void FormAuditTest::initialUpdateAgainResetsNothing() {
    FormHost form;
    ClickAndRetype(form.Frequency(), QStringLiteral("7.15"));
    ClickAndRetype(form.Length(), QStringLiteral("135.50"));
    QCOMPARE(form.view->m_fLengthFeet, 135.5f);
    QTest::mouseClick(form.Twinlead(), Qt::LeftButton);
    form.view->OnInitialUpdate();
    QCOMPARE(form.Frequency()->text(), QStringLiteral("7.15"));
    QCOMPARE(form.Length()->text(), QStringLiteral("135.5"));
    QCOMPARE(form.view->m_fFrequency, 7.15f);
    QCOMPARE(form.view->m_fLengthFeet, 135.5f);
    // The member still says ladder line: the click was never read.
    QVERIFY(form.Ladder()->isChecked());
    QVERIFY(form.boxes.empty());
}

// Key by key up to and past 63 characters: what lies beyond them is never looked at.
void FormAuditTest::lengthWindowOfSixtyThreeByRealKeys() {
    FormHost form;
    ClickAndRetype(form.Length(), QStringLiteral("1") + QString(62, ' ') + QStringLiteral("xy"));
    QVERIFY(form.boxes.empty());
    QCOMPARE(form.Length()->text().size(), 65);
    QCOMPARE(form.view->m_fLengthFeet, 1.0f);
    // One blank fewer brings the letter inside.
    ClickAndRetype(form.Length(), QStringLiteral("1") + QString(61, ' ') + QStringLiteral("x"));
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.view->m_fLengthFeet, 1.0f);
}

QTEST_MAIN(FormAuditTest)
#include "audit_test.moc"
