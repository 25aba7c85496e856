// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator form with real widgets and real key events: what the user types, what the
// fields read afterwards, which messages appear and where the focus goes. Some cases send each
// key where the keyboard focus is, as a user's keys go, so that a message that moves the focus
// also moves the keys that follow; one answers the program's real message box.

#include <QAccessible>
#include <QButtonGroup>
#include <QGroupBox>
#include <QImage>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <memory>

#include "framework/dlgtemplate.h"
#include "tests/common/worked_examples.h"
#include "tests/form/form_fixture.h"

using pelk::test::FormHost;

namespace {

constexpr const char* kPleaseNumber = "Please enter a number.";
const QString kLadderLine = QStringLiteral("30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9");
const QString kTwinleadLine =
    QStringLiteral("26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0");

// Types a text into a field, key by key: the first key replaces the field's whole text, so
// the field is never empty on the way unless the text is.
void Retype(QLineEdit* pField, const QString& text) {
    pField->setFocus();
    pField->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(pField, Qt::Key_Delete);
    } else {
        QTest::keyClicks(pField, text);
    }
}

// Puts a text into a field as one change, as dropping a text on it does. Typed key by key,
// texts such as "-5" or "1e2" pass through a rejected text ("-", "1e"), whose message takes
// the field's text into a selection that the next key replaces.
void Drop(QLineEdit* pField, const QString& text) {
    pField->setFocus();
    pField->selectAll();
    pField->insert(text);
}

void PressEnter(QWidget* pFocus) {
    pFocus->setFocus();
    QTest::keyClick(pFocus, Qt::Key_Return);
}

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

// The three ways to give Compute.
enum class ComputeBy { EnterKey, ButtonClick, FileCompute };

void GiveCompute(FormHost& form, ComputeBy by) {
    switch (by) {
    case ComputeBy::EnterKey:
        PressEnter(form.Length());
        break;
    case ComputeBy::ButtonClick:
        QTest::mouseClick(form.Compute(), Qt::LeftButton);
        break;
    case ComputeBy::FileCompute:
        form.view->OnCommand(ID_FILE_COMPUTE, 0);
        break;
    }
}

} // namespace

class PelkViewTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithItsInitialValues();
    void lengthTextsAcceptedAndRejected();
    void lengthTextJudgedByFirst63Characters();
    void deletingTheLengthShowsTheMessageAtOnce();
    void keysAfterARejectedTextReplaceIt();
    void lengthTextsAsShownAfterCompute();
    void calculationRowsByEveryComputePath();
    void noLineSelectedComputesTwinlead();
    void everyFrequencyKeystrokeRepeatsTheMessage();
    void frequencyTextsWithoutNumberChangeNothing();
    void inwardExchangeStopsAtTheRejectedLength();
    void calculationKeepsTheTypedLength();
    void focusAndSelectionAfterEachKindOfRejection();
    void focusAndSelectionAfterTheRealMessageBox();
    void computeWithRejectedLengthUsesLastAccepted();
    void computeRefusesInputsWithoutResult();
    void outwardExchangeLeavesEqualTextsAlone();
    void radioGroupNumbering();
    void initialUpdateAgainResetsNothing();
    void resultFieldTextIsOverwritten();
    void radioButtonsSelectThemselvesOnly();
    void tabVisitsTheTabStopsInOrder();
    void escapeDoesNothing();
    void controlsAsTheTemplateStates();
    void groupBoxLineRunsThroughItsTitle();
    void scrollSizesFollowTheForm();
    void scrollBarsWhenSmallerThanTheForm();
    void formFocusReturnsToItsLastControl();
    void registeredAsRunTimeClass();
};

void PelkViewTest::startsWithItsInitialValues() {
    FormHost form;
    QCOMPARE(form.Frequency()->text(), QString());
    QCOMPARE(form.Length()->text(), QStringLiteral("0."));
    QCOMPARE(form.Result()->text(), QString());
    QVERIFY(form.Ladder()->isChecked());
    QVERIFY(!form.Twinlead()->isChecked());
    QVERIFY(form.boxes.empty());

    // The first focus of the form goes to its first tab stop.
    form.view->GetSafeWidget()->setFocus();
    QCOMPARE(QApplication::focusWidget(), form.Compute());

    QCOMPARE(form.view->m_fFrequency, 0.0f);
    QCOMPARE(form.view->m_fLength, 0.0f);
    QCOMPARE(form.view->m_fLengthFeet, 0.0f);
    QCOMPARE(form.view->m_nLineType, std::int16_t{0});
}

