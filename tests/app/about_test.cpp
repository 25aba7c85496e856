// SPDX-License-Identifier: GPL-3.0-or-later
// The About box in the running program: opened from Help > About Pelk... and acted on as soon
// as it is open. Its texts and controls, its place next to the main window, its colours (read
// back from the pixels it paints), every way of closing it and its result, the main window
// taking no input while it is open, F1, and a missing template.

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

#include "app/aboutdlg.h"
#include "framework/dlgtemplate.h"
#include "res/tables.h"
#include "tests/app/app_fixture.h"

using namespace pelk::test;

namespace {

QColor Grey() {
    return {192, 192, 192};
}

// Runs act on the About box as soon as it is open, once. Should the box still be open long
// after act (a failed case), it is ended with result 0, so that no test ever waits on it. The
// watch ends with its scope.
class AboutWatch {
public:
    explicit AboutWatch(std::function<void(QDialog*)> act) : m_act(std::move(act)) {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Tick(); });
        m_timer.start(10);
    }

    bool Acted() const { return m_bActed; }

private:
    void Tick() {
        auto* pBox = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool bOpen = pBox != nullptr && pBox->isVisible();
        if (!m_bActed && bOpen) {
            m_bActed = true;
            m_nTries = 0;
            m_act(pBox);
        } else if (++m_nTries > 500) {
            if (bOpen) {
                pBox->done(0);
            }
            m_timer.stop();
        }
    }

    std::function<void(QDialog*)> m_act;
    QTimer m_timer;
    bool m_bActed = false;
    int m_nTries = 0;
};

// Help > About Pelk... The menu carries out its command once the current event is done, so
// the box's modal run happens inside the events processed here; they return when it closes.
void ChooseAbout() {
    MenuItem(QStringLiteral("&Help"), QStringLiteral("&About Pelk..."))->trigger();
    QCoreApplication::processEvents();
}

// The box's controls in creation order.
std::vector<QWidget*> Controls(const QDialog* pBox) {
    return afx::AfxGetDialogControls(pBox);
}
QPushButton* OkButton(const QDialog* pBox) {
    for (QWidget* pControl : Controls(pBox)) {
        if (AfxGetDlgCtrlID(pControl) == IDOK) {
            return qobject_cast<QPushButton*>(pControl);
        }
    }
    return nullptr;
}

// Where the box's top left belongs: 34, 22 dialog units of its font from the top left of the
// main window's client area, which begins below the menu bar, where the form begins.
QPoint ExpectedPlace() {
    const afx::DialogBaseUnits units =
        afx::AfxGetDialogBaseUnits(afx::AfxTemplateFont(pelk::res::kAboutTemplate));
    const QPoint origin = MainWindow()->centralWidget()->mapToGlobal(QPoint(0, 0));
    return origin + afx::AfxMapDialogRect(units, 34, 22, 0, 0).topLeft();
}

// What a case leaves of the form and the main window, to hold against what it found.
struct FormState {
    QString frequency, length, result, title;
    bool bLadder = false, bTwinlead = false;
    QWidget* pFocus = nullptr;
    int nCaret = 0;
    QString selected;
    friend bool operator==(const FormState&, const FormState&) = default;
};
FormState ReadForm() {
    return {Control<QLineEdit>(IDC_FREQUENCY)->text(),
            Control<QLineEdit>(IDC_LENGTH)->text(),
            Control<QLineEdit>(IDC_IMAX_POINTS)->text(),
            MainWindow()->windowTitle(),
            Control<QRadioButton>(IDC_LADDER_LINE)->isChecked(),
            Control<QRadioButton>(IDC_TWINLEAD)->isChecked(),
            MainWindow()->focusWidget(),
            Control<QLineEdit>(IDC_LENGTH)->cursorPosition(),
            Control<QLineEdit>(IDC_LENGTH)->selectedText()};
}

// A frequency and a length typed, the result computed, twinlead chosen after it, and the
// focus left in the length field with the caret in the middle.
void FillForm() {
    QLineEdit* pFrequency = Control<QLineEdit>(IDC_FREQUENCY);
    QLineEdit* pLength = Control<QLineEdit>(IDC_LENGTH);
    pFrequency->setFocus();
    QTest::keyClicks(pFrequency, QStringLiteral("7.15"));
    pLength->setFocus();
    pLength->selectAll();
    QTest::keyClicks(pLength, QStringLiteral("135"));
    QTest::keyClick(pLength, Qt::Key_Return);
    QTest::mouseClick(Control<QRadioButton>(IDC_TWINLEAD), Qt::LeftButton);
    pLength->setFocus();
    pLength->setCursorPosition(1);
}

