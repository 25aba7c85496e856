// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program started in-process, as main() starts it: the program's resources, AfxWinMain,
// CPelkApp's InitInstance. The test body runs in place of the message loop with the main
// window shown; message boxes and file prompts are recorded instead of shown, and the
// settings file lives in a folder of the test's own.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/pelkapp.h"
#include "form/pelkview.h"
#include "framework/frame.h"
#include "framework/msgbox.h"
#include "framework/restypes.h"
#include "framework/winapp.h"
#include "res/resource.h"
#include "res/templates.h"

namespace pelk::test {

struct ShownBox {
    std::string text;
    unsigned nType;
};

class PelkRun {
public:
    PelkRun() {
        m_configDir = m_dir.path().toStdString() + "/config";
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_configDir));
        qunsetenv("AFX_SHOWCMD");
        afx::AfxSetResources(&pelk::res::Resources());
        m_previousBox = AfxSetMessageBoxProc(
            [this](std::string_view text, unsigned nType, unsigned /*nIDHelp*/) {
                boxes.push_back({std::string(text), nType});
                return IDOK;
            });
        m_previousPrompt =
            AfxSetFilePromptProc([this](std::string& name, unsigned nIDSTitle, bool bOpen) {
                prompts.push_back(name + "|" + std::to_string(nIDSTitle) + "|" +
                                  (bOpen ? "open" : "save"));
                return false;
            });
    }
    PelkRun(const PelkRun&) = delete;
    PelkRun& operator=(const PelkRun&) = delete;
    ~PelkRun() {
        CWinApp::SetRunHook({});
        AfxSetMessageBoxProc(m_previousBox);
        AfxSetFilePromptProc(m_previousPrompt);
        afx::AfxSetResources(&pelk::res::Resources());
    }

    // Starts the program with these arguments after the program's name; body runs with the
    // main window shown. Returns the exit code.
    int Run(const std::function<void()>& body, std::vector<std::string> args = {}) {
        CWinApp::SetRunHook([&body](CWinApp& app) {
            if (app.m_pMainWnd != nullptr) {
                app.m_pMainWnd->GetSafeWidget()->activateWindow();
                QCoreApplication::processEvents();
            }
            body();
            return 0;
        });
        args.insert(args.begin(), "app_test");
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        return AfxWinMain(static_cast<int>(args.size()), argv.data());
    }

    // The program's settings file: named after the program file, here the test's.
    std::string SettingsPath() const {
        return m_configDir + "/" +
               QFileInfo(QCoreApplication::applicationFilePath())
                   .fileName()
                   .toLower()
                   .toStdString() +
               ".ini";
    }
    std::string ConfigDir() const { return m_configDir; }

    std::optional<std::string> ReadSettings() const {
        std::ifstream in(SettingsPath(), std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Before Run: the settings file as the program will find it.
    void WriteSettings(const std::string& text) const {
        QDir().mkpath(QString::fromStdString(m_configDir));
        std::ofstream(SettingsPath(), std::ios::binary) << text;
    }

    std::vector<ShownBox> boxes;
    std::vector<std::string> prompts;

private:
    QTemporaryDir m_dir;
    std::string m_configDir;
    AfxMessageBoxProc m_previousBox;
    AfxFilePromptProc m_previousPrompt;
};

// The running program's pieces.
inline CFrameWnd* MainFrame() {
    return theApp.m_pMainWnd;
}
inline QMainWindow* MainWindow() {
    return MainFrame() != nullptr ? static_cast<QMainWindow*>(MainFrame()->GetSafeWidget())
                                  : nullptr;
}
inline CPelkView* Form() {
    return MainFrame() != nullptr ? dynamic_cast<CPelkView*>(MainFrame()->GetActiveView())
                                  : nullptr;
}
template <class T> T* Control(unsigned nID) {
    return Form() != nullptr ? qobject_cast<T*>(Form()->GetDlgItem(nID)) : nullptr;
}
inline QMenu* MenuNamed(const QString& title) {
    for (QAction* pAction : MainWindow()->menuBar()->actions()) {
        if (pAction->menu() != nullptr && pAction->text() == title) {
            return pAction->menu();
        }
    }
    return nullptr;
}
inline QAction* MenuItem(const QString& menu, const QString& item) {
    if (QMenu* pMenu = MenuNamed(menu)) {
        for (QAction* pAction : pMenu->actions()) {
            if (pAction->text() == item) {
                return pAction;
            }
        }
    }
    return nullptr;
}

} // namespace pelk::test