void PelkViewTest::lengthTextsAcceptedAndRejected() {
    struct Row {
        const char* name;
        const char* text;
        bool accepted;
        float value; // when accepted
    };
    static const Row rows[] = {
        {"integer", "135", true, 135.0f},
        {"blanks_around", " 135.5 ", true, 135.5f},
        {"plus_sign", "+66", true, 66.0f},
        {"leading_point", ".5", true, 0.5f},
        {"trailing_point", "5.", true, 5.0f},
        {"exponent", "1e2", true, 100.0f},
        {"exponent_upper_signed", "1E+2", true, 100.0f},
        {"exponent_d", "2d1", true, 20.0f},
        {"zero", "0", true, 0.0f},
        {"zero_point_zero", "0.0", true, 0.0f},
        {"zeros", "000", true, 0.0f},
        {"two_zeros", "00", true, 0.0f},
        {"negative", "-5", true, -5.0f},
        {"tab_before", "\t7", true, 7.0f},
        {"empty", "", false, 0},
        {"blanks", "   ", false, 0},
        {"minus", "-", false, 0},
        {"point", ".", false, 0},
        {"plus", "+", false, 0},
        {"minus_zero", "-0", false, 0},
        {"point_zero", ".0", false, 0},
        {"plus_zero", "+0", false, 0},
        {"plus_zero_point_zero", "+0.0", false, 0},
        {"exponent_without_digits", "1e", false, 0},
        {"exponent_sign_without_digits", "1e+", false, 0},
        {"letters_after", "12abc", false, 0},
        {"two_numbers", "1 2", false, 0},
        {"comma", "1,5", false, 0},
        {"underflow", "1e-400", false, 0},
        {"word_after_blank", "135.5 x", false, 0},
        {"beyond_float_range", "1e39", false, 0},
        {"letters", "abc", false, 0},
    };
    for (const Row& row : rows) {
        FormHost form;
        // A length accepted before, which a rejected text must leave in place.
        Retype(form.Length(), QStringLiteral("42"));
        form.boxes.clear();

        // The whole text as one change (as a paste gives it), so the row's text alone is
        // judged, not the texts on the way to it.
        Drop(form.Length(), QString::fromUtf8(row.text));
        QCOMPARE(form.Length()->text(), QString::fromUtf8(row.text));

        if (row.accepted) {
            QVERIFY2(form.boxes.empty(), row.name);
            QVERIFY2(form.view->m_fLength == row.value, row.name);
            QVERIFY2(form.view->m_fLengthFeet == row.value, row.name);
        } else {
            QVERIFY2(form.boxes.size() == 1, row.name);
            QVERIFY2(form.boxes[0].text == kPleaseNumber, row.name);
            QVERIFY2(form.boxes[0].nType == MB_OK, row.name);
            QVERIFY2(form.view->m_fLength == 42.0f, row.name);
            QVERIFY2(form.view->m_fLengthFeet == 42.0f, row.name);
            // Focus in the length field with all its text selected.
            QVERIFY2(QApplication::focusWidget() == form.Length(), row.name);
            QVERIFY2(form.Length()->selectedText() == form.Length()->text(), row.name);
        }
    }
}

void PelkViewTest::lengthTextJudgedByFirst63Characters() {
    FormHost form;
    Retype(form.Length(), QStringLiteral("7"));
    // "7", 62 blanks: 63 characters that pass; what follows is not looked at.
    const QString head = QStringLiteral("7") + QString(62, QLatin1Char(' '));
    form.boxes.clear();
    QTest::keyClicks(form.Length(), QString(62, QLatin1Char(' ')) + QStringLiteral("x"));
    QCOMPARE(form.Length()->text(), head + QStringLiteral("x"));
    QVERIFY(form.boxes.empty());
    QCOMPARE(form.view->m_fLengthFeet, 7.0f);
    QTest::keyClick(form.Length(), Qt::Key_Y);
    QCOMPARE(form.Length()->text().size(), 65);
    QVERIFY(form.boxes.empty());
    QCOMPARE(form.view->m_fLengthFeet, 7.0f);

    // One blank fewer brings the letter into the first 63 characters; the length stays the
    // last accepted one.
    FormHost other;
    Retype(other.Length(), QStringLiteral("7") + QString(61, QLatin1Char(' ')));
    other.boxes.clear();
    QTest::keyClick(other.Length(), Qt::Key_X);
    QCOMPARE(other.boxes.size(), std::size_t{1});
    QCOMPARE(other.boxes[0].text, std::string(kPleaseNumber));
    QCOMPARE(other.view->m_fLengthFeet, 7.0f);
}

void PelkViewTest::deletingTheLengthShowsTheMessageAtOnce() {
    FormHost form;
    Retype(form.Length(), QStringLiteral("5"));
    form.boxes.clear();
    QTest::keyClick(form.Length(), Qt::Key_Backspace);
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.boxes[0].text, std::string(kPleaseNumber));
    QCOMPARE(QApplication::focusWidget(), form.Length());
    QCOMPARE(form.Length()->text(), QString());
    QCOMPARE(form.view->m_fLengthFeet, 5.0f);
}

void PelkViewTest::keysAfterARejectedTextReplaceIt() {
    FormHost form;
    Retype(form.Length(), QStringLiteral("1e2"));
    // "1e" is rejected: its message selects the field's text, and the "2" replaces it.
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.Length()->text(), QStringLiteral("2"));
    QCOMPARE(form.view->m_fLengthFeet, 2.0f);
}

void PelkViewTest::lengthTextsAsShownAfterCompute() {
    struct Row {
        const char* name;
        const char* typed;
        const char* shown;
    };
    static const Row rows[] = {
        {"seven_digits", "1234567", "1.23457e+006"},
        {"six_digits", "123456", "123456"},
        {"small", "0.05", "5.e-002"},
        {"million", "1000000", "1.e+006"},
        {"exponent", "1e2", "100."},
        {"trailing_zero", "135.50", "135.5"},
        {"whole", "66", "66."},
        {"half", "0.5", "0.5"},
        {"negative", "-5", "-5."},
        {"blanks", " 135.5 ", "135.5"},
        {"zero", "0", "0."},
        {"long_fraction", "123.456789", "123.457"},
    };
    for (const Row& row : rows) {
        FormHost form;
        Retype(form.Frequency(), QStringLiteral("7.15"));
        Drop(form.Length(), QString::fromUtf8(row.typed));
        form.boxes.clear();
        PressEnter(form.Length());
        QVERIFY2(form.boxes.empty(), row.name);
        QVERIFY2(form.Length()->text() == QString::fromUtf8(row.shown), row.name);
        QVERIFY2(form.Frequency()->text() == QStringLiteral("7.15"), row.name);
    }
}