// A point of a form control, in the main window's own coordinates, for input that comes
// through the window as the window system delivers it.
QPoint InMainWindow(const QWidget* pControl) {
    return pControl->mapTo(MainWindow(), pControl->rect().center());
}

} // namespace

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheTemplatesTexts();
    void opensAtTheSamePlaceNextToTheMainWindow();
    void staysOnTheScreen();
    void paintsInTheDialogColours();
    void everyWayOfClosing();
    void mainWindowTakesNoInputWhileOpen();
    void missingTemplateShowsNothing();
};

void AboutTest::showsTheTemplatesTexts() {
    PelkRun run;
    QString title;
    QStringList texts;
    QStringList cut; // texts wider than their control
    QWidget* pFocus = nullptr;
    QWidget* pOk = nullptr;
    QWidget* pParent = nullptr;
    QWidget* pMain = nullptr;
    bool bDefault = false, bFixed = false, bMinMax = true, bCloseBox = false;
    bool bIconEmpty = false;
    QRect iconPlace, expectedIconPlace;
    int nTabStops = 0;
    run.Run([&] {
        AboutWatch watch([&](QDialog* pBox) {
            title = pBox->windowTitle();
            pParent = pBox->parentWidget();
            pMain = MainWindow();
            for (QWidget* pControl : Controls(pBox)) {
                if (auto* pLabel = qobject_cast<QLabel*>(pControl)) {
                    texts << pLabel->text();
                    if (QFontMetrics(pLabel->font()).horizontalAdvance(pLabel->text()) >
                        pLabel->width()) {
                        cut << pLabel->text();
                    }
                } else if (auto* pButton = qobject_cast<QPushButton*>(pControl)) {
                    texts << pButton->text();
                    bDefault = pButton->isDefault();
                }
                if ((afx::AfxGetControlStyle(pControl) & afx::WS_TABSTOP) != 0) {
                    ++nTabStops;
                }
            }
            pOk = OkButton(pBox);
            pFocus = pBox->focusWidget();
            bFixed =
                pBox->minimumSize() == pBox->maximumSize() && pBox->size() == pBox->minimumSize();
            const Qt::WindowFlags flags = pBox->windowFlags();
            bMinMax =
                flags.testAnyFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
            bCloseBox = flags.testFlag(Qt::WindowCloseButtonHint);
            // The first control is the icon control; there is no icon 2, so it shows none.
            if (auto* pIcon = qobject_cast<QLabel*>(Controls(pBox).front())) {
                bIconEmpty = pIcon->pixmap().isNull() && pIcon->text().isEmpty() &&
                             pIcon->picture().isNull() && pIcon->movie() == nullptr;
                iconPlace = pIcon->geometry();
            }
            expectedIconPlace =
                afx::AfxMapDialogRect(afx::AfxGetDialogBaseUnits(pBox->font()), 11, 17, 18, 20);
            QTest::mouseClick(OkButton(pBox), Qt::LeftButton);
        });
        ChooseAbout();
        MainWindow()->close();
    });
    QCOMPARE(title, QStringLiteral("About Pelk"));
    QCOMPARE(pParent, pMain); // the main window owns it
    // Creation order: icon, title line, notice 1, OK, notices 2 to 4.
    QStringList expected;
    for (const afx::DialogItem& item : pelk::res::kAboutTemplate.items) {
        expected << QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size()));
    }
    expected[0].clear(); // the icon control shows no text, only (no) icon
    QCOMPARE(texts, expected);
    QCOMPARE(texts[1], QStringLiteral("Pelk - Ver 1.0"));
    QCOMPARE(texts[3], QStringLiteral("OK"));
    for (int i : {2, 4, 5, 6}) {
        QVERIFY2(!texts[i].isEmpty(), "every notice line says something");
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    QVERIFY(bDefault);
    QCOMPARE(nTabStops, 1);
    QVERIFY(pOk != nullptr);
    QCOMPARE(pFocus, pOk);
    QVERIFY(bFixed);
    QVERIFY(!bMinMax);
    QVERIFY(bCloseBox);
    QVERIFY(bIconEmpty);
    QCOMPARE(iconPlace, expectedIconPlace);
    QVERIFY(run.boxes.empty());
}

