// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qtapp.h"

#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace afx {

namespace {
// Qt's messages while the application is made, held back: when no display can be opened,
// Qt says so in several lines (and ends the program with an abort); the program says it in
// one line of its own and ends with code 1. When a platform plugin that QT_QPA_PLATFORM
// names does not exist, Qt's lines naming it and the plugins there are go before that line:
// the display is not the trouble then. Otherwise the held messages go out as usual.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};
std::vector<HeldMessage> g_heldMessages;
QtMessageHandler g_previousHandler = nullptr;
const char* g_pszProgram = "pelk";

void PrintMissingPlugins(const QString& fatalText) {
    bool bMissing = false;
    for (const HeldMessage& held : g_heldMessages) {
        if (!held.text.startsWith(QLatin1String("Could not find the Qt platform plugin"))) {
            continue;
        }
        const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                         held.category.c_str());
        std::fprintf(stderr, "%s\n",
                     qFormatLogMessage(held.type, context, held.text).toLocal8Bit().constData());
        bMissing = true;
    }
    if (!bMissing) {
        return;
    }
    for (const QString& line : fatalText.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Available platform plugins are:"))) {
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        }
    }
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        PrintMissingPlugins(text);
        std::fprintf(stderr,
                     "%s: no display could be opened; check DISPLAY, WAYLAND_DISPLAY or "
                     "QT_QPA_PLATFORM\n",
                     g_pszProgram);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type == QtFatalMsg && g_previousHandler != nullptr) {
        g_previousHandler(type, context, text);
        return;
    }
    g_heldMessages.push_back({type, context.file != nullptr ? context.file : "", context.line,
                              context.function != nullptr ? context.function : "",
                              context.category != nullptr ? context.category : "", text});
}
} // namespace

std::unique_ptr<QApplication> AfxCreateApplication(int& argc, char** argv) {
    const QByteArray program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toLocal8Bit();
    static std::string programName;
    programName = program.isEmpty() ? std::string("pelk") : program.toStdString();
    g_pszProgram = programName.c_str();
    g_previousHandler = qInstallMessageHandler(HoldMessage);
    auto pApp = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    for (const HeldMessage& held : std::exchange(g_heldMessages, {})) {
        if (g_previousHandler == nullptr) {
            break;
        }
        const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                         held.category.c_str());
        g_previousHandler(held.type, context, held.text);
    }
    return pApp;
}

} // namespace afx
