// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object and the program's way in and out.
//
// Layers, from the bottom: Qt Widgets; this framework (command targets and message tables,
// the application, document templates, documents, frames, views, dialogs, message boxes, file
// prompts, the settings file, key tables); the program's own classes in app/ and form/, which
// derive from the framework's and never speak Qt themselves.
//
// How a run goes: the program's one static CWinApp object makes itself the current
// application when it is constructed. AfxWinMain creates the QApplication, sets the names
// (program base name, application title, settings file), installs the key preprocessing and
// calls InitInstance, which typically reads the settings, adds a document template and runs
// New. Then the message loop runs until the main window is destroyed; the settings are
// written and the loop's quit code becomes the exit code.
//
// Every message box goes through DoMessageBox and every file prompt through DoPromptFileName
// (AfxMessageBox and AfxPromptFileName call them); tests replace both operations.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/cmdtarget.h"
#include "framework/fileops.h"
#include "framework/runtime.h"

class CDocTemplate;
class CDocument;
class CFrameWnd;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // Makes this object the current application (AfxGetApp). pszAppName, when given, is the
    // application title instead of string 57344.
    explicit CWinApp(const char* pszAppName = nullptr);
    ~CWinApp() override;

    // Called once after the framework's own initialisation; true lets the message loop run.
    virtual bool InitInstance();
    // The message loop: runs until the main window is gone and returns the quit code. With
    // no main window it ends at once.
    virtual int Run();
    // After the loop: writes the settings; returns the exit code.
    virtual int ExitInstance();

    // Every message box of the program: caption the application title, owner the main
    // window's most recently active pop-up (or the main window). Returns the button pressed.
    virtual unsigned DoMessageBox(std::string_view text, unsigned nType, unsigned nIDHelp);
    // The file prompt of Open (bOpenFileDialog) and Save As: title string nIDSTitle, the one
    // file type "All Files (*.*)", fileName as the initial name and, on true, the chosen path.
    virtual bool DoPromptFileName(std::string& fileName, unsigned nIDSTitle, bool bOpenFileDialog);

    // Dialog boxes' colours (background, then text), as 0x00BBGGRR values.
    void SetDialogBkColor(unsigned clrCtlBk = 0x00C0C0C0, unsigned clrCtlText = 0x00000000);
    // The recent-file list and the preview page count from the settings file, and back.
    void LoadStdProfileSettings();
    void SaveStdProfileSettings();

    // The application owns its templates.
    void AddDocTemplate(CDocTemplate* pTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& GetDocTemplates() const {
        return m_templateList;
    }
    // Closes every document of every template; with bEndSession the session is ending.
    void CloseAllDocuments(bool bEndSession);
    bool SaveAllModified();

    // Standard command handlers.
    void OnFileNew();  // New: the first template's New
    void OnFileOpen(); // Open: the file prompt, then OpenDocumentFile with the chosen name
    void OnAppExit();  // Exit: a close request to the main window
    // The recent-file commands (ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE4): open the file of
    // that place. A place that cannot be opened (the user has been told) leaves the list.
    bool OnOpenRecentFile(unsigned nID);

    // Opens the named file as the document: the name is made a full path; when a document
    // has that path already (letter for letter), its window only comes to the top. Returns
    // the document, or nullptr when nothing was opened (the user has been told why).
    virtual CDocument* OpenDocumentFile(const char* pszFileName);
    // Puts a full path first in the recent-file list (see afx::AfxAddToRecentFileList).
    virtual void AddToRecentFileList(const std::string& path);

    // The main window ends the loop when it is destroyed, with quit code 0.
    CFrameWnd* m_pMainWnd = nullptr;

    std::string m_strAppName;     // application title: string 57344, or the base name
    std::string m_strExeName;     // program base name
    std::string m_strProfileName; // settings file name (base name + ".ini", lower case)
    std::string m_strProfilePath; // where the settings file lives
    int m_nCmdShow = 1;           // start-up show command (SW_SHOWNORMAL, ...)

    afx::RecentFileList m_recentFiles; // most recent first; empty places are ""; at most
                                       // 259 characters each, as read from the file
    int m_nNumPreviewPages = 0;

    // The quit request of the loop: set when the main window is destroyed (or the first
    // document failed), with its code.
    void PostQuitMessage(int nExitCode);
    bool IsQuitPosted() const { return m_bQuitPosted; }
    int GetQuitCode() const { return m_nQuitCode; }

    // The session ends (the desktop logs out or shuts down) while the program runs: the
    // documents close without a question, the loop ends, and the settings are not written.
    void OnEndSession();
    bool IsSessionEnded() const { return m_bSessionEnded; }

    // Runs in place of the message loop, once InitInstance has returned true; a test drives
    // the program in-process from here and returns the quit code. An empty hook restores the
    // real loop. Returns the previous hook.
    using RunHook = std::function<int(CWinApp& app)>;
    static RunHook SetRunHook(RunHook hook);

protected:
    std::string m_strAppNameArg; // the name given to the constructor

private:
    friend int AfxWinMain(int argc, char** argv);
    friend bool AfxWinInit(int argc, char** argv);

    // Forgets what an earlier run in the same process left (templates, list, main window).
    void ResetForRun();
    // The value to store for a recent-file entry: the file's whole value when the entry is
    // what was left of a longer one at start-up, otherwise the entry.
    std::string WholeRecentFile(const std::string& entry) const;

    afx::RecentFileList m_recentFilesRead; // the File keys' values as the file held them

    std::vector<std::unique_ptr<CDocTemplate>> m_templateList;
    bool m_bInLoop = false; // the message loop runs
    bool m_bQuitPosted = false;
    int m_nQuitCode = 0;
    bool m_bSessionEnded = false;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();

// The framework's own initialisation: names, start-up show command, key preprocessing. Needs
// a QApplication. Returns false when there is no application object.
bool AfxWinInit(int argc, char** argv);

// The program's entry: creates the QApplication (or uses the one that exists), initialises
// the framework, runs InitInstance and the loop, writes the settings and returns the exit
// code.
int AfxWinMain(int argc, char** argv);

// The name of the program's desktop entry (without ".desktop"), which its windows carry so
// that docks and task bars match them to the entry's icon. Call before AfxWinMain.
void AfxSetDesktopFileName(std::string_view id);

// The file prompt operation: the installed one, else the application's DoPromptFileName.
bool AfxPromptFileName(std::string& fileName, unsigned nIDSTitle, bool bOpenFileDialog);
using AfxFilePromptProc =
    std::function<bool(std::string& fileName, unsigned nIDSTitle, bool bOpenFileDialog)>;
// Replaces the operation; returns the previous one. An empty operation restores the default.
AfxFilePromptProc AfxSetFilePromptProc(AfxFilePromptProc proc);

// The longest path a file prompt returns.
inline constexpr std::size_t AFX_MAX_PATH_CHARS = 259;

// The hourglass over every window of the program while a file command works, from
// construction to Restore or destruction, whichever comes first; nothing without a GUI.
class CWaitCursor {
public:
    CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    ~CWaitCursor();
    // The arrow again, before the object goes (a message box must not show the hourglass).
    void Restore();

private:
    bool m_bShown = false;
};