void AboutTest::opensAtTheSamePlaceNextToTheMainWindow() {
    PelkRun run;
    struct Seen {
        QPoint place, expected;
        QWidget* pParent = nullptr;
        QWidget* pMain = nullptr;
    };
    std::vector<Seen> seen;
    run.Run([&] {
        // Two places of the main window, the box opened twice at each; between them the
        // window also grows, which must not move the box (it is not centred).
        const struct {
            QPoint pos;
            QSize size;
        } windows[] = {{{40, 30}, {420, 260}}, {{150, 110}, {520, 360}}};
        for (const auto& window : windows) {
            MainWindow()->move(window.pos);
            MainWindow()->resize(window.size);
            QCoreApplication::processEvents();
            for (int i = 0; i < 2; ++i) {
                AboutWatch watch([&](QDialog* pBox) {
                    seen.push_back({pBox->frameGeometry().topLeft(), ExpectedPlace(),
                                    pBox->parentWidget(), MainWindow()});
                    QTest::keyClick(pBox->focusWidget(), Qt::Key_Escape);
                });
                ChooseAbout();
            }
        }
        MainWindow()->close();
    });
    QCOMPARE(seen.size(), std::size_t{4});
    for (const Seen& s : seen) {
        QCOMPARE(s.place, s.expected);
        QCOMPARE(s.pParent, s.pMain); // the main window owns it
    }
    QCOMPARE(seen[1].place, seen[0].place);
    QCOMPARE(seen[3].place, seen[2].place);
    // The box went with the window: the same offset from the client area both times.
    QCOMPARE(seen[2].place - seen[0].place, QPoint(110, 80));
}

void AboutTest::staysOnTheScreen() {
    PelkRun run;
    QRect box, screen;
    run.Run([&] {
        screen = MainWindow()->screen()->availableGeometry();
        // The main window's client area begins a little above the bottom right corner of
        // the screen: the box at its place would run over both edges.
        MainWindow()->resize(300, 200);
        MainWindow()->move(screen.right() - 60, screen.bottom() - 60);
        QCoreApplication::processEvents();
        AboutWatch watch([&](QDialog* pBox) {
            box = pBox->frameGeometry();
            QTest::keyClick(pBox->focusWidget(), Qt::Key_Escape);
        });
        ChooseAbout();
        MainWindow()->close();
    });
    QVERIFY(!box.isEmpty());
    QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                                                  .arg(box.x())
                                                  .arg(box.y())
                                                  .arg(box.width())
                                                  .arg(box.height())));
    // Moved only as far as needed: flush with the right and bottom edges.
    QCOMPARE(box.right(), screen.right());
    QCOMPARE(box.bottom(), screen.bottom());
}

void AboutTest::paintsInTheDialogColours() {
    PelkRun run;
    QImage picture;
    QList<QRect> labels;
    QRect icon, button;
    QColor boxWindow, boxText, buttonFace, buttonText, mainWindow;
    QList<QColor> labelText;
    run.Run([&] {
        AboutWatch watch([&](QDialog* pBox) {
            picture = pBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The grab is in device pixels; the controls' places are scaled to match.
            const qreal ratio = picture.devicePixelRatio();
            auto scaled = [ratio](QRect r) {
                return QRect((r.topLeft().toPointF() * ratio).toPoint(),
                             (r.size().toSizeF() * ratio).toSize());
            };
            const std::vector<QWidget*> controls = Controls(pBox);
            icon = scaled(controls.front()->geometry());
            for (QWidget* pControl : controls) {
                if (auto* pLabel = qobject_cast<QLabel*>(pControl);
                    pLabel && pControl != controls.front()) {
                    labels << scaled(pLabel->geometry());
                    labelText << pLabel->palette().color(QPalette::WindowText);
                }
            }
            button = scaled(OkButton(pBox)->geometry());
            boxWindow = pBox->palette().color(QPalette::Window);
            boxText = pBox->palette().color(QPalette::WindowText);
            buttonFace = OkButton(pBox)->palette().color(QPalette::Button);
            buttonText = OkButton(pBox)->palette().color(QPalette::ButtonText);
            mainWindow = MainWindow()->palette().color(QPalette::Window);
            QTest::keyClick(pBox->focusWidget(), Qt::Key_Return);
        });
        ChooseAbout();
        MainWindow()->close();
    });
    QVERIFY(!picture.isNull());
    QCOMPARE(boxWindow, Grey());
    QCOMPARE(boxText, QColor(Qt::black));
    QCOMPARE(buttonFace, Grey());
    QCOMPARE(buttonText, QColor(Qt::black));
    for (const QColor& c : labelText) {
        QCOMPARE(c, QColor(Qt::black));
    }
    // The dialog colours are the boxes' alone: the main window keeps the system's.
    QVERIFY(mainWindow != Grey());

    auto at = [&picture](int x, int y) { return QColor(picture.pixel(x, y)); };
    // The empty icon control: nothing but the grey.
    for (int y = icon.top(); y <= icon.bottom(); ++y) {
        for (int x = icon.left(); x <= icon.right(); ++x) {
            QVERIFY2(at(x, y) == Grey(), qPrintable(QStringLiteral("icon %1,%2").arg(x).arg(y)));
        }
    }
    // Around the button: a band of two pixels just outside it, and the box's corners.
    const QRect band = button.adjusted(-2, -2, 2, 2);
    for (int x = band.left(); x <= band.right(); ++x) {
        for (int y : {band.top(), band.top() + 1, band.bottom() - 1, band.bottom()}) {
            QVERIFY2(at(x, y) == Grey(), qPrintable(QStringLiteral("by OK %1,%2").arg(x).arg(y)));
        }
    }
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x : {band.left(), band.left() + 1, band.right() - 1, band.right()}) {
            QVERIFY2(at(x, y) == Grey(), qPrintable(QStringLiteral("by OK %1,%2").arg(x).arg(y)));
        }
    }
    QCOMPARE(at(0, 0), Grey());
    QCOMPARE(at(picture.width() - 1, picture.height() - 1), Grey());
    // Each text: black letters on grey. Every pixel is a shade between the two (the letters'
    // edges are smoothed), most are the grey itself, and the darkest is near black.
    for (const QRect& r : labels) {
        int nGrey = 0, nDarkest = 255;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = at(x, y);
                QVERIFY2(
                    c.red() == c.green() && c.green() == c.blue() && c.red() <= 192,
                    qPrintable(QStringLiteral("text %1,%2 is %3").arg(x).arg(y).arg(c.name())));
                nGrey += c == Grey() ? 1 : 0;
                nDarkest = std::min(nDarkest, c.red());
            }
        }
        QVERIFY(nGrey > r.width() * r.height() / 2);
        QVERIFY2(nDarkest <= 40, qPrintable(QString::number(nDarkest)));
    }
}

