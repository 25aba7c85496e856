// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's QApplication. The program ignores its command line, so Qt is given the
// program's name alone and none of its own options (-reverse, -style, -platform, ...) acts;
// the window system comes from the environment (QT_QPA_PLATFORM). Where no display can be
// opened, the program says so in one line on standard error and ends with code 1, instead
// of Qt's several lines and an abort.

#include <QApplication>

#include <memory>

namespace afx {

// Makes the application from argc and argv (which must outlive it; the caller passes the
// program's name alone). Does not return when no display can be opened.
std::unique_ptr<QApplication> AfxCreateApplication(int& argc, char** argv);

} // namespace afx
