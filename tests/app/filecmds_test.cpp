// SPDX-License-Identifier: GPL-3.0-or-later
// New, Open and Save in the running program, with real keys and real files: the Save As
// initial name, zero-byte saves without an added extension, upper-case titles with paths that
// keep their case, the recent-file list up to the settings file, Open of any file leaving it
// untouched, Open of the document's own file, New after Open, Save through Save As for a file
// that is read-only or holds data, every message of the two failure tables reached through a
// real failure of the file system, the recent-file commands, and the hourglass around the
// document's loading and storing.

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/mainfrm.h"
#include "app/pelkdoc.h"
#include "framework/doc.h"
#include "framework/doctempl.h"
#include "framework/filedlg.h"
#include "framework/fileops.h"
#include "tests/app/app_fixture.h"

using namespace pelk::test;

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

bool HourglassShows() {
    const QCursor* pCursor = QGuiApplication::overrideCursor();
    return pCursor != nullptr && pCursor->shape() == Qt::WaitCursor;
}

// The file prompt and the message boxes as a script: each prompt takes the next answer
// (none left, or nullopt: the user cancels) and is recorded with its initial name, title
// and form; each box is recorded with whether the hourglass showed over it. A Save answer
// naming a file that is there stands for the user's yes to the dialog's replace question,
// which the dialog records as the real one does; afterAnswer then runs, as another program
// acting between the dialog's look and the Save.
struct PromptCall {
    std::string initialName;
    unsigned nIDSTitle;
    bool bOpen;
};
struct BoxCall {
    std::string text;
    unsigned nType;
    bool bHourglass;
};

class Script {
public:
    Script() {
        m_previousPrompt =
            AfxSetFilePromptProc([this](std::string& name, unsigned nIDSTitle, bool bOpen) {
                prompts.push_back({name, nIDSTitle, bOpen});
                if (m_answers.empty()) {
                    return false;
                }
                const std::optional<std::string> answer = m_answers.front();
                m_answers.pop_front();
                if (!answer) {
                    return false;
                }
                name = *answer;
                if (!bOpen) {
                    if (const std::optional<afx::FileId> file = afx::AfxFileId(name)) {
                        afx::AfxAgreeToReplace(name, *file);
                    }
                }
                if (afterAnswer) {
                    afterAnswer(name);
                }
                return true;
            });
        m_previousBox = AfxSetMessageBoxProc(
            [this](std::string_view text, unsigned nType, unsigned /*nIDHelp*/) {
                boxes.push_back({std::string(text), nType, HourglassShows()});
                return IDOK;
            });
    }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    ~Script() {
        AfxSetFilePromptProc(m_previousPrompt);
        AfxSetMessageBoxProc(m_previousBox);
    }

    void Answer(std::optional<std::string> answer) { m_answers.push_back(std::move(answer)); }
    void Cancel() { m_answers.push_back(std::nullopt); }

    std::vector<PromptCall> prompts;
    std::vector<BoxCall> boxes;
    std::function<void(const std::string&)> afterAnswer;

private:
    std::deque<std::optional<std::string>> m_answers;
    AfxFilePromptProc m_previousPrompt;
    AfxMessageBoxProc m_previousBox;
};

// A folder of the test's own that an unprivileged user may enter.
class Folder {
public:
    Folder() {
        ::chmod(m_dir.path().toLocal8Bit().constData(), 0755);
        // As the system names it, so that a full path made from the current folder matches.
        m_path = QFileInfo(m_dir.path()).canonicalFilePath().toStdString();
    }
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return Path() + "/" + name; }

private:
    QTemporaryDir m_dir;
    std::string m_path;
};