void AboutTest::everyWayOfClosing() {
    struct Row {
        const char* name;
        std::function<void(QDialog*)> close;
        int result;
    };
    const Row rows[] = {
        {"ok_click", [](QDialog* p) { QTest::mouseClick(OkButton(p), Qt::LeftButton); }, IDOK},
        {"enter", [](QDialog* p) { QTest::keyClick(p->focusWidget(), Qt::Key_Return); }, IDOK},
        {"keypad_enter",
         [](QDialog* p) { QTest::keyClick(p->focusWidget(), Qt::Key_Enter, Qt::KeypadModifier); },
         IDOK},
        {"space_on_ok", [](QDialog* p) { QTest::keyClick(OkButton(p), Qt::Key_Space); }, IDOK},
        {"escape", [](QDialog* p) { QTest::keyClick(p->focusWidget(), Qt::Key_Escape); }, IDCANCEL},
        {"alt_f4",
         [](QDialog* p) { QTest::keyClick(p->focusWidget(), Qt::Key_F4, Qt::AltModifier); },
         IDCANCEL},
        // The system menu's Close and the window manager's close button both ask the window
        // to close.
        {"close_request", [](QDialog* p) { p->close(); }, IDCANCEL},
    };
    PelkRun run;
    run.Run([&] {
        FillForm();
        const FormState before = ReadForm();
        QVERIFY(!before.result.isEmpty());
        for (const Row& row : rows) {
            QPointer<QDialog> pShown;
            AboutWatch watch([&](QDialog* pBox) {
                pShown = pBox;
                row.close(pBox);
            });
            CAboutDlg dlg;
            const int result = dlg.DoModal();
            QVERIFY2(result == row.result, row.name);
            QVERIFY2(dlg.GetSafeWidget() == nullptr, row.name);
            QVERIFY2(pShown.isNull(), row.name); // the box's window is gone with its run
            QVERIFY2(QApplication::activeModalWidget() == nullptr, row.name);
            QVERIFY2(ReadForm() == before, row.name);
            QVERIFY2(Form()->m_strFrequency == "7.15", row.name);

            // The same through Help > About, whose handler drops the result.
            AboutWatch again([&](QDialog* pBox) { row.close(pBox); });
            ChooseAbout();
            QVERIFY2(again.Acted(), row.name);
            QVERIFY2(QApplication::activeModalWidget() == nullptr, row.name);
            QVERIFY2(ReadForm() == before, row.name);
            QVERIFY2(MainFrame() != nullptr, row.name); // closing the box is not Exit
        }
        MainWindow()->close();
    });
    QVERIFY(run.boxes.empty());
    QVERIFY(run.prompts.empty());
}