void PelkViewTest::calculationRowsByEveryComputePath() {
    static const struct {
        const char* name;
        ComputeBy by;
    } paths[] = {
        {"enter", ComputeBy::EnterKey},
        {"button", ComputeBy::ButtonClick},
        {"file_compute", ComputeBy::FileCompute},
    };
    for (const auto& path : paths) {
        for (const auto& row : pelk::test::kWorkedExamples) {
            if (row.line < 0) {
                continue; // no button selected: noLineSelectedComputesTwinlead
            }
            const QByteArray name = QByteArray(path.name) + "/" + row.name;
            FormHost form;
            Retype(form.Frequency(), QString::fromUtf8(row.frequency));
            Drop(form.Length(), QString::fromUtf8(row.length));
            if (row.line == 1) {
                QTest::mouseClick(form.Twinlead(), Qt::LeftButton);
            }
            form.boxes.clear();
            GiveCompute(form, path.by);
            QVERIFY2(form.boxes.empty(), name.constData());
            QVERIFY2(form.Result()->text() == QString::fromUtf8(row.resultLine), name.constData());
            QVERIFY2(form.view->m_strImaxPoints == row.resultLine, name.constData());
            QVERIFY2(form.view->m_nImaxIndex == 8, name.constData());
        }
    }
}

void PelkViewTest::noLineSelectedComputesTwinlead() {
    FormHost form;
    Retype(form.Frequency(), QStringLiteral("7.15"));
    Retype(form.Length(), QStringLiteral("135"));
    form.view->m_nLineType = -1;
    form.view->UpdateData(false); // both buttons cleared
    QVERIFY(!form.Ladder()->isChecked());
    QVERIFY(!form.Twinlead()->isChecked());
    PressEnter(form.Length());
    QCOMPARE(form.view->m_nLineType, std::int16_t{-1});
    QCOMPARE(form.Result()->text(),
             QStringLiteral("26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0"));
    QVERIFY(!form.Ladder()->isChecked());
    QVERIFY(!form.Twinlead()->isChecked());
}

void PelkViewTest::everyFrequencyKeystrokeRepeatsTheMessage() {
    FormHost form;
    Retype(form.Length(), QStringLiteral("135x"));
    QCOMPARE(form.boxes.size(), std::size_t{1}); // the "x"
    const QString typed = QStringLiteral("7.15");
    for (int i = 0; i < typed.size(); ++i) {
        form.boxes.clear();
        // The message took the focus to the length field; the user clicks back each time.
        form.Frequency()->setFocus();
        form.Frequency()->end(false);
        QTest::keyClick(form.Frequency(), typed.at(i).toLatin1());
        QCOMPARE(form.boxes.size(), std::size_t{1});
        QCOMPARE(form.boxes[0].text, std::string(kPleaseNumber));
        QCOMPARE(QApplication::focusWidget(), form.Length());
        QCOMPARE(form.Length()->selectedText(), QStringLiteral("135x"));
    }
    // The frequency was read before the length, so the working frequency follows it.
    QCOMPARE(form.Frequency()->text(), typed);
    QCOMPARE(form.view->m_fFrequency, 7.15f);
    QCOMPARE(form.view->m_fLengthFeet, 135.0f);

    // The next key of the keyboard goes where the message took the focus and replaces the
    // selected length.
    TypeAtFocus(QStringLiteral("5"));
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.Frequency()->text(), typed);
    QCOMPARE(form.Length()->text(), QStringLiteral("5"));
    QCOMPARE(form.view->m_fLengthFeet, 5.0f);

    // With the length accepted, frequency keys show nothing.
    QTest::mouseClick(form.Frequency(), Qt::LeftButton);
    KeyAtFocus(Qt::Key_End);
    TypeAtFocus(QStringLiteral("3"));
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.view->m_fFrequency, 7.153f);
}

void PelkViewTest::frequencyTextsWithoutNumberChangeNothing() {
    FormHost form;
    Retype(form.Frequency(), QStringLiteral("7.15"));
    QCOMPARE(form.view->m_fFrequency, 7.15f);
    Retype(form.Frequency(), QStringLiteral("abc"));
    QCOMPARE(form.view->m_fFrequency, 7.15f);
    form.Frequency()->selectAll();
    QTest::keyClick(form.Frequency(), Qt::Key_Delete);
    QCOMPARE(form.Frequency()->text(), QString());
    QCOMPARE(form.view->m_fFrequency, 7.15f);
    QVERIFY(form.boxes.empty());
}