QStringList Listing(const std::string& folder) {
    return QDir(QString::fromStdString(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool WriteFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<unreadable>";
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a file is, as far as a file command could change it.
struct FileLook {
    bool bExists = false;
    mode_t mode = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
    std::string data;
    bool operator==(const FileLook& other) const {
        return bExists == other.bExists && mode == other.mode && size == other.size &&
               mtime.tv_sec == other.mtime.tv_sec && mtime.tv_nsec == other.mtime.tv_nsec &&
               ctime.tv_sec == other.ctime.tv_sec && ctime.tv_nsec == other.ctime.tv_nsec &&
               data == other.data;
    }
};

FileLook Look(const std::string& path) {
    FileLook look;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return look;
    }
    look.bExists = true;
    look.mode = st.st_mode;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        return look; // a device's times move with everybody's use of it
    }
    look.size = st.st_size;
    look.mtime = st.st_mtim;
    look.ctime = st.st_ctim;
    if (S_ISREG(st.st_mode)) {
        look.data = ReadFile(path);
    }
    return look;
}

// The message of a failure row with the file's path in place of "%1".
std::string Message(std::string_view text, const std::string& path) {
    std::string message(text);
    const std::size_t nPos = message.find("%1");
    if (nPos != std::string::npos) {
        message.replace(nPos, 2, path);
    }
    return message;
}

constexpr const char* kNotFound =
    "%1\nCannot find this file.\nPlease verify that the correct path and file name are given.";
constexpr const char* kReadDenied = "Unable to read from %1, it is opened by someone else.";
constexpr const char* kReadGeneric = "An unexpected error occurred while reading %1.";
constexpr const char* kOpenSharing = "Failed to open document.";
constexpr const char* kWriteDenied =
    "Unable to write to %1, it is read-only or opened by someone else.";
constexpr const char* kWriteGeneric = "An unexpected error occurred while writing %1.";
constexpr const char* kSaveSharing = "Invalid filename.";

// The document and what shows of it.
struct DocLook {
    std::string title;
    std::string path;
    QString windowTitle;
    afx::RecentFileList recent;
    bool operator==(const DocLook& other) const {
        return title == other.title && path == other.path && windowTitle == other.windowTitle &&
               recent == other.recent;
    }
};

DocLook Doc() {
    CDocument* pDoc = MainFrame()->GetActiveDocument();
    return {pDoc->GetTitle(), pDoc->GetPathName(), MainWindow()->windowTitle(),
            theApp.m_recentFiles};
}

QString Recent() {
    QStringList list;
    for (const std::string& entry : theApp.m_recentFiles) {
        list << Q(entry);
    }
    return list.join(QLatin1Char('|'));
}

// A key of the key table, typed into the frequency field.
void Press(Qt::Key key) {
    QLineEdit* pField = Control<QLineEdit>(IDC_FREQUENCY);
    pField->setFocus();
    QTest::keyClick(pField, key, Qt::ControlModifier);
}

// The form with values taken in (the frequency) and values not taken in (a text put into
// the result field, the other feed line clicked): a refresh shows the first again and
// undoes the others.
constexpr char kNotTakenIn[] = "typed, not taken in";
void MarkForm() {
    QLineEdit* pFrequency = Control<QLineEdit>(IDC_FREQUENCY);
    pFrequency->setFocus();
    pFrequency->selectAll();
    QTest::keyClicks(pFrequency, QStringLiteral("14.2"));
    Control<QLineEdit>(IDC_IMAX_POINTS)->setText(QString::fromLatin1(kNotTakenIn));
    Control<QRadioButton>(IDC_TWINLEAD)->click();
}
bool FormRefreshed() {
    return Control<QLineEdit>(IDC_FREQUENCY)->text() == QLatin1String("14.2") &&
           Control<QLineEdit>(IDC_IMAX_POINTS)->text().isEmpty() &&
           Control<QRadioButton>(IDC_LADDER_LINE)->isChecked() &&
           !Control<QRadioButton>(IDC_TWINLEAD)->isChecked();
}
bool FormAsMarked() {
    return Control<QLineEdit>(IDC_FREQUENCY)->text() == QLatin1String("14.2") &&
           Control<QLineEdit>(IDC_IMAX_POINTS)->text() == QLatin1String(kNotTakenIn) &&
           Control<QRadioButton>(IDC_TWINLEAD)->isChecked();
}

// For the length of one command, the program runs as an unprivileged user (nobody) when the
// tests run as root, whom no permission stops; otherwise as the user it is.
class Unprivileged {
public:
    Unprivileged() {
        if (::geteuid() != 0) {
            m_bReady = true;
            return;
        }
        if (::setegid(65534) != 0) {
            m_why = std::string("setegid: ") + std::strerror(errno);
            return;
        }
        if (::seteuid(65534) != 0) {
            m_why = std::string("seteuid: ") + std::strerror(errno);
            ::setegid(0);
            return;
        }
        m_bWasRoot = true;
        m_bReady = true;
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;
    ~Unprivileged() {
        if (m_bWasRoot) {
            ::seteuid(0);
            ::setegid(0);
        }
    }
    bool Ready() const { return m_bReady; }
    const std::string& Why() const { return m_why; }

private:
    bool m_bReady = false;
    bool m_bWasRoot = false;
    std::string m_why;
};

// Whether a file can be opened for reading as we are now: the check that the permission
// cases really deny. A mode goes with every open: one that may create the file needs it, and
// the fortified open refuses to run without it.
bool CanOpen(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

// A failure case: what is at the name the user gives, and what holds it (a lock).
struct Target {
    std::string path;
    int nLockFd = -1; // an exclusive lock another program holds on the file
};

Target Missing(const Folder& dir) {
    return {dir / "no such folder/file.txt"};
}
Target MissingFile(const Folder& dir) {
    return {dir / "gone.txt"};
}
Target UnderAFile(const Folder& dir) {
    WriteFile(dir / "plain.txt", "x");
    return {dir / "plain.txt/inside.txt"};
}
Target NameTooLong(const Folder& dir) {
    return {dir / std::string(300, 'n')};
}
Target PercentFolder(const Folder& dir) {
    return {dir / "%1 and %s%n/file.txt"};
}
Target NoPermission(const Folder& dir) {
    WriteFile(dir / "secret.txt", "secret");
    ::chmod((dir / "secret.txt").c_str(), 0000);
    return {dir / "secret.txt"};
}
Target ClosedFolder(const Folder& dir) {
    ::mkdir((dir / "closed").c_str(), 0755);
    WriteFile(dir / "closed/file.txt", "inside");
    ::chmod((dir / "closed").c_str(), 0000);
    return {dir / "closed/file.txt"};
}
Target ReadOnlyFolder(const Folder& dir) {
    ::mkdir((dir / "shut").c_str(), 0555);
    return {dir / "shut/new.txt"};
}
Target ReadOnlyFile(const Folder& dir) {
    WriteFile(dir / "Locked.TXT", "keep me");
    ::chmod((dir / "Locked.TXT").c_str(), 0444);
    return {dir / "Locked.TXT"};
}
Target Directory(const Folder& dir) {
    ::mkdir((dir / "a folder").c_str(), 0755);
    return {dir / "a folder"};
}
Target NamedPipe(const Folder& dir) {
    ::mkfifo((dir / "pipe").c_str(), 0666);
    return {dir / "pipe"};
}
Target Device(const Folder& /*dir*/) {
    return {"/dev/null"};
}
Target HeldByAnother(const Folder& dir) {
    WriteFile(dir / "busy.txt", "in use");
    const int fd = ::open((dir / "busy.txt").c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return {dir / "busy.txt"};
    }
    return {dir / "busy.txt", fd};
}

using TargetMaker = Target (*)(const Folder&);

struct FailureRow {
    const char* name;
    bool bSave; // Save (through Save As) rather than Open
    TargetMaker make;
    const char* message;
    bool bUnprivileged;
};

const FailureRow kFailures[] = {
    // Open, reading the chosen file.
    {"open missing folder", false, Missing, kNotFound, false},
    {"open missing file", false, MissingFile, kNotFound, false},
    {"open under a file", false, UnderAFile, kNotFound, false},
    {"open name too long", false, NameTooLong, kNotFound, false},
    {"open percent signs in the path", false, PercentFolder, kNotFound, false},
    {"open file without permission", false, NoPermission, kReadDenied, true},
    {"open file in a closed folder", false, ClosedFolder, kReadDenied, true},
    {"open directory", false, Directory, kReadGeneric, false},
    {"open named pipe", false, NamedPipe, kReadGeneric, false},
    {"open device", false, Device, kReadGeneric, false},
    {"open file locked by another", false, HeldByAnother, kOpenSharing, false},
    // Save, creating or writing the file.
    {"save missing folder", true, Missing, kNotFound, false},
    {"save percent signs in the path", true, PercentFolder, kNotFound, false},
    {"save read-only file", true, ReadOnlyFile, kWriteDenied, false},
    {"save read-only file unprivileged", true, ReadOnlyFile, kWriteDenied, true},
    {"save folder without write permission", true, ReadOnlyFolder, kWriteDenied, true},
    {"save directory", true, Directory, kWriteGeneric, false},
    {"save named pipe", true, NamedPipe, kWriteGeneric, false},
    {"save device", true, Device, kWriteGeneric, false},
    {"save file locked by another", true, HeldByAnother, kSaveSharing, false},
};

// A hang turned into a failure: when the watched work has not come back within the limit,
// the test program says so and ends, instead of stopping the whole test run for good.
class Watchdog {
public:
    explicit Watchdog(std::string what, std::chrono::seconds limit = std::chrono::seconds(30))
        : m_thread([this, what = std::move(what), limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_cvDone.wait_for(lock, limit, [this] { return m_bDone; })) {
                  std::fprintf(stderr, "FAIL: %s did not come back within %lld s: it hangs\n",
                               what.c_str(), static_cast<long long>(limit.count()));
                  std::_Exit(1);
              }
          }) {}
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_bDone = true;
        }
        m_cvDone.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cvDone;
    bool m_bDone = false;
    std::thread m_thread;
};

// Runs act on the next file dialog shown modally, from within the dialog's own loop.
void WhenDialogShows(std::function<void(QFileDialog&)> act) {
    auto* pTimer = new QTimer;
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout, pTimer, [pTimer, act = std::move(act)] {
        if (auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            pTimer->stop();
            pTimer->deleteLater();
            act(*pDialog);
        }
    });
    pTimer->start();
}