void AboutTest::mainWindowTakesNoInputWhileOpen() {
    PelkRun run;
    QString resultWhileOpen = QStringLiteral("unread");
    QString titleWhileOpen;
    bool bStillOpen = false, bModal = false, bNoMenu = true;
    QString resultAfter;
    run.Run([&] {
        QLineEdit* pFrequency = Control<QLineEdit>(IDC_FREQUENCY);
        pFrequency->setFocus();
        QTest::keyClicks(pFrequency, QStringLiteral("14.2"));
        const QString title = MainWindow()->windowTitle();
        AboutWatch watch([&](QDialog* pBox) {
            bModal = QApplication::activeModalWidget() == pBox && pBox->isModal();
            QWindow* pMain = MainWindow()->windowHandle();
            // A click on Compute and keys sent to the main window, as the window system
            // delivers them: the box blocks them all.
            QTest::mouseClick(pMain, Qt::LeftButton, {}, InMainWindow(Control<QPushButton>(IDOK)));
            for (auto [key, mods] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                     {Qt::Key_N, Qt::ControlModifier},
                                     {Qt::Key_O, Qt::ControlModifier},
                                     {Qt::Key_S, Qt::ControlModifier},
                                     {Qt::Key_F4, Qt::AltModifier}}) {
                QTest::keyClick(pMain, key, mods);
            }
            // The main window's keys typed in the box: its key table is not consulted, its
            // menus do not open, and F1 does nothing.
            QWidget* pFocus = pBox->focusWidget();
            for (auto [key, mods] : {std::pair{Qt::Key_N, Qt::ControlModifier},
                                     {Qt::Key_O, Qt::ControlModifier},
                                     {Qt::Key_S, Qt::ControlModifier},
                                     {Qt::Key_C, Qt::ControlModifier},
                                     {Qt::Key_F6, Qt::NoModifier},
                                     {Qt::Key_F1, Qt::NoModifier},
                                     {Qt::Key_F, Qt::AltModifier},
                                     {Qt::Key_H, Qt::AltModifier}}) {
                QTest::keyClick(pFocus, key, mods);
                bNoMenu = bNoMenu && QApplication::activePopupWidget() == nullptr;
            }
            QCoreApplication::processEvents();
            bStillOpen = pBox->isVisible() && QApplication::activeModalWidget() == pBox;
            resultWhileOpen = Control<QLineEdit>(IDC_IMAX_POINTS)->text();
            titleWhileOpen = MainWindow() != nullptr ? MainWindow()->windowTitle() : QString();
            QTest::keyClick(pBox->focusWidget(), Qt::Key_Escape);
        });
        ChooseAbout();
        QCOMPARE(titleWhileOpen, title);
        // With the box gone, the same click computes: it was the box that kept it away.
        QTest::mouseClick(MainWindow()->windowHandle(), Qt::LeftButton, {},
                          InMainWindow(Control<QPushButton>(IDOK)));
        resultAfter = Control<QLineEdit>(IDC_IMAX_POINTS)->text();
        MainWindow()->close();
    });
    QVERIFY(bModal);
    QVERIFY(bStillOpen);
    QVERIFY(bNoMenu);
    QCOMPARE(resultWhileOpen, QString());
    QVERIFY(!resultAfter.isEmpty());
    QVERIFY(run.boxes.empty());   // F1 and Compute showed nothing
    QVERIFY(run.prompts.empty()); // Ctrl+O and Ctrl+S prompted for nothing
}

void AboutTest::missingTemplateShowsNothing() {
    static const afx::DialogTemplate dialogs[] = {pelk::res::kPelkFormTemplate};
    static afx::ResourceSet withoutAbout = [] {
        afx::ResourceSet copy = pelk::res::Resources();
        copy.dialogs = dialogs;
        return copy;
    }();
    PelkRun run;
    int result = 0;
    bool bShown = false;
    run.Run([&] {
        afx::AfxSetResources(&withoutAbout);
        AboutWatch watch([&](QDialog* pBox) {
            bShown = true;
            pBox->done(0);
        });
        CAboutDlg dlg;
        result = dlg.DoModal();
        ChooseAbout(); // nothing shown, nothing said
        afx::AfxSetResources(&pelk::res::Resources());
        MainWindow()->close();
    });
    QCOMPARE(result, -1);
    QVERIFY(!bShown);
    QVERIFY(run.boxes.empty());
}

QTEST_MAIN(AboutTest)
#include "about_test.moc"