// Frequency, length, result, radio group: a rejected length leaves the last two unread and
// makes UpdateData return false; the frequency was read.
void PelkViewTest::inwardExchangeStopsAtTheRejectedLength() {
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

// Compute writes the length back shortened; the working length stays as typed until the
// field changes or a rejected text copies the last accepted length, which after the
// write-back is the shown text, not the length first typed.
void PelkViewTest::calculationKeepsTheTypedLength() {
    FormHost form;
    Retype(form.Frequency(), QStringLiteral("7.15"));
    Retype(form.Length(), QStringLiteral("123.456789"));
    PressEnter(form.Length());
    const QString first = form.Result()->text();
    QCOMPARE(form.Length()->text(), QStringLiteral("123.457"));
    QCOMPARE(form.view->m_fLengthFeet, 123.456789f);
    QCOMPARE(form.view->m_fLength, 123.456789f); // the write-back read nothing

    // A frequency keystroke reads the shown length into the member only.
    QTest::mouseClick(form.Frequency(), Qt::LeftButton);
    KeyAtFocus(Qt::Key_End);
    TypeAtFocus(QStringLiteral("0"));
    QCOMPARE(form.view->m_fLength, 123.457f);
    QCOMPARE(form.view->m_fLengthFeet, 123.456789f);

    // So does the next Compute; the working length stays as typed, so it gives the same
    // line.
    PressEnter(form.Frequency());
    QCOMPARE(form.view->m_fLength, 123.457f);
    QCOMPARE(form.view->m_fLengthFeet, 123.456789f);
    QCOMPARE(form.Result()->text(), first);

    // A rejected length text: the working length becomes the last accepted one.
    QTest::mouseClick(form.Length(), Qt::LeftButton);
    KeyAtFocus(Qt::Key_End);
    form.boxes.clear();
    TypeAtFocus(QStringLiteral("x"));
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.view->m_fLength, 123.457f);
    QCOMPARE(form.view->m_fLengthFeet, 123.457f);

    // A change of the field takes the shown length into use.
    form.Length()->setFocus();
    form.Length()->end(false);
    QTest::keyClick(form.Length(), Qt::Key_Backspace);
    QCOMPARE(form.Length()->text(), QStringLiteral("123.457"));
    QTest::keyClick(form.Length(), Qt::Key_Backspace);
    QCOMPARE(form.view->m_fLengthFeet, 123.45f);
}

