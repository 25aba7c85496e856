// SPDX-License-Identifier: GPL-3.0-or-later
// One keystroke in an input field (its change handler with the full inward exchange of all
// four values) and one Compute (inward exchange, calculation, result line, outward
// exchange), on real widgets of the offscreen platform. Run: form_bench.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "tests/form/form_fixture.h"

namespace {

using pelk::test::FormHost;

// Types a digit and takes it away again, in turns, so the text stays the same length.
void Keystroke(benchmark::State& state, unsigned nField) {
    FormHost form;
    QTest::keyClicks(form.Frequency(), QStringLiteral("7.15"));
    QTest::keyClicks(form.Length(), QStringLiteral("135"));
    QLineEdit* pField = form.Edit(nField);
    pField->setFocus();
    pField->end(false);
    bool bType = true;
    for (auto _ : state) {
        QTest::keyClick(pField, bType ? Qt::Key_5 : Qt::Key_Backspace);
        bType = !bType;
    }
    if (!form.boxes.empty()) {
        state.SkipWithError("a message box appeared");
    }
}

void BM_KeystrokeInFrequency(benchmark::State& state) {
    Keystroke(state, IDC_FREQUENCY);
}
void BM_KeystrokeInLength(benchmark::State& state) {
    Keystroke(state, IDC_LENGTH);
}

// The yardstick: the same keystrokes in a plain line edit with no program around it, what Qt
// itself costs per key.
void BM_KeystrokePlainLineEdit(benchmark::State& state) {
    QWidget window;
    auto* pField = new QLineEdit(QStringLiteral("7.15"), &window);
    window.show();
    pField->setFocus();
    pField->end(false);
    bool bType = true;
    for (auto _ : state) {
        QTest::keyClick(pField, bType ? Qt::Key_5 : Qt::Key_Backspace);
        bType = !bType;
    }
}

void BM_ComputeByEnter(benchmark::State& state) {
    FormHost form;
    QTest::keyClicks(form.Frequency(), QStringLiteral("7.15"));
    QTest::keyClicks(form.Length(), QStringLiteral("135"));
    form.Length()->setFocus();
    for (auto _ : state) {
        QTest::keyClick(form.Length(), Qt::Key_Return);
    }
    if (form.Result()->text().isEmpty() || !form.boxes.empty()) {
        state.SkipWithError("no result");
    }
}

void BM_ComputeCommand(benchmark::State& state) {
    FormHost form;
    QTest::keyClicks(form.Frequency(), QStringLiteral("7.15"));
    QTest::keyClicks(form.Length(), QStringLiteral("135"));
    for (auto _ : state) {
        form.view->OnCommand(IDOK, CN_COMMAND);
    }
    if (form.Result()->text().isEmpty() || !form.boxes.empty()) {
        state.SkipWithError("no result");
    }
}

BENCHMARK(BM_KeystrokeInFrequency);
BENCHMARK(BM_KeystrokeInLength);
BENCHMARK(BM_KeystrokePlainLineEdit);
BENCHMARK(BM_ComputeByEnter);
BENCHMARK(BM_ComputeCommand);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