// A child process holding a write lease on a file: whoever opens the file waits until the
// holder lets go, which this one never does, or until the system breaks the lease (after
// /proc/sys/fs/lease-break-time, 45 s by default). Reading such a file hangs.
class LeaseHolder {
public:
    explicit LeaseHolder(const std::string& path) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL); // ends with the test, however that ends
            ::signal(SIGIO, SIG_IGN);           // the notice that somebody wants the file
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const char ok = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? '1' : '0';
            (void)!::write(fds[1], &ok, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(fds[1]);
        char ok = '0';
        if (m_pid > 0 && ::read(fds[0], &ok, 1) == 1) {
            m_bHeld = ok == '1';
        }
        ::close(fds[0]);
    }
    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;
    ~LeaseHolder() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Held() const { return m_bHeld; }

private:
    pid_t m_pid = -1;
    bool m_bHeld = false;
};

// The names of the files in a folder that were opened while the watch was on (the folder
// itself, which a listing opens, not counted).
class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        m_bReady = m_fd >= 0 && ::inotify_add_watch(m_fd, folder.c_str(), IN_OPEN) >= 0;
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    ~OpenWatch() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    bool Ready() const { return m_bReady; }
    QStringList Opened() const {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t nRead = ::read(m_fd, buffer, sizeof buffer);
            if (nRead <= 0) {
                break;
            }
            for (ssize_t nPos = 0; nPos < nRead;) {
                const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + nPos);
                if (pEvent->len > 0) {
                    names << QString::fromUtf8(pEvent->name);
                }
                nPos += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
            }
        }
        names.removeDuplicates();
        return names;
    }

private:
    int m_fd;
    bool m_bReady = false;
};

// The file dialog of Open shown on a folder, with what its file-system model says of a file
// there once it has looked at it.
struct ShownFolder {
    std::unique_ptr<QFileDialog> pDialog;
    QFileSystemModel* pModel = nullptr;
};
ShownFolder ShowOpenDialogOn(const QString& folder) {
    ShownFolder shown;
    shown.pDialog = afx::AfxMakeFileDialog(nullptr, AFX_IDS_OPENFILE, true, std::string());
    shown.pDialog->setDirectory(folder);
    shown.pDialog->show();
    shown.pModel = shown.pDialog->findChild<QFileSystemModel*>();
    return shown;
}