// Whatever caused the rejection, the focus ends in the length field; after a keystroke the
// whole rejected text is selected.
void PelkViewTest::focusAndSelectionAfterEachKindOfRejection() {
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
void PelkViewTest::focusAndSelectionAfterTheRealMessageBox() {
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
void PelkViewTest::computeWithRejectedLengthUsesLastAccepted() {
    FormHost form;
    Retype(form.Frequency(), QStringLiteral("7.15"));
    Retype(form.Length(), QStringLiteral("135"));
    QTest::keyClick(form.Length(), Qt::Key_X);
    QCOMPARE(form.boxes.size(), std::size_t{1});
    // The other line, chosen while the length is rejected, is never read.
    QTest::mouseClick(form.Twinlead(), Qt::LeftButton);
    QVERIFY(form.Twinlead()->isChecked());

    form.boxes.clear();
    QTest::mouseClick(form.Compute(), Qt::LeftButton);
    QCOMPARE(form.boxes.size(), std::size_t{1});
    QCOMPARE(form.boxes[0].text, std::string(kPleaseNumber));
    QCOMPARE(form.Result()->text(),
             QStringLiteral("30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9"));
    QCOMPARE(form.Length()->text(), QStringLiteral("135."));
    QVERIFY(form.Ladder()->isChecked());
    QVERIFY(!form.Twinlead()->isChecked());

    // The other way round: the twinlead read by a complete exchange (a frequency key) before
    // the length is rejected stays, though the ladder line is clicked after.
    FormHost other;
    ClickAndRetype(other.Frequency(), QStringLiteral("7.15"));
    ClickAndRetype(other.Length(), QStringLiteral("135"));
    QTest::mouseClick(other.Twinlead(), Qt::LeftButton);
    QTest::mouseClick(other.Frequency(), Qt::LeftButton);
    KeyAtFocus(Qt::Key_End);
    TypeAtFocus(QStringLiteral("0"));
    QCOMPARE(other.view->m_nLineType, std::int16_t{1});
    QTest::mouseClick(other.Length(), Qt::LeftButton);
    KeyAtFocus(Qt::Key_End);
    TypeAtFocus(QStringLiteral("x"));
    QTest::mouseClick(other.Ladder(), Qt::LeftButton);
    QVERIFY(other.Ladder()->isChecked());
    other.boxes.clear();
    KeyAtFocus(Qt::Key_Return);
    QCOMPARE(other.boxes.size(), std::size_t{1});
    QCOMPARE(other.Result()->text(), kTwinleadLine);
    QCOMPARE(other.Length()->text(), QStringLiteral("135."));
    QCOMPARE(other.Frequency()->text(), QStringLiteral("7.150"));
    QVERIFY(other.Twinlead()->isChecked());
    QVERIFY(!other.Ladder()->isChecked());
    QCOMPARE(other.view->m_fLengthFeet, 135.0f);
}

void PelkViewTest::computeRefusesInputsWithoutResult() {
    struct Row {
        const char* name;
        const char* frequency; // nullptr: never typed
        const char* length;
        const char* message;
    };
    static const Row rows[] = {
        {"never_entered", nullptr, "135", "Please enter a frequency."},
        {"zero", "0", "135", "Please enter a frequency."},
        {"tiny_scans_to_zero", "1e-50", "135", "Please enter a frequency."},
        {"infinite_frequency", "1e39", "135", "The frequency or length is out of range."},
        {"too_many_wavelengths", "7.15", "3e9", "The frequency or length is out of range."},
        {"quotient_beyond_range", "1e-40", "135", "The frequency or length is out of range."},
    };
    for (const Row& row : rows) {
        FormHost form;
        if (row.frequency != nullptr) {
            // An earlier result, which must not stand beside the refused inputs.
            Retype(form.Frequency(), QStringLiteral("7.15"));
            Retype(form.Length(), QStringLiteral("135"));
            PressEnter(form.Length());
            QVERIFY2(!form.Result()->text().isEmpty(), row.name);
            Retype(form.Frequency(), QString::fromUtf8(row.frequency));
        } else {
            Retype(form.Result(), QStringLiteral("old"));
        }
        Drop(form.Length(), QString::fromUtf8(row.length));
        form.boxes.clear();
        PressEnter(form.Length());
        QVERIFY2(form.boxes.size() == 1, row.name);
        QVERIFY2(form.boxes[0].text == row.message, row.name);
        QVERIFY2(form.boxes[0].nType == MB_OK, row.name);
        QVERIFY2(form.Result()->text().isEmpty(), row.name);
        QVERIFY2(form.view->m_strImaxPoints.empty(), row.name);
    }
}

void PelkViewTest::outwardExchangeLeavesEqualTextsAlone() {
    FormHost form;
    QSignalSpy lengthChanges(form.Length(), &QLineEdit::textChanged);
    Retype(form.Frequency(), QStringLiteral("7.15"));
    Retype(form.Length(), QStringLiteral("135.5"));
    lengthChanges.clear();
    // A caret inside the unchanged frequency text stays where it is.
    form.Frequency()->setFocus();
    form.Frequency()->setCursorPosition(2);
    QTest::keyClick(form.Frequency(), Qt::Key_Return);
    QCOMPARE(form.Frequency()->cursorPosition(), 2);
    QCOMPARE(lengthChanges.count(), 0); // "135.5" written back is the text it had

    // From 64 characters on, the text is always written (the caret moves to its end).
    const QString longText = QStringLiteral("7.15") + QString(60, QLatin1Char(' '));
    form.Frequency()->setText(longText);
    form.Frequency()->setCursorPosition(2);
    QTest::keyClick(form.Frequency(), Qt::Key_Return);
    QCOMPARE(form.Frequency()->text(), longText);
    QCOMPARE(form.Frequency()->cursorPosition(), longText.size());

    // The written-back texts reach no change handler: the working length stays as typed.
    Drop(form.Length(), QStringLiteral("1e2"));
    const float before = form.view->m_fLengthFeet;
    QTest::keyClick(form.Length(), Qt::Key_Return);
    QCOMPARE(form.Length()->text(), QStringLiteral("100."));
    QCOMPARE(form.view->m_fLengthFeet, before);
    QVERIFY(form.boxes.empty());

    // Under 64 characters a text is written only when it differs from the field's; one of
    // 64 or more always. Writing shows in the caret and the undo history.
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
        FormHost host;
        ClickAndRetype(host.Length(), QStringLiteral("135"));
        ClickAndRetype(host.Frequency(), QStringLiteral("7.15") + QString(row.blanks, ' '));
        KeyAtFocus(Qt::Key_Home);
        KeyAtFocus(Qt::Key_Right);
        QVERIFY2(host.Frequency()->isUndoAvailable(), row.name);
        QSignalSpy changes(host.Frequency(), &QLineEdit::textChanged);
        host.view->OnCommand(ID_FILE_COMPUTE, 0);
        QVERIFY2(host.Result()->text() == kLadderLine, row.name);
        QVERIFY2(host.boxes.empty(), row.name);
        QVERIFY2(host.Frequency()->text().size() == 4 + row.blanks, row.name);
        // Qt writes a text by setText, which forgets the undo history and puts the caret
        // at the end.
        QVERIFY2(host.Frequency()->isUndoAvailable() == !row.written, row.name);
        QVERIFY2((host.Frequency()->cursorPosition() == 1) == !row.written, row.name);
    }

    // An equal result line is left alone; one the user changed is written again.
    FormHost other;
    ClickAndRetype(other.Frequency(), QStringLiteral("7.15"));
    ClickAndRetype(other.Length(), QStringLiteral("135"));
    KeyAtFocus(Qt::Key_Return);
    QCOMPARE(other.Result()->text(), kLadderLine);
    QTest::mouseClick(other.Result(), Qt::LeftButton);
    KeyAtFocus(Qt::Key_Home);
    KeyAtFocus(Qt::Key_Right);
    KeyAtFocus(Qt::Key_Return);
    QCOMPARE(other.Result()->cursorPosition(), 1);
    KeyAtFocus(Qt::Key_End);
    TypeAtFocus(QStringLiteral("!"));
    KeyAtFocus(Qt::Key_Return);
    QCOMPARE(other.Result()->text(), kLadderLine);
}

// Inward the group gives -1, then the number of each selected button in turn; outward each
// button is selected exactly when its number is the member's value.
void PelkViewTest::radioGroupNumbering() {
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
void PelkViewTest::initialUpdateAgainResetsNothing() {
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

void PelkViewTest::resultFieldTextIsOverwritten() {
    FormHost form;
    Retype(form.Frequency(), QStringLiteral("7.15"));
    Retype(form.Length(), QStringLiteral("135"));
    Retype(form.Result(), QStringLiteral("my notes"));
    QCOMPARE(form.view->m_strImaxPoints, std::string()); // no handler reads the result field
    PressEnter(form.Result());
    QCOMPARE(form.Result()->text(),
             QStringLiteral("30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9"));
}

void PelkViewTest::radioButtonsSelectThemselvesOnly() {
    FormHost form;
    QTest::mouseClick(form.Twinlead(), Qt::LeftButton);
    QVERIFY(form.Twinlead()->isChecked());
    QVERIFY(!form.Ladder()->isChecked());
    QCOMPARE(form.view->m_nLineType, std::int16_t{0}); // a click changes no member
    QTest::mouseClick(form.Twinlead(), Qt::LeftButton);
    QVERIFY(form.Twinlead()->isChecked());
    QTest::mouseClick(form.Ladder(), Qt::LeftButton);
    QVERIFY(form.Ladder()->isChecked());
    QVERIFY(!form.Twinlead()->isChecked());
    QTest::mouseClick(form.Twinlead(), Qt::LeftButton);
    // The next inward exchange picks the selection up.
    Retype(form.Frequency(), QStringLiteral("7"));
    QCOMPARE(form.view->m_nLineType, std::int16_t{1});
    QVERIFY(form.boxes.empty());
    // Screen readers see radio buttons, also after an exchange has cleared both.
    form.view->m_nLineType = -1;
    form.view->UpdateData(false);
    QVERIFY(!form.Ladder()->isChecked() && !form.Twinlead()->isChecked());
    for (QWidget* pRadio :
         {static_cast<QWidget*>(form.Ladder()), static_cast<QWidget*>(form.Twinlead())}) {
        QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pRadio);
        QVERIFY(pAccessible != nullptr);
        QCOMPARE(pAccessible->role(), QAccessible::RadioButton);
    }
    QTest::mouseClick(form.Ladder(), Qt::LeftButton);
    QVERIFY(form.Ladder()->isChecked() && !form.Twinlead()->isChecked());
}

void PelkViewTest::tabVisitsTheTabStopsInOrder() {
    FormHost form;
    form.view->GetSafeWidget()->setFocus();
    QCOMPARE(QApplication::focusWidget(), form.Compute());
    Retype(form.Length(), QStringLiteral("135"));
    form.Compute()->setFocus();

    QWidget* const forward[] = {form.Frequency(), form.Length(), form.Result(), form.Compute()};
    for (QWidget* pExpected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pExpected);
    }
    // Tab into a field selects all its text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Length());
    QCOMPARE(form.Length()->selectedText(), QStringLiteral("135"));

    form.Compute()->setFocus();
    QWidget* const backward[] = {form.Result(), form.Length(), form.Frequency(), form.Compute()};
    for (QWidget* pExpected : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), pExpected);
    }
    // From a radio button (reached by the mouse), Tab goes on to the next tab stop.
    QTest::mouseClick(form.Twinlead(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form.Twinlead());
    QTest::keyClick(form.Twinlead(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Result());
    QVERIFY(form.boxes.empty());
}

void PelkViewTest::escapeDoesNothing() {
    FormHost form;
    Retype(form.Frequency(), QStringLiteral("7.15"));
    Retype(form.Length(), QStringLiteral("135"));
    form.Length()->setCursorPosition(1);
    QTest::keyClick(form.Length(), Qt::Key_Escape);
    QCOMPARE(form.Length()->text(), QStringLiteral("135"));
    QCOMPARE(form.Length()->cursorPosition(), 1);
    QCOMPARE(QApplication::focusWidget(), form.Length());
    QCOMPARE(form.Result()->text(), QString());
    QVERIFY(form.boxes.empty());
    QVERIFY(form.Window()->isVisible());
}

void PelkViewTest::controlsAsTheTemplateStates() {
    struct Row {
        const char* kind;
        unsigned id;
        const char* text;
        int x, y, cx, cy;
        const char* accessibleName;
        bool tabStop;
    };
    // In creation order.
    static const Row rows[] = {
        {"QPushButton", IDOK, "Compute", 209, 5, 50, 35, "Compute", true},
        {"QLabel", 0xFFFF, "Frequency ( MHz )", 4, 4, 64, 8, "Frequency ( MHz )", false},
        {"QLineEdit", IDC_FREQUENCY, "", 78, 2, 29, 13, "Frequency ( MHz )", true},
        {"QLineEdit", IDC_LENGTH, "0.", 78, 23, 29, 13, "Dipole Length ( feet )", true},
        {"QLabel", 0xFFFF, "Dipole Length ( feet )", 3, 26, 71, 8, "Dipole Length ( feet )", false},
        {"QGroupBox", 0xFFFF, "Xmission Line", 113, 0, 87, 40, "Xmission Line", false},
        {"QRadioButton", IDC_LADDER_LINE, "450 ohm Ladder Line", 115, 11, 78, 10,
         "450 ohm Ladder Line", false},
        {"QRadioButton", IDC_TWINLEAD, "300 ohm Twinlead", 115, 25, 73, 10, "300 ohm Twinlead",
         false},
        {"QLabel", 0xFFFF, "Imax points (Current Loops) at (Ft.):", 3, 53, 124, 8,
         "Imax points (Current Loops) at (Ft.):", false},
        {"QLineEdit", IDC_IMAX_POINTS, "", 3, 71, 200, 13,
         "Imax points (Current Loops) at (Ft.):", true},
    };
    FormHost form;
    QWidget* pForm = form.view->GetFormWidget();
    const std::vector<QWidget*> controls = afx::AfxGetDialogControls(pForm);
    QCOMPARE(controls.size(), std::size(rows));
    const afx::DialogBaseUnits units = afx::AfxGetDialogBaseUnits(pForm->font());
    QVERIFY(units.cx > 0 && units.cy > 0);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Row& row = rows[i];
        QWidget* pControl = controls[i];
        QVERIFY2(pControl->inherits(row.kind), row.text);
        QVERIFY2(AfxGetDlgCtrlID(pControl) == row.id, row.text);
        QVERIFY2(QString::fromStdString(AfxGetWidgetText(pControl)) == QString::fromUtf8(row.text),
                 row.text);
        const QRect place = afx::AfxMapDialogRect(units, row.x, row.y, row.cx, row.cy);
        // The place inside the form, also for a control that lies in the group box.
        const QRect shown(pControl->mapTo(pForm, QPoint()), pControl->size());
        if (pControl->inherits("QRadioButton")) {
            // Radio buttons may grow to the right so that Qt's wider indicator cuts no text.
            QVERIFY2(shown.topLeft() == place.topLeft(), row.text);
            QVERIFY2(shown.height() == place.height(), row.text);
            QVERIFY2(shown.width() >= place.width(), row.text);
            // They lie in the "Xmission Line" box, and are its children, so that screen
            // readers find them in the group.
            QVERIFY2(pControl->parentWidget() == controls[5], row.text);
            // Its text ends inside the box, which clips what lies beyond its edge.
            QStyleOptionButton option;
            option.initFrom(pControl);
            option.text = QString::fromUtf8(row.text);
            const QRect contents = pControl->style()->subElementRect(QStyle::SE_RadioButtonContents,
                                                                     &option, pControl);
            const int nTextEnd = pControl->x() + contents.left() +
                                 pControl->fontMetrics().horizontalAdvance(option.text);
            QVERIFY2(nTextEnd <= controls[5]->width(), row.text);
        } else {
            QVERIFY2(pControl->parentWidget() == pForm, row.text);
            QVERIFY2(shown == place, row.text);
        }
        // Every text is shown whole.
        if (pControl->inherits("QLabel") || pControl->inherits("QRadioButton")) {
            QVERIFY2(pControl->sizeHint().width() <= pControl->width(), row.text);
        } else if (pControl->inherits("QPushButton")) {
            const int textWidth = pControl->fontMetrics().horizontalAdvance(QString(row.text));
            QVERIFY2(textWidth < pControl->width(), row.text);
        }
        QVERIFY2(pControl->accessibleName() == QString::fromUtf8(row.accessibleName), row.text);
        QVERIFY2(pControl->isVisible(), row.text);
        QVERIFY2(row.tabStop ? pControl->focusPolicy() == Qt::StrongFocus
                             : (pControl->focusPolicy() & Qt::TabFocus) == 0,
                 row.text);
        QVERIFY2(((afx::AfxGetControlStyle(pControl) & afx::WS_TABSTOP) != 0) == row.tabStop,
                 row.text);
    }
    QVERIFY(form.Compute()->isDefault());
    // Groups: the radio group is exactly the two buttons.
    QVERIFY(afx::AfxIsGroupStart(controls[6]));
    QVERIFY(!afx::AfxIsGroupStart(controls[7]));
    QVERIFY(afx::AfxIsGroupStart(controls[8]));
    QVERIFY(!afx::AfxIsGroupStart(controls[5]));
    // The form keeps the system's window colours, not the dialog grey.
    QCOMPARE(pForm->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Base));
}

