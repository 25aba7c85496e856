// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/winapp.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "framework/dialog.h"
#include "framework/doc.h"
#include "framework/doctempl.h"
#include "framework/frame.h"
#include "framework/ini.h"
#include "framework/keys.h"
#include "framework/msgbox.h"
#include "framework/profile.h"
#include "framework/qtapp.h"
#include "framework/restypes.h"
#include "framework/view.h"
#include "framework/wnd.h"

namespace {
CWinApp* g_pApp = nullptr;

CWinApp::RunHook& Hook() {
    static CWinApp::RunHook hook;
    return hook;
}

AfxFilePromptProc& PromptProc() {
    static AfxFilePromptProc proc;
    return proc;
}

constexpr const char* kRecentSection = "Recent File List";
constexpr const char* kRecentEntry = "File";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kPreviewEntry = "PreviewPages";

// Each value comes through a 260-character buffer, so at most 259 characters survive.
constexpr std::size_t kMaxProfileValue = 259;

std::string RecentKey(std::size_t nPlace) {
    return kRecentEntry + std::to_string(nPlace + 1);
}

// A decimal integer at the start of the value (blanks, an optional sign, digits); 0 when
// there is none, the nearest int when it is too large.
int ProfileInt(std::string_view value) {
    value = afx::CIniDocument::Trim(value);
    std::size_t nSign = (!value.empty() && (value[0] == '+' || value[0] == '-')) ? 1 : 0;
    std::size_t nEnd = nSign;
    while (nEnd < value.size() && value[nEnd] >= '0' && value[nEnd] <= '9') {
        ++nEnd;
    }
    if (nEnd == nSign) {
        return 0;
    }
    // from_chars takes '-' but not '+'.
    const char* pFirst = value.data() + (value[0] == '+' ? 1 : 0);
    long long n = 0;
    const auto result = std::from_chars(pFirst, value.data() + nEnd, n);
    if (result.ec == std::errc::result_out_of_range) {
        return value[0] == '-' ? INT_MIN : INT_MAX;
    }
    if (n > INT_MAX) {
        return INT_MAX;
    }
    if (n < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(n);
}

std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The start-up show command. The program's command line is the program's and is ignored;
// the show state is the platform's: the session gives it in AFX_SHOWCMD ("normal",
// "minimized", "maximized", or the classic numbers 1, 2, 3), normal when it is unset or not
// understood. Qt is given the program's name alone, so its own options (-qwindowgeometry,
// -platform, -style, ...) are ignored with the rest of the command line.
int StartupShowCommand() {
    const char* pValue = std::getenv("AFX_SHOWCMD");
    if (pValue == nullptr) {
        return SW_SHOWNORMAL;
    }
    const std::string value = AsciiLower(pValue);
    if (value == "minimized" || value == "minimised" || value == "2" || value == "7") {
        return SW_SHOWMINIMIZED;
    }
    if (value == "maximized" || value == "maximised" || value == "3") {
        return SW_SHOWMAXIMIZED;
    }
    return SW_SHOWNORMAL;
}
} // namespace

// The end of the desktop session. The session manager first asks whether the session may end
// (Qt's commitDataRequest and saveStateRequest): the answer is yes, given by not cancelling,
// since nothing is ever unsaved; the same question also comes for a mere checkpoint, so the
// program goes on running after it. When the session then ends, Qt asks the application to
// quit while the main window is still there: the documents close without a question and the
// settings are not written, as when the system shuts down under a running program.
class AfxSessionWatcher : public QObject {
public:
    explicit AfxSessionWatcher(QObject* pParent) : QObject(pParent) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        if (pEvent->type() != QEvent::Quit || pObject != QCoreApplication::instance()) {
            return false;
        }
        CWinApp* pApp = AfxGetApp();
        if (pApp == nullptr || pApp->m_pMainWnd == nullptr) {
            return false;
        }
        pApp->OnEndSession();
        return true;
    }
};

// ---------------------------------------------------------------------------------------
// CWinApp

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(CWinApp, ID_APP_EXIT, OnAppExit)
ON_COMMAND_EX(CWinApp, ID_FILE_MRU_FILE1, OnOpenRecentFile)
ON_COMMAND_EX(CWinApp, ID_FILE_MRU_FILE2, OnOpenRecentFile)
ON_COMMAND_EX(CWinApp, ID_FILE_MRU_FILE3, OnOpenRecentFile)
ON_COMMAND_EX(CWinApp, ID_FILE_MRU_FILE4, OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* pszAppName) {
    if (pszAppName != nullptr) {
        m_strAppNameArg = pszAppName;
    }
    g_pApp = this;
}