// A document that tells what its loading and storing saw, and can fail while doing it.
class CProbeDoc : public CPelkDoc {
    DECLARE_DYNCREATE(CProbeDoc)
public:
    struct Call {
        bool bLoading;
        bool bModified;
        bool bHourglass;
    };
    void Serialize(CArchive& ar) override {
        s_calls.push_back({ar.IsLoading(), IsModified(), HourglassShows()});
        if (s_bThrow) {
            throw std::runtime_error("the probe fails");
        }
    }
    static inline std::vector<Call> s_calls;
    static inline bool s_bThrow = false;
};
IMPLEMENT_DYNCREATE(CProbeDoc, CPelkDoc)

} // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // First of the tests that show Qt's own dialog: Qt reads where its state file lies only
    // once in a process, at the first dialog.
    void fileDialogsLeaveAPipeAsQtProjectConfAlone() {
        PelkRun run;
        Folder dir;
        QVERIFY(::mkdir(run.ConfigDir().c_str(), 0700) == 0);
        const std::string pipe = run.ConfigDir() + "/QtProject.conf";
        QVERIFY(::mkfifo(pipe.c_str(), 0600) == 0);
        const std::string saved = dir / "dipole";
        run.Run([&] {
            const AfxFilePromptProc recorder = AfxSetFilePromptProc({}); // the real dialogs
            {
                Watchdog watchdog("Open and Save As with a pipe as QtProject.conf");
                WhenDialogShows([](QFileDialog& dialog) { dialog.reject(); });
                Press(Qt::Key_O);
                WhenDialogShows([](QFileDialog& dialog) { dialog.reject(); });
                Press(Qt::Key_S);
                WhenDialogShows([&](QFileDialog& dialog) {
                    // Typed into the name field, as the user does.
                    auto* pName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    QVERIFY(pName != nullptr);
                    pName->setText(Q(saved));
                    static_cast<QDialog&>(dialog).accept(); // as the Save button does
                });
                Press(Qt::Key_S);
            }
            AfxSetFilePromptProc(recorder);
            QCOMPARE(Q(Doc().path), Q(saved));
            MainWindow()->close();
        });
        struct stat st {};
        QVERIFY(::lstat(pipe.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
        // Beside the program's own settings file and its lock, nothing was made.
        const QString settings = QFileInfo(Q(run.SettingsPath())).fileName();
        QStringList listing = Listing(run.ConfigDir());
        listing.sort();
        QStringList expected{QStringLiteral("QtProject.conf"), settings, settings + ".lock"};
        expected.sort();
        QCOMPARE(listing, expected);
    }

    void fileDialogNamesTypesWithoutReadingFiles() {
        PelkRun run; // the program's strings
        Folder dir;
        QVERIFY(::mkfifo((dir / "pipe").c_str(), 0644) == 0);
        // Without an extension: only its content would say it is a PDF document.
        QVERIFY(WriteFile(dir / "pdf-without-extension", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"));
        QVERIFY(WriteFile(dir / "leased-notes", "whoever opens this waits"));
        LeaseHolder lease(dir / "leased-notes");
        OpenWatch watch(dir.Path());
        QVERIFY(watch.Ready());
        {
            Watchdog watchdog("the Open dialog on a folder with a pipe and a leased file");
            ShownFolder shown = ShowOpenDialogOn(Q(dir.Path()));
            QVERIFY(shown.pModel != nullptr);
            for (const char* name : {"pdf-without-extension", "leased-notes", "pipe"}) {
                const QModelIndex index = shown.pModel->index(Q(dir / name));
                QVERIFY2(index.isValid(), name);
                QTRY_VERIFY_WITH_TIMEOUT(!shown.pModel->type(index).isEmpty(), 20000);
            }
            const QString pdfType =
                shown.pModel->type(shown.pModel->index(Q(dir / "pdf-without-extension")));
            QVERIFY2(!pdfType.contains(QStringLiteral("PDF")), qPrintable(pdfType));
            shown.pDialog.reset();
        }
        QCOMPARE(watch.Opened(), QStringList());
        if (!lease.Held()) {
            qWarning("no lease could be taken here: the hang itself was not tried");
        }
    }

    void fileDialogShowsProcWithoutBlocking() {
        if (::geteuid() != 0) {
            QSKIP("as root only: /proc/kmsg, whose read waits for kernel messages, is root's");
        }
        PelkRun run;
        Watchdog watchdog("the Open dialog on /proc");
        ShownFolder shown = ShowOpenDialogOn(QStringLiteral("/proc"));
        QVERIFY(shown.pModel != nullptr);
        const QModelIndex kmsg = shown.pModel->index(QStringLiteral("/proc/kmsg"));
        QVERIFY(kmsg.isValid());
        QTRY_VERIFY_WITH_TIMEOUT(!shown.pModel->type(kmsg).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            shown.pModel->rowCount(shown.pModel->index(QStringLiteral("/proc"))) > 10, 20000);
        QTest::qWait(200); // let the model take in what it gathered of every entry
        shown.pDialog.reset();
    }

    void saveLeavesDataThatArrivesWhileItOpensTheFile() {
        PelkRun run;
        Folder dir;
        const std::string own = dir / "own.txt";
        const std::string free = dir / "free.txt";
        QVERIFY(WriteFile(own, ""));
        run.Run([&] {
            Script script;
            script.Answer(own);
            Press(Qt::Key_O);
            QCOMPARE(Q(Doc().path), Q(own));
            const DocLook before = Doc();

            // Save of the document's own empty file: another program writes into it between
            // Save's look and the open. The data stays, and the Save goes to Save As with
            // the path; cancelled, nothing changes.
            static std::string s_target;
            s_target = own;
            afx::AfxSetSaveOpenHook([](const std::string& path) {
                if (path == s_target) {
                    std::ofstream(path, std::ios::app) << "QSO 14.2";
                }
            });
            script.Cancel();
            Press(Qt::Key_S);
            QCOMPARE(script.prompts.size(), std::size_t{2});
            QCOMPARE(Q(script.prompts[1].initialName), Q(own));
            QCOMPARE(Q(ReadFile(own)), QStringLiteral("QSO 14.2"));
            QVERIFY(Doc() == before);
            QVERIFY(script.boxes.empty());
            afx::AfxSetSaveOpenHook(nullptr);

            // Save As of a name that is free when the dialog looks; another program makes the
            // file, with data, before the Save opens it. The data stays; Save As again.
            script.afterAnswer = [&](const std::string& name) {
                if (name == free) {
                    WriteFile(free, "73");
                }
            };
            script.Answer(free);
            script.Cancel();
            MainFrame()->OnCommand(ID_FILE_SAVE_AS, CN_COMMAND);
            script.afterAnswer = nullptr;
            QCOMPARE(script.prompts.size(), std::size_t{4});
            QCOMPARE(Q(script.prompts[3].initialName), Q(free));
            QCOMPARE(Q(ReadFile(free)), QStringLiteral("73"));
            QVERIFY(Doc() == before);
            QVERIFY(script.boxes.empty());

            // Chosen again, the dialog has asked about that very file: emptied now.
            script.Answer(free);
            MainFrame()->OnCommand(ID_FILE_SAVE_AS, CN_COMMAND);
            QCOMPARE(Look(free).size, off_t{0});
            QCOMPARE(Q(Doc().path), Q(free));
            QVERIFY(script.boxes.empty());
            MainWindow()->close();
        });
    }

    void pathWithBlanksAtItsEndStaysOutOfTheRecentList() {
        PelkRun run;
        Folder dir;
        const std::string path = dir / "  sp  ";
        run.WriteSettings("[Recent File List]\nFile1=/home/ham/a.txt\n");
        run.Run([&] {
            Script script;
            script.Answer(path);
            Press(Qt::Key_S);
            // Saved under exactly that name, and the document's; the list, whose file would
            // give back "  sp" for it, does not take it.
            QCOMPARE(Look(path).size, off_t{0});
            QCOMPARE(Q(Doc().path), Q(path));
            QCOMPARE(Q(Doc().title), QStringLiteral("  SP  "));
            QCOMPARE(Recent(), QStringLiteral("/home/ham/a.txt|||"));
            QVERIFY(script.boxes.empty());
            MainWindow()->close();
        });
        QCOMPARE(Q(run.ReadSettings().value_or("")),
                 QStringLiteral("[Recent File List]\nFile1=/home/ham/a.txt\n"));
        QVERIFY(!Look(dir / "  sp").bExists);
    }

    void saveOfTheNewDocument() {
        PelkRun run;
        Folder dir;
        const std::string path = dir / "ant40m";
        run.Run([&] {
            Script script;
            MarkForm();
            // Cancelled: nothing changes, nothing is made.
            script.Cancel();
            Press(Qt::Key_S);
            QCOMPARE(script.prompts.size(), std::size_t{1});
            QCOMPARE(Q(script.prompts[0].initialName), QStringLiteral("Pelk"));
            QCOMPARE(script.prompts[0].nIDSTitle, AFX_IDS_SAVEFILE);
            QVERIFY(!script.prompts[0].bOpen);
            QCOMPARE(Q(Doc().title), QStringLiteral("Pelk"));
            QVERIFY(Doc().path.empty());
            QVERIFY(!Look(path).bExists);

            // A name without an extension: exactly that file, of zero bytes.
            script.Answer(path);
            Press(Qt::Key_S);
            QCOMPARE(script.prompts.size(), std::size_t{2});
            QCOMPARE(Q(script.prompts[1].initialName), QStringLiteral("Pelk"));
            const FileLook look = Look(path);
            QVERIFY(look.bExists);
            QVERIFY(S_ISREG(look.mode));
            QCOMPARE(look.size, off_t{0});
            QCOMPARE(QDir(Q(dir.Path())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("ant40m")});
            QCOMPARE(Q(Doc().path), Q(path));
            QCOMPARE(Q(Doc().title), QStringLiteral("ANT40M"));
            QCOMPARE(MainWindow()->windowTitle(),
                     QStringLiteral("Pelk Windows Application - ANT40M"));
            QCOMPARE(Q(theApp.m_recentFiles[0]), Q(path));
            // Save does not show the form again.
            QVERIFY(FormAsMarked());
            QVERIFY(script.boxes.empty());
            QVERIFY(QGuiApplication::overrideCursor() == nullptr);

            // Saved again: the file exists, may be written and is empty, so no dialog.
            Press(Qt::Key_S);
            QCOMPARE(script.prompts.size(), std::size_t{2});
            QCOMPARE(Look(path).size, off_t{0});
            QCOMPARE(Q(Doc().path), Q(path));
            QVERIFY(script.boxes.empty());
            MainWindow()->close();
        });
        // The path reaches the settings file at exit.
        const std::optional<std::string> settings = run.ReadSettings();
        QVERIFY(settings.has_value());
        QCOMPARE(Q(*settings), QStringLiteral("[Recent File List]\nFile1=") + Q(path) + "\n");
    }

    void openOfAnyFileLeavesItUntouched_data() {
        QTest::addColumn<QString>("name");    // the file made in the folder
        QTest::addColumn<QByteArray>("data"); // its contents
        QTest::addColumn<QString>("answer");  // the name given to the prompt; empty: the full one
        QTest::addColumn<QString>("title");
        QTest::newRow("text file")
            << "notes.txt" << QByteArray("73 de PELK\n") << QString() << "NOTES.TXT";
        QTest::newRow("binary with NUL bytes") << "Image.BIN"
                                               << QByteArray("\x7f"
                                                             "ELF\0\0\x01\xff",
                                                             8)
                                               << QString() << "IMAGE.BIN";
        QTest::newRow("empty, no extension, mixed case")
            << "ReadMe" << QByteArray() << QString() << "README";
        QTest::newRow("a megabyte")
            << "big.dat" << QByteArray(1 << 20, 'x') << QString() << "BIG.DAT";
        QTest::newRow("relative name") << "Rel.txt" << QByteArray("r") << "sub/../Rel.txt"
                                       << "REL.TXT";
        QTest::newRow("letters beyond ASCII")
            << QString::fromUtf8("antenne-\xc3\xa4.txt") << QByteArray("a") << QString()
            << QString::fromUtf8("ANTENNE-\xc3\x84.TXT");
        QTest::newRow("percent signs")
            << "a%1b%s.txt" << QByteArray("p") << QString() << "A%1B%S.TXT";
    }

    void openOfAnyFileLeavesItUntouched() {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(QString, answer);
        QFETCH(QString, title);
        PelkRun run;
        Folder dir;
        const std::string path = dir / name.toStdString();
        QVERIFY(WriteFile(path, data.toStdString()));
        ::mkdir((dir / "sub").c_str(), 0755);
        const FileLook before = Look(path);
        const QString oldCurrent = QDir::currentPath();
        QDir::setCurrent(Q(dir.Path()));
        run.WriteSettings("[Recent File List]\nFile1=/HOME/HAM/A.TXT\n");
        run.Run([&] {
            Script script;
            MarkForm();
            script.Answer(answer.isEmpty() ? path : answer.toStdString());
            Press(Qt::Key_O);
            QCOMPARE(script.prompts.size(), std::size_t{1});
            QCOMPARE(Q(script.prompts[0].initialName), QString());
            QCOMPARE(script.prompts[0].nIDSTitle, AFX_IDS_OPENFILE);
            QVERIFY(script.prompts[0].bOpen);
            QVERIFY(script.boxes.empty());
            // The path is made full and keeps its case; the title is upper case.
            QCOMPARE(Q(Doc().path), Q(path));
            QCOMPARE(Q(Doc().title), title);
            QCOMPARE(MainWindow()->windowTitle(), "Pelk Windows Application - " + title);
            QCOMPARE(Recent(), Q(path) + "|/HOME/HAM/A.TXT||");
            // The form shows its taken-in values again.
            QVERIFY(FormRefreshed());
            QVERIFY(QGuiApplication::overrideCursor() == nullptr);
            QVERIFY(!MainFrame()->GetActiveDocument()->IsModified());
            MainWindow()->close();
        });
        QDir::setCurrent(oldCurrent);
        // Read nothing, changed nothing.
        QVERIFY(Look(path) == before);
    }

    void openOfTheDocumentsOwnFileChangesNothing_data() {
        QTest::addColumn<QString>("again"); // the name given the second time
        QTest::newRow("same path") << "notes.txt";
        QTest::newRow("same full path by another way") << "sub/../notes.txt";
    }

    void openOfTheDocumentsOwnFileChangesNothing() {
        QFETCH(QString, again);
        PelkRun run;
        Folder dir;
        const std::string path = dir / "notes.txt";
        QVERIFY(WriteFile(path, "x"));
        ::mkdir((dir / "sub").c_str(), 0755);
        run.Run([&] {
            Script script;
            script.Answer(path);
            Press(Qt::Key_O);
            QCOMPARE(Q(Doc().path), Q(path));
            // A list in which the file is not first: opening it again must not move it.
            theApp.m_recentFiles = {"/X", path, "/Y", ""};
            MarkForm();
            MainWindow()->setWindowState(MainWindow()->windowState() | Qt::WindowMinimized);
            QVERIFY(MainWindow()->isMinimized());
            const DocLook before = Doc();

            script.Answer(dir / again.toStdString());
            MainFrame()->OnCommand(ID_FILE_OPEN, CN_COMMAND);
            QCOMPARE(script.prompts.size(), std::size_t{2});
            QVERIFY(Doc() == before);
            QVERIFY(FormAsMarked());
            QVERIFY(!MainWindow()->isMinimized());
            QVERIFY(MainWindow()->isVisible());
            QVERIFY(script.boxes.empty());
            QVERIFY(QGuiApplication::overrideCursor() == nullptr);
            MainWindow()->close();
        });
    }

    void namesDifferingInCaseAreDifferentFiles() {
        PelkRun run;
        Folder dir;
        QVERIFY(WriteFile(dir / "Notes.txt", "upper"));
        QVERIFY(WriteFile(dir / "notes.txt", "lower"));
        run.Run([&] {
            Script script;
            script.Answer(dir / "Notes.txt");
            Press(Qt::Key_O);
            script.Answer(dir / "notes.txt");
            Press(Qt::Key_O);
            // Both titles read NOTES.TXT; the second Open was an Open all the same.
            QCOMPARE(Q(Doc().path), Q(dir / "notes.txt"));
            QCOMPARE(Q(Doc().title), QStringLiteral("NOTES.TXT"));
            QCOMPARE(Recent(), Q(dir / "notes.txt") + "|" + Q(dir / "Notes.txt") + "||");
            // A name that only matches in another case names nothing.
            script.Answer(dir / "NOTES.TXT");
            Press(Qt::Key_O);
            QCOMPARE(script.boxes.size(), std::size_t{1});
            QCOMPARE(Q(script.boxes[0].text), Q(Message(kNotFound, dir / "NOTES.TXT")));
            QCOMPARE(Q(Doc().path), Q(dir / "notes.txt"));
            MainWindow()->close();
        });
    }

    void newAfterOpen() {
        PelkRun run;
        Folder dir;
        const std::string path = dir / "dipole.txt";
        QVERIFY(WriteFile(path, ""));
        run.Run([&] {
            Script script;
            // Open cancelled: nothing changes, the form is not shown again.
            MarkForm();
            const DocLook start = Doc();
            script.Cancel();
            Press(Qt::Key_O);
            QCOMPARE(script.prompts.size(), std::size_t{1});
            QVERIFY(Doc() == start);
            QVERIFY(FormAsMarked());

            script.Answer(path);
            Press(Qt::Key_O);
            QCOMPARE(Q(Doc().title), QStringLiteral("DIPOLE.TXT"));
            MarkForm();
            MainWindow()->setWindowState(MainWindow()->windowState() | Qt::WindowMinimized);

            MainFrame()->OnCommand(ID_FILE_NEW, CN_COMMAND);
            QCOMPARE(script.prompts.size(), std::size_t{2}); // no question, no prompt
            QVERIFY(script.boxes.empty());
            QCOMPARE(Q(Doc().title), QStringLiteral("Pelk"));
            QVERIFY(Doc().path.empty());
            QCOMPARE(MainWindow()->windowTitle(),
                     QStringLiteral("Pelk Windows Application - Pelk"));
            QVERIFY(FormRefreshed());
            QVERIFY(!MainWindow()->isMinimized());
            // The list keeps the file.
            QCOMPARE(Recent(), Q(path) + "|||");

            // The next Save goes through Save As again, from the title.
            Press(Qt::Key_S);
            QCOMPARE(script.prompts.size(), std::size_t{3});
            QCOMPARE(Q(script.prompts[2].initialName), QStringLiteral("Pelk"));
            QVERIFY(!script.prompts[2].bOpen);
            QCOMPARE(Look(path).size, off_t{0});
            MainWindow()->close();
        });
    }

    void saveGoesThroughSaveAsForAFileItMustNotJustEmpty_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("read-only file") << "read-only";
        QTest::newRow("file that holds data") << "data";
        QTest::newRow("file that has gone") << "gone";
    }

    void saveGoesThroughSaveAsForAFileItMustNotJustEmpty() {
        QFETCH(QString, why);
        PelkRun run;
        Folder dir;
        const std::string path = dir / "Feed.Line";
        const std::string other = dir / "copy";
        QVERIFY(WriteFile(path, why == QLatin1String("data") ? "opened, never saved" : ""));
        run.Run([&] {
            Script script;
            script.Answer(path);
            Press(Qt::Key_O);
            QCOMPARE(Q(Doc().path), Q(path));
            if (why == QLatin1String("read-only")) {
                ::chmod(path.c_str(), 0444);
            } else if (why == QLatin1String("gone")) {
                ::unlink(path.c_str());
            }
            const FileLook before = Look(path);

            // The dialog starts from the document's full path; cancelled, nothing changes.
            script.Cancel();
            Press(Qt::Key_S);
            QCOMPARE(script.prompts.size(), std::size_t{2});
            QCOMPARE(Q(script.prompts[1].initialName), Q(path));
            QCOMPARE(script.prompts[1].nIDSTitle, AFX_IDS_SAVEFILE);
            QVERIFY(!script.prompts[1].bOpen);
            QVERIFY(Look(path) == before);
            QCOMPARE(Q(Doc().path), Q(path));
            QVERIFY(script.boxes.empty());

            // Another name: saved there, and that file is the document's now.
            script.Answer(other);
            Press(Qt::Key_S);
            QCOMPARE(script.prompts.size(), std::size_t{3});
            QCOMPARE(Q(script.prompts[2].initialName), Q(path));
            QVERIFY(Look(path) == before);
            QCOMPARE(Look(other).size, off_t{0});
            QCOMPARE(Q(Doc().path), Q(other));
            QCOMPARE(Q(Doc().title), QStringLiteral("COPY"));
            QCOMPARE(Recent(), Q(other) + "|" + Q(path) + "||");
            QVERIFY(script.boxes.empty());
            MainWindow()->close();
        });
    }

    void saveOverAFileThatHoldsDataOnlyWhenChosen() {
        PelkRun run;
        Folder dir;
        const std::string path = dir / "log.txt";
        QVERIFY(WriteFile(path, "QSO log"));
        run.Run([&] {
            Script script;
            script.Answer(path);
            Press(Qt::Key_O);
            // The user chooses the same file in Save As (the dialog has asked whether to
            // replace it): it is emptied, and stays the document's.
            script.Answer(path);
            Press(Qt::Key_S);
            QCOMPARE(script.prompts.size(), std::size_t{2});
            QCOMPARE(Q(script.prompts[1].initialName), Q(path));
            QCOMPARE(Look(path).size, off_t{0});
            QCOMPARE(Q(Doc().path), Q(path));
            QCOMPARE(Q(Doc().title), QStringLiteral("LOG.TXT"));
            // Empty now: the next Save needs no dialog.
            Press(Qt::Key_S);
            QCOMPARE(script.prompts.size(), std::size_t{2});
            QVERIFY(script.boxes.empty());
            MainWindow()->close();
        });
    }

    void recentFileListMoves_data() {
        QTest::addColumn<QString>("before"); // the settings file at start-up; %1 the folder
        QTest::addColumn<QString>("opened"); // the file opened
        QTest::addColumn<QString>("list");   // the list after it, place by place
        QTest::addColumn<QString>("after");  // the settings file at exit
        const QString full =
            QStringLiteral("[Recent File List]\nFile1=%1/A\nFile2=%1/B\nFile3=%1/C\nFile4=%1/D\n");
        QTest::newRow("a new path pushes the fourth out")
            << full << "E"
            << "%1/E|%1/A|%1/B|%1/C"
            << "[Recent File List]\nFile1=%1/E\nFile2=%1/A\nFile3=%1/B\nFile4=%1/C\n";
        QTest::newRow("the third moves to the front, the fourth stays")
            << full << "C"
            << "%1/C|%1/A|%1/B|%1/D"
            << "[Recent File List]\nFile1=%1/C\nFile2=%1/A\nFile3=%1/B\nFile4=%1/D\n";
        QTest::newRow("the fourth moves to the front")
            << full << "D"
            << "%1/D|%1/A|%1/B|%1/C"
            << "[Recent File List]\nFile1=%1/D\nFile2=%1/A\nFile3=%1/B\nFile4=%1/C\n";
        QTest::newRow("the first stays") << full << "A"
                                         << "%1/A|%1/B|%1/C|%1/D" << full;
        QTest::newRow("a short list grows")
            << QStringLiteral("[Recent File List]\nFile1=%1/A\nFile2=%1/B\n") << "E"
            << "%1/E|%1/A|%1/B|"
            << "[Recent File List]\nFile1=%1/E\nFile2=%1/A\nFile3=%1/B\n";
        QTest::newRow("keys after an empty place stay as the file has them")
            << QStringLiteral("[Recent File List]\nFile1=\nFile2=%1/B\n") << "E"
            << "%1/E||%1/B|"
            << "[Recent File List]\nFile1=%1/E\nFile2=%1/B\n";
        QTest::newRow("no file before") << QString() << "E"
                                        << "%1/E|||"
                                        << "[Recent File List]\nFile1=%1/E\n";
    }

    void recentFileListMoves() {
        QFETCH(QString, before);
        QFETCH(QString, opened);
        QFETCH(QString, list);
        QFETCH(QString, after);
        PelkRun run;
        Folder dir;
        const QString d = Q(dir.Path());
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            QVERIFY(WriteFile(dir / name, ""));
        }
        if (!before.isEmpty()) {
            run.WriteSettings(before.arg(d).toStdString());
        }
        run.Run([&] {
            Script script;
            script.Answer(dir / opened.toStdString());
            Press(Qt::Key_O);
            QVERIFY(script.boxes.empty());
            QCOMPARE(Recent(), list.arg(d));
            MainWindow()->close();
        });
        const std::optional<std::string> text = run.ReadSettings();
        QVERIFY(text.has_value());
        QCOMPARE(Q(*text), after.arg(d));
    }

    void savingMovesTheListToo() {
        PelkRun run;
        Folder dir;
        QVERIFY(WriteFile(dir / "A", ""));
        run.WriteSettings(QStringLiteral("[Recent File List]\nFile1=/X\nFile2=/Y\n").toStdString());
        run.Run([&] {
            Script script;
            const QString d = Q(dir.Path());
            script.Answer(dir / "A");
            Press(Qt::Key_O);
            QCOMPARE(Recent(), d + "/A|/X|/Y|");
            theApp.m_recentFiles = {"/X", dir / "A", "/Y", ""};
            // A is empty and may be written: stored without a dialog, and first again.
            Press(Qt::Key_S);
            QCOMPARE(script.prompts.size(), std::size_t{1});
            QCOMPARE(Recent(), d + "/A|/X|/Y|");
            // Save As always asks; the new name goes first.
            script.Answer(dir / "B");
            MainFrame()->OnCommand(ID_FILE_SAVE_AS, CN_COMMAND);
            QCOMPARE(script.prompts.size(), std::size_t{2});
            QCOMPARE(Q(script.prompts[1].initialName), d + "/A");
            QCOMPARE(Recent(), d + "/B|" + d + "/A|/X|/Y");
            QCOMPARE(Q(Doc().title), QStringLiteral("B"));
            QVERIFY(script.boxes.empty());
            MainWindow()->close();
        });
    }

    void failuresShowTheMessageOfTheirRow_data() {
        QTest::addColumn<int>("nRow");
        for (int i = 0; i < static_cast<int>(std::size(kFailures)); ++i) {
            QTest::newRow(kFailures[i].name) << i;
        }
    }

    void failuresShowTheMessageOfTheirRow() {
        QFETCH(int, nRow);
        const FailureRow& row = kFailures[nRow];
        PelkRun run;
        Folder dir;
        // The document has a file that holds data, so that Save goes through Save As.
        const std::string first = dir / "first.txt";
        QVERIFY(WriteFile(first, "data"));
        const Target target = row.make(dir);
        const FileLook targetBefore = Look(target.path);
        const QStringList listingBefore = Listing(dir.Path());
        bool bSkipped = false;
        std::string why;
        run.Run([&] {
            Script script;
            script.Answer(first);
            Press(Qt::Key_O);
            QCOMPARE(Q(Doc().path), Q(first));
            MarkForm();
            const DocLook before = Doc();
            script.Answer(target.path);
            {
                std::optional<Unprivileged> nobody;
                if (row.bUnprivileged) {
                    nobody.emplace();
                    if (!nobody->Ready()) {
                        bSkipped = true;
                        why = "cannot become an unprivileged user: " + nobody->Why();
                        return;
                    }
                    // Under root's permissions the case would not fail at all.
                    if (CanOpen(target.path, row.bSave ? O_WRONLY | O_CREAT : O_RDONLY)) {
                        ::unlink(target.path.c_str());
                        bSkipped = true;
                        why = "permissions do not stop this account here";
                        return;
                    }
                }
                MainFrame()->OnCommand(row.bSave ? ID_FILE_SAVE : ID_FILE_OPEN, CN_COMMAND);
            }
            QCOMPARE(script.prompts.size(), std::size_t{2});
            QCOMPARE(Q(script.prompts[1].initialName),
                     row.bSave ? Q(first) : QString()); // Save As from the document's path
            QCOMPARE(script.boxes.size(), std::size_t{1});
            QCOMPARE(Q(script.boxes[0].text), Q(Message(row.message, target.path)));
            QCOMPARE(script.boxes[0].nType, MB_OK | MB_ICONEXCLAMATION);
            QVERIFY(!script.boxes[0].bHourglass);
            QVERIFY(QGuiApplication::overrideCursor() == nullptr);
            // The document, the window's title, the list and the form are as they were.
            QVERIFY(Doc() == before);
            QVERIFY(FormAsMarked());
            MainWindow()->close();
        });
        if (target.nLockFd >= 0) {
            ::close(target.nLockFd);
        }
        if (bSkipped) {
            QSKIP(why.c_str());
        }
        // What was at the name is as it was: nothing made, emptied or removed.
        QVERIFY(Look(target.path) == targetBefore);
        QCOMPARE(Listing(dir.Path()), listingBefore);
        QCOMPARE(Q(ReadFile(first)), QStringLiteral("data"));
    }

    void recentFileCommandsOpenTheirPlace() {
        PelkRun run;
        Folder dir;
        QVERIFY(WriteFile(dir / "A", "a"));
        run.WriteSettings(QStringLiteral("[Recent File List]\nFile1=%1/A\nFile2=%1/B\n")
                              .arg(Q(dir.Path()))
                              .toStdString());
        run.Run([&] {
            Script script;
            const QString d = Q(dir.Path());
            // An empty place opens nothing.
            QVERIFY(MainFrame()->OnCommand(ID_FILE_MRU_FILE1 + 2, CN_COMMAND));
            QVERIFY(script.boxes.empty());
            QCOMPARE(Q(Doc().title), QStringLiteral("Pelk"));
            // A file that has gone: told, and its place leaves the list.
            QVERIFY(MainFrame()->OnCommand(ID_FILE_MRU_FILE1 + 1, CN_COMMAND));
            QCOMPARE(script.boxes.size(), std::size_t{1});
            QCOMPARE(Q(script.boxes[0].text), Q(Message(kNotFound, dir / "B")));
            QCOMPARE(Recent(), d + "/A|||");
            QCOMPARE(Q(Doc().title), QStringLiteral("Pelk"));
            // A file that is there opens as with Open, without a prompt.
            MarkForm();
            QVERIFY(MainFrame()->OnCommand(ID_FILE_MRU_FILE1, CN_COMMAND));
            QCOMPARE(Q(Doc().path), Q(dir / "A"));
            QCOMPARE(Q(Doc().title), QStringLiteral("A"));
            QVERIFY(FormRefreshed());
            QVERIFY(script.prompts.empty());
            QCOMPARE(script.boxes.size(), std::size_t{1});
            MainWindow()->close();
        });
    }

    void closeCommandEndsTheProgram() {
        PelkRun run;
        Folder dir;
        const std::string path = dir / "last.txt";
        QVERIFY(WriteFile(path, ""));
        bool bGone = false;
        const int nExitCode = run.Run([&] {
            Script script;
            script.Answer(path);
            Press(Qt::Key_O);
            MainFrame()->OnCommand(ID_FILE_CLOSE, CN_COMMAND);
            bGone = theApp.m_pMainWnd == nullptr && theApp.IsQuitPosted();
            QVERIFY(script.boxes.empty());
        });
        QVERIFY(bGone);
        QCOMPARE(nExitCode, 0);
        const std::optional<std::string> text = run.ReadSettings();
        QVERIFY(text.has_value());
        QCOMPARE(Q(*text), "[Recent File List]\nFile1=" + Q(path) + "\n");
    }

    void hourglassWhileTheDocumentLoadsAndStores() {
        PelkRun run;
        Folder dir;
        const std::string path = dir / "probe.txt";
        const std::string saved = dir / "saved";
        QVERIFY(WriteFile(path, "p"));
        run.Run([&] {
            Script script;
            CSingleDocTemplate probe(IDR_MAINFRAME, RUNTIME_CLASS(CProbeDoc),
                                     RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CPelkView));
            CDocument* pDoc = probe.CreateNewDocument();
            QVERIFY(pDoc != nullptr);
            probe.SetDefaultTitle(pDoc);
            CProbeDoc::s_calls.clear();
            CProbeDoc::s_bThrow = false;

            // Loading: under the hourglass, marked modified only meanwhile.
            QVERIFY(pDoc->OnOpenDocument(path));
            QCOMPARE(CProbeDoc::s_calls.size(), std::size_t{1});
            QVERIFY(CProbeDoc::s_calls[0].bLoading);
            QVERIFY(CProbeDoc::s_calls[0].bModified);
            QVERIFY(CProbeDoc::s_calls[0].bHourglass);
            QVERIFY(!pDoc->IsModified());
            QVERIFY(QGuiApplication::overrideCursor() == nullptr);

            // Storing: under the hourglass too.
            script.Answer(saved);
            QVERIFY(pDoc->DoSave(std::string()));
            QCOMPARE(CProbeDoc::s_calls.size(), std::size_t{2});
            QVERIFY(!CProbeDoc::s_calls[1].bLoading);
            QVERIFY(CProbeDoc::s_calls[1].bHourglass);
            QVERIFY(QGuiApplication::overrideCursor() == nullptr);
            QCOMPARE(Q(pDoc->GetPathName()), Q(saved));

            // Storing fails after the file was made: told without the hourglass, and the
            // file made for the name chosen in the dialog goes again.
            CProbeDoc::s_bThrow = true;
            const std::string failed = dir / "never";
            script.Answer(failed);
            QVERIFY(!pDoc->DoSave(std::string()));
            QVERIFY(!Look(failed).bExists);
            QCOMPARE(script.boxes.size(), std::size_t{1});
            QCOMPARE(Q(script.boxes[0].text), QStringLiteral("Failed to save document."));
            QVERIFY(!script.boxes[0].bHourglass);
            QVERIFY(QGuiApplication::overrideCursor() == nullptr);
            QCOMPARE(Q(pDoc->GetPathName()), Q(saved));
            // The document's own file, stored without a dialog, stays where it is.
            QVERIFY(!pDoc->DoSave(saved));
            QVERIFY(Look(saved).bExists);
            QCOMPARE(script.boxes.size(), std::size_t{2});

            // Loading fails after the file was opened: told, and the document is new.
            QVERIFY(!pDoc->OnOpenDocument(path));
            QCOMPARE(script.boxes.size(), std::size_t{3});
            QCOMPARE(Q(script.boxes[2].text), QStringLiteral("Failed to open document."));
            QVERIFY(!script.boxes[2].bHourglass);
            QVERIFY(QGuiApplication::overrideCursor() == nullptr);
            QCOMPARE(Q(pDoc->GetTitle()), QStringLiteral("Pelk"));
            QVERIFY(pDoc->GetPathName().empty());
            QVERIFY(!pDoc->IsModified());
            QCOMPARE(Q(ReadFile(path)), QStringLiteral("p"));

            CProbeDoc::s_bThrow = false;
            pDoc->OnCloseDocument();
            QVERIFY(probe.GetFirstDocument() == nullptr);
            MainWindow()->close();
        });
    }
};

QTEST_MAIN(FileCommandsTest)
#include "filecmds_test.moc"