// The "Xmission Line" frame as drawn: its top line runs through the middle of the title and
// above the first radio button, never through the button's indicator.
void PelkViewTest::groupBoxLineRunsThroughItsTitle() {
    FormHost form;
    QWidget* pForm = form.view->GetFormWidget();
    auto* pGroup = pForm->findChild<QGroupBox*>();
    QVERIFY(pGroup != nullptr);
    const QImage picture = pForm->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), pForm->size()); // one pixel for one pixel on this platform
    const QRgb background = picture.pixel(pGroup->geometry().right() + 2, 1);
    // A column near the box's right edge, clear of the title: the first pixel from the top
    // that is not the background is the top line.
    const int x = pGroup->geometry().right() - 3;
    int nLine = -1;
    for (int y = pGroup->geometry().top(); y <= pGroup->geometry().bottom(); ++y) {
        if (picture.pixel(x, y) != background) {
            nLine = y;
            break;
        }
    }
    QVERIFY(nLine >= 0);
    const int nTitleHeight = QFontMetrics(pGroup->font()).height();
    const int nTitleMiddle = pGroup->geometry().top() + nTitleHeight / 2;
    QVERIFY2(std::abs(nLine - nTitleMiddle) <= 1,
             qPrintable(
                 QStringLiteral("line at %1, title's middle at %2").arg(nLine).arg(nTitleMiddle)));
    QVERIFY(nLine < form.Ladder()->mapTo(pForm, QPoint()).y());
}

