// SPDX-License-Identifier: GPL-3.0-or-later
// The About box's texts drawn in the font that stands in for its template font: every line
// fits the width the template gives it, and every control lies inside the box.

#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <memory>

#include "framework/dlgtemplate.h"
#include "res/templates.h"

class AboutFitTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_pBox = std::make_unique<QWidget>();
        m_controls = afx::AfxCreateDialogControls(m_pBox.get(), pelk::res::kAboutTemplate);
    }
    void cleanup() {
        m_controls.clear();
        m_pBox.reset();
    }

    void linesFitTheirWidth() {
        int texts = 0;
        for (QWidget* pControl : m_controls) {
            auto* pLabel = qobject_cast<QLabel*>(pControl);
            if (pLabel == nullptr || pLabel->text().isEmpty()) {
                continue;
            }
            ++texts;
            const QFontMetrics metrics(pLabel->font());
            const int needed = metrics.horizontalAdvance(pLabel->text());
            QVERIFY2(needed <= pLabel->width(),
                     qPrintable(QStringLiteral("\"%1\" needs %2 px, has %3 (font %4)")
                                    .arg(pLabel->text())
                                    .arg(needed)
                                    .arg(pLabel->width())
                                    .arg(pLabel->font().family())));
            QVERIFY2(metrics.height() <= pLabel->height() + 1,
                     qPrintable(QStringLiteral("\"%1\" is %2 px high, has %3")
                                    .arg(pLabel->text())
                                    .arg(metrics.height())
                                    .arg(pLabel->height())));
        }
        QCOMPARE(texts, 5); // the title line and the four notice lines
    }

    void controlsInsideTheBox() {
        const QRect box(QPoint(0, 0), m_pBox->size());
        for (QWidget* pControl : m_controls) {
            QVERIFY2(box.contains(pControl->geometry()), qPrintable(pControl->accessibleName()));
        }
    }

private:
    std::unique_ptr<QWidget> m_pBox;
    std::vector<QWidget*> m_controls;
};

QTEST_MAIN(AboutFitTest)
#include "about_fit_test.moc"