CWinApp::~CWinApp() {
    m_templateList.clear();
    if (g_pApp == this) {
        g_pApp = nullptr;
    }
}

CWinApp* AfxGetApp() {
    return g_pApp;
}

bool CWinApp::InitInstance() {
    return true;
}

int CWinApp::Run() {
    if (m_pMainWnd == nullptr && !m_bQuitPosted) {
        // The first document failed (the user has been told): there is nothing to run, and
        // the program did not start, which its exit code says.
        PostQuitMessage(1);
    }
    if (!m_bQuitPosted) {
        const RunHook hook = Hook();
        int nResult = 0;
        if (hook) {
            nResult = hook(*this);
        } else {
            m_bInLoop = true;
            nResult = QCoreApplication::exec();
            m_bInLoop = false;
        }
        if (!m_bQuitPosted) {
            m_nQuitCode = nResult;
        }
    }
    return m_nQuitCode;
}

int CWinApp::ExitInstance() {
    if (!m_bSessionEnded) {
        SaveStdProfileSettings();
    }
    return m_nQuitCode;
}

void CWinApp::PostQuitMessage(int nExitCode) {
    if (m_bQuitPosted) {
        return;
    }
    m_bQuitPosted = true;
    m_nQuitCode = nExitCode;
    // Ends the loop when it runs. When it does not (it has not started yet, or a test drives
    // the program in its place), Run sees the request; Qt must not hear of it then, or every
    // modal loop after it would end as soon as it starts.
    if (m_bInLoop) {
        QCoreApplication::exit(nExitCode);
    }
}

CWinApp::RunHook CWinApp::SetRunHook(RunHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

void CWinApp::ResetForRun() {
    if (m_pMainWnd != nullptr) {
        CloseAllDocuments(true);
    }
    m_templateList.clear();
    m_pMainWnd = nullptr;
    m_recentFiles = {};
    m_recentFilesRead = {};
    m_nNumPreviewPages = 0;
    m_bQuitPosted = false;
    m_nQuitCode = 0;
    m_bSessionEnded = false;
}

void CWinApp::OnEndSession() {
    if (m_bSessionEnded) {
        return;
    }
    m_bSessionEnded = true;
    CloseAllDocuments(true);
    if (m_pMainWnd != nullptr) {
        m_pMainWnd->DestroyWindow();
    }
    PostQuitMessage(0);
}

unsigned CWinApp::DoMessageBox(std::string_view text, unsigned nType, unsigned /*nIDHelp*/) {
    QWidget* pOwner =
        AfxGetLastActivePopup(m_pMainWnd != nullptr ? m_pMainWnd->GetSafeWidget() : nullptr);
    return AfxShowMessageBox(text, nType, m_strAppName, pOwner);
}

void CWinApp::SetDialogBkColor(unsigned clrCtlBk, unsigned clrCtlText) {
    auto channel = [](unsigned clr, int nShift) {
        return static_cast<int>((clr >> nShift) & 0xFF);
    };
    AfxSetDialogBkColor(channel(clrCtlBk, 0), channel(clrCtlBk, 8), channel(clrCtlBk, 16),
                        channel(clrCtlText, 0), channel(clrCtlText, 8), channel(clrCtlText, 16));
}

void CWinApp::LoadStdProfileSettings() {
    // A missing, unreadable or damaged file gives the defaults, without a word.
    const afx::CIniDocument profile = afx::AfxLoadProfile(m_strProfilePath);
    for (std::size_t i = 0; i < m_recentFiles.size(); ++i) {
        const std::optional<std::string> value = profile.GetValue(kRecentSection, RecentKey(i));
        m_recentFilesRead[i] = value.value_or("");
        m_recentFiles[i] = afx::AfxProfileValuePrefix(m_recentFilesRead[i], kMaxProfileValue);
    }
    const std::optional<std::string> pages = profile.GetValue(kSettingsSection, kPreviewEntry);
    m_nNumPreviewPages = pages ? ProfileInt(*pages) : 0;
}

void CWinApp::SaveStdProfileSettings() {
    std::vector<afx::ProfileWrite> writes;
    // The list goes in place by place and stops at the first empty one; keys after it keep
    // what the file holds. An entry that cannot be a line of the file ends the list too.
    for (std::size_t i = 0; i < m_recentFiles.size(); ++i) {
        const std::string& entry = m_recentFiles[i];
        const std::string key = RecentKey(i);
        if (entry.empty() || !afx::CIniDocument::IsStorable(kRecentSection, key, entry)) {
            break;
        }
        writes.push_back({kRecentSection, key, WholeRecentFile(entry)});
    }
    if (m_nNumPreviewPages != 0) {
        writes.push_back({kSettingsSection, kPreviewEntry, std::to_string(m_nNumPreviewPages)});
    }
    // With nothing to write, no file is touched or made. A file that cannot be written is
    // left as it was, and the program ends normally all the same.
    if (!writes.empty()) {
        afx::AfxWriteProfileStrings(m_strProfilePath, writes);
    }
}

std::string CWinApp::WholeRecentFile(const std::string& entry) const {
    // An entry read from a longer value holds only its first 259 characters; writing those
    // back would cut the file's value short. Such an entry, wherever it stands now, is
    // written back as the file had it.
    for (const std::string& whole : m_recentFilesRead) {
        if (whole.size() > entry.size() &&
            afx::AfxProfileValuePrefix(whole, kMaxProfileValue) == entry) {
            return whole;
        }
    }
    return entry;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate != nullptr) {
        m_templateList.emplace_back(pTemplate);
    }
}