void PelkViewTest::scrollSizesFollowTheForm() {
    FormHost form;
    QWidget* pForm = form.view->GetFormWidget();
    const afx::DialogBaseUnits units = afx::AfxGetDialogBaseUnits(pForm->font());
    const QRect expected = afx::AfxMapDialogRect(units, 0, 0, 292, 115);
    const AfxSize total = form.view->GetTotalSize();
    QCOMPARE(total.cx, expected.width());
    QCOMPARE(total.cy, expected.height());
    QCOMPARE(pForm->size(), expected.size());
    QCOMPARE(form.view->GetPageSize(), (AfxSize{total.cx / 10, total.cy / 10}));
    QCOMPARE(form.view->GetLineSize(), (AfxSize{total.cx / 100, total.cy / 100}));

    // Larger than the form: no bars, the controls stay at their places.
    QVERIFY(!form.ScrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!form.ScrollArea()->verticalScrollBar()->isVisible());
    QCOMPARE(pForm->pos(), QPoint(0, 0));
}

void PelkViewTest::scrollBarsWhenSmallerThanTheForm() {
    FormHost form;
    const AfxSize total = form.view->GetTotalSize();
    const AfxSize page = form.view->GetPageSize();
    const AfxSize line = form.view->GetLineSize();
    form.Window()->resize(total.cx / 2, total.cy + 100);
    QApplication::processEvents();
    QScrollBar* pBar = form.ScrollArea()->horizontalScrollBar();
    QVERIFY(pBar->isVisible());
    QVERIFY(!form.ScrollArea()->verticalScrollBar()->isVisible());
    QCOMPARE(pBar->maximum(), total.cx - form.ScrollArea()->viewport()->width());

    // A click on the right arrow scrolls one line, a click in the shaft one page.
    QStyleOptionSlider option;
    option.initFrom(pBar);
    option.orientation = pBar->orientation();
    option.minimum = pBar->minimum();
    option.maximum = pBar->maximum();
    option.sliderPosition = pBar->sliderPosition();
    option.sliderValue = pBar->value();
    option.singleStep = pBar->singleStep();
    option.pageStep = pBar->pageStep();
    option.upsideDown = pBar->invertedAppearance();
    option.subControls = QStyle::SC_All;
    const QRect addLine = pBar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                        QStyle::SC_ScrollBarAddLine, pBar);
    const QPoint controlBefore = form.Compute()->mapTo(form.ScrollArea()->viewport(), QPoint());
    QTest::mouseClick(pBar, Qt::LeftButton, {}, addLine.center());
    QCOMPARE(pBar->value(), line.cx);
    QCOMPARE(form.Compute()->mapTo(form.ScrollArea()->viewport(), QPoint()),
             controlBefore - QPoint(line.cx, 0));

    option.sliderPosition = pBar->sliderPosition();
    option.sliderValue = pBar->value();
    const QRect addPage = pBar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                        QStyle::SC_ScrollBarAddPage, pBar);
    QTest::mouseClick(pBar, Qt::LeftButton, {}, addPage.center());
    QCOMPARE(pBar->value(), line.cx + page.cx);

    // Dragging the bar's box scrolls the form along while the box moves.
    pBar->setValue(0);
    option.sliderPosition = 0;
    option.sliderValue = 0;
    const QRect box = pBar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                    QStyle::SC_ScrollBarSlider, pBar);
    QTest::mousePress(pBar, Qt::LeftButton, {}, box.center());
    QTest::mouseMove(pBar, box.center() + QPoint(box.width() / 2, 0));
    const int dragged = pBar->value();
    QVERIFY(dragged > 0);
    QCOMPARE(form.view->GetFormWidget()->pos(), QPoint(-dragged, 0));
    QTest::mouseRelease(pBar, Qt::LeftButton, {}, box.center() + QPoint(box.width() / 2, 0));
    QCOMPARE(form.view->GetScrollPosition(), (AfxSize{dragged, 0}));

    // Growing the window to just the form's size (and the thin border) takes the bar away
    // and puts the form back in place.
    const int border = form.ScrollArea()->frameWidth() * 2;
    form.Window()->resize(total.cx + border, total.cy + border);
    QApplication::processEvents();
    QVERIFY(!pBar->isVisible());
    QVERIFY(!form.ScrollArea()->verticalScrollBar()->isVisible());
    QCOMPARE(form.view->GetFormWidget()->pos(), QPoint(0, 0));
}

