// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts the key presses that reach a widget itself, leaving out the modifier keys, which
// QTest presses on their own around the key. Installed as an event filter on the widget.

#include <QObject>

namespace pelk::test {

class KeyCounter : public QObject {
public:
    int m_nPresses = 0;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
};

} // namespace pelk::test