void CWinApp::CloseAllDocuments(bool bEndSession) {
    for (const auto& pTemplate : m_templateList) {
        pTemplate->CloseAllDocuments(bEndSession);
    }
}

bool CWinApp::SaveAllModified() {
    for (const auto& pTemplate : m_templateList) {
        if (!pTemplate->SaveAllModified()) {
            return false;
        }
    }
    return true;
}

void CWinApp::OnFileNew() {
    if (m_templateList.empty()) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return;
    }
    m_templateList.front()->OpenDocumentFile(nullptr);
    // A failure has been shown to the user.
}

void CWinApp::OnFileOpen() {
    // The Open form of the prompt: title "File Open", no initial name, an existing file.
    std::string fileName;
    if (!AfxPromptFileName(fileName, AFX_IDS_OPENFILE, true) || fileName.empty()) {
        return; // cancelled: nothing changes
    }
    OpenDocumentFile(fileName.c_str());
    // A failure has been shown to the user.
}

CDocument* CWinApp::OpenDocumentFile(const char* pszFileName) {
    if (pszFileName == nullptr || *pszFileName == '\0' || m_templateList.empty()) {
        return nullptr;
    }
    const std::string path = afx::AfxFullPath(pszFileName);
    // The document's own file is open already: its window comes to the top, and nothing is
    // read, retitled or listed.
    for (const auto& pTemplate : m_templateList) {
        CDocument* pDoc = pTemplate->GetFirstDocument();
        if (pDoc == nullptr || pDoc->GetPathName() != path) {
            continue;
        }
        for (CView* pView : pDoc->GetViews()) {
            if (CFrameWnd* pFrame = pView->GetParentFrame()) {
                pFrame->ActivateFrame(-1);
                break;
            }
        }
        return pDoc;
    }
    return m_templateList.front()->OpenDocumentFile(path.c_str());
}

void CWinApp::AddToRecentFileList(const std::string& path) {
    afx::AfxAddToRecentFileList(m_recentFiles, path);
}

bool CWinApp::OnOpenRecentFile(unsigned nID) {
    if (nID < ID_FILE_MRU_FILE1 || nID > ID_FILE_MRU_FILE4) {
        return false;
    }
    const std::size_t nPlace = nID - ID_FILE_MRU_FILE1;
    if (m_recentFiles[nPlace].empty()) {
        return true; // an empty place opens nothing
    }
    // The file as the settings file names it, also where the list holds only its first
    // 259 characters.
    const std::string path = WholeRecentFile(m_recentFiles[nPlace]);
    if (OpenDocumentFile(path.c_str()) == nullptr) {
        // It could not be opened (the user has been told): the place goes, and the places
        // after it move up one.
        for (std::size_t i = nPlace; i + 1 < m_recentFiles.size(); ++i) {
            m_recentFiles[i] = std::move(m_recentFiles[i + 1]);
        }
        m_recentFiles.back().clear();
    }
    return true;
}