void PelkViewTest::formFocusReturnsToItsLastControl() {
    FormHost form;
    form.Length()->setFocus();
    QCOMPARE(QApplication::focusWidget(), form.Length());
    // Somewhere else, then back to the view: the length field gets the focus again.
    auto other = std::make_unique<QLineEdit>(form.Window());
    other->show();
    other->setFocus();
    QCOMPARE(QApplication::focusWidget(), other.get());
    form.view->GetSafeWidget()->setFocus();
    QCOMPARE(QApplication::focusWidget(), form.Length());
}

void PelkViewTest::registeredAsRunTimeClass() {
    const CRuntimeClass* pClass = CRuntimeClass::FromName("CPelkView");
    QVERIFY(pClass != nullptr);
    QCOMPARE(pClass, RUNTIME_CLASS(CPelkView));
    // The base chain, as the template's class names it.
    QStringList chain;
    for (const CRuntimeClass* p = pClass; p != nullptr; p = p->GetBaseClass()) {
        chain << QString::fromLatin1(p->m_lpszClassName);
    }
    QCOMPARE(chain,
             (QStringList{"CPelkView", "CFormView", "CScrollView", "CView", "CWnd", "CCmdTarget"}));
    // Made by class, as the document template makes it.
    std::unique_ptr<CCmdTarget> pObject(pClass->CreateObject());
    auto* pView = dynamic_cast<CPelkView*>(pObject.get());
    QVERIFY(pView != nullptr);
    QCOMPARE(pView->GetTemplateId(), IDD_PELK_FORM);
    QCOMPARE(pView->m_fLength, 0.0f);
    QCOMPARE(pView->m_nLineType, std::int16_t{0});
}

QTEST_MAIN(PelkViewTest)
#include "pelkview_test.moc"
