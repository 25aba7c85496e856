// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a whole file: at once or not at all, permissions kept, nothing left behind.
#include "cli/outfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pelk::cli {
namespace {

// Checks WriteWholeFile against a real folder: SetUp makes a fresh temporary one, the tests act on
// paths inside it, and the contents, mode or owner are then compared with what is expected.
// Entries lists the whole folder, so a stray temporary file shows up as surely as wrong contents
// do. The signal test forks a child for each case, because the signal may end the process that
// writes, and the parent then judges the exit status and the file.
class WholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/bandmap-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const char* name) const { return m_dir + "/" + name; }
    // A file that cannot be opened reads as an empty string, so a test that expects text also
    // notices a missing file.
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    void Write(const std::string& path, const std::string& text) const {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Names in the folder, so a test sees a temporary file left behind.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_dir;
};

TEST_F(WholeFile, WritesANewFileWhole) {
    const std::string path = Path("map.svg");
    const std::string contents(200000, 'x');
    ASSERT_EQ(WriteWholeFile(path, contents), "");
    EXPECT_EQ(Read(path), contents);
    EXPECT_EQ(Entries(), std::vector<std::string>{"map.svg"});
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // umask tells the mask only by replacing it, so it is set to 0 and put straight back. With a
    // mask of 022 a new file must have 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST_F(WholeFile, ReplacesAFileAndKeepsItsPermissions) {
    const std::string path = Path("map.svg");
    // The old text is longer than the new, so writing over it in place without truncation would
    // leave a tail and fail.
    Write(path, std::string(5000, 'o'));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(WriteWholeFile(path, "new"), "");
    EXPECT_EQ(Read(path), "new");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"map.svg"});
}

TEST_F(WholeFile, RefusesWhatIsNotARegularFile) {
    const std::string folder = Path("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string pipe = Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string target = Path("target");
    Write(target, "kept");
    const std::string link = Path("link");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    for (const std::string& path : {folder, pipe, link}) {
        SCOPED_TRACE(path);
        EXPECT_NE(WriteWholeFile(path, "picture"), "");
    }
    EXPECT_EQ(Read(target), "kept");
    struct stat status {};
    // lstat looks at the link itself; stat would report a regular file whether or not the link
    // survived.
    ASSERT_EQ(::lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(::lstat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(Entries().size(), 4u); // nothing left behind
}

TEST_F(WholeFile, ClearsWhatKilledWritersLeftAndKeepsTheOwner) {
    const std::string path = Path("map.svg");
    Write(path, "old");
    // A writer killed before its rename leaves its temporary file; a live one holds its own
    // locked.
    Write(Path(".pelk-svg-Kd93xa"), "<svg half");
    const std::string live = Path(".pelk-svg-L1ve00");
    Write(live, "<svg in progress");
    const int liveFd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(liveFd, 0);
    // A flock belongs to the open file, not to the process, so it conflicts with a lock tried
    // through another open even within this one process. The descriptor must stay open until
    // WriteWholeFile has returned.
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
    // Only root can give a file away, so the owner is checked just when the test runs as root.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }

    ASSERT_EQ(WriteWholeFile(path, "new"), "");
    ::close(liveFd);
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Entries(), (std::vector<std::string>{".pelk-svg-L1ve00", "map.svg"}));
    if (root) {
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 65534u);
        EXPECT_EQ(status.st_gid, 65534u);
    }
}

TEST_F(WholeFile, FailureLeavesNothing) {
    EXPECT_NE(WriteWholeFile(Path("missing/map.svg"), "picture"), "");
    EXPECT_NE(WriteWholeFile("", "picture"), "");
    EXPECT_TRUE(Entries().empty());
}

// A signal that arrives while the temporary exists: the program ends as the signal says and
// the temporary goes with it; a signal the program ignores (as under nohup) stays ignored and
// the write completes.
int g_signal = 0;
void RaiseTheSignal() {
    std::raise(g_signal);
}

TEST_F(WholeFile, SignalDuringTheWriteRemovesTheTemporary) {
    const std::string path = Path("map.svg");
    struct Case {
        int signal;
        bool ignored;
    };
    for (const Case c :
         {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGQUIT, false},
          Case{SIGPIPE, false}, Case{SIGALRM, false}, Case{SIGUSR1, false}, Case{SIGUSR2, false},
          Case{SIGHUP, true}, Case{SIGPIPE, true}}) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << (c.ignored ? " ignored" : ""));
        // The ignored cases leave "new" behind, so each round starts by putting "old" back.
        Write(path, "old");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // SIGQUIT dumps core by default; a limit of 0 keeps a core file from being written.
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            if (c.ignored) {
                std::signal(c.signal, SIG_IGN);
            }
            g_signal = c.signal;
            // _exit skips the exit handlers and buffers copied from the parent. The code 3 marks a
            // write that returned an error, apart from a death by signal.
            SetWriteHook(RaiseTheSignal);
            ::_exit(WriteWholeFile(path, "new").empty() ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(Read(path), "new");
        } else {
            // The child must die of the signal itself; an orderly exit with some code would not
            // pass.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
            EXPECT_EQ(Read(path), "old");
        }
        EXPECT_EQ(Entries(), std::vector<std::string>{"map.svg"});
    }
}

} // namespace
} // namespace pelk::cli
