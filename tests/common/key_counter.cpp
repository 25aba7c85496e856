// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/key_counter.h"

#include <QKeyEvent>

namespace pelk::test {

// Counts key presses other than Shift, Control, Alt and Meta, and returns false each time, so the
// watched object still gets the event.
bool KeyCounter::eventFilter(QObject* /*pObject*/, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(pEvent)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt &&
            key != Qt::Key_Meta) {
            ++m_nPresses;
        }
    }
    return false;
}

} // namespace pelk::test