void CWinApp::OnAppExit() {
    // The same request as the window's Close box.
    if (m_pMainWnd != nullptr && m_pMainWnd->GetSafeWidget() != nullptr) {
        m_pMainWnd->GetSafeWidget()->close();
    }
}

// ---------------------------------------------------------------------------------------
// Start-up and the way out

bool AfxWinInit(int argc, char** argv) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || QCoreApplication::instance() == nullptr) {
        return false;
    }
    pApp->ResetForRun();

    // The program's file as the system knows it; the name it was called by only when that
    // is not available.
    QString filePath = QCoreApplication::applicationFilePath();
    if (filePath.isEmpty() && argc > 0 && argv != nullptr && argv[0] != nullptr) {
        filePath = QString::fromLocal8Bit(argv[0]);
    }
    // Program files here have no extension, so the base name is the whole file name.
    pApp->m_strExeName = QFileInfo(filePath).fileName().toStdString();

    std::string_view title;
    if (!pApp->m_strAppNameArg.empty()) {
        pApp->m_strAppName = pApp->m_strAppNameArg;
    } else if (afx::AfxLoadString(AFX_IDS_APP_TITLE, title)) {
        pApp->m_strAppName = std::string(title);
    } else {
        pApp->m_strAppName = pApp->m_strExeName;
    }
    pApp->m_strProfileName = AsciiLower(pApp->m_strExeName + ".ini");
    pApp->m_strProfilePath = afx::AfxProfilePath(pApp->m_strProfileName);
    pApp->m_nCmdShow = StartupShowCommand();

    afx::AfxInstallKeyFilter();
    return true;
}

void AfxSetDesktopFileName(std::string_view id) {
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size())));
}

int AfxWinMain(int argc, char** argv) {
    // Qt keeps a reference to the count of the arguments it is given: they live as long as
    // this call, and so does the application made here.
    static char kDefaultName[] = "pelk";
    char* qtArgv[] = {argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : kDefaultName,
                      nullptr};
    int nQtArgc = 1;
    std::unique_ptr<QApplication> pOwnedApp;
    if (QCoreApplication::instance() == nullptr) {
        pOwnedApp = afx::AfxCreateApplication(nQtArgc, qtArgv);
    }
    // The loop ends when the main window is destroyed, not when the last window closes
    // (a message box before the main window exists is a window too).
    const bool bQuitOnLastClosed = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);

    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || !AfxWinInit(argc, argv)) {
        QGuiApplication::setQuitOnLastWindowClosed(bQuitOnLastClosed);
        return -1;
    }
    auto* pWatcher = new AfxSessionWatcher(QCoreApplication::instance());

    int nExitCode = 0;
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd != nullptr) {
            pApp->m_pMainWnd->DestroyWindow();
        }
        pApp->ExitInstance();
        nExitCode = 1;
    } else {
        pApp->Run();
        nExitCode = pApp->ExitInstance();
    }

    // Whatever is still open (a test that left the window) goes while Qt is still here.
    if (pApp->m_pMainWnd != nullptr) {
        pApp->CloseAllDocuments(true);
        if (pApp->m_pMainWnd != nullptr) {
            pApp->m_pMainWnd->DestroyWindow();
        }
    }
    delete pWatcher;
    QGuiApplication::setQuitOnLastWindowClosed(bQuitOnLastClosed);
    return nExitCode;
}

// ---------------------------------------------------------------------------------------
// File prompts

bool AfxPromptFileName(std::string& fileName, unsigned nIDSTitle, bool bOpenFileDialog) {
    // A copy: the operation may replace itself while its dialog is open.
    const AfxFilePromptProc proc = PromptProc();
    if (proc) {
        return proc(fileName, nIDSTitle, bOpenFileDialog);
    }
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->DoPromptFileName(fileName, nIDSTitle, bOpenFileDialog);
}

AfxFilePromptProc AfxSetFilePromptProc(AfxFilePromptProc proc) {
    return std::exchange(PromptProc(), std::move(proc));
}

// ---------------------------------------------------------------------------------------
// The hourglass

CWaitCursor::CWaitCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_bShown = true;
    }
}

CWaitCursor::~CWaitCursor() {
    Restore();
}

void CWaitCursor::Restore() {
    if (m_bShown) {
        m_bShown = false;
        QGuiApplication::restoreOverrideCursor();
    }
}
