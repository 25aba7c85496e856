// SPDX-License-Identifier: GPL-3.0-or-later
// The settings-file service under faults: damaged files, folders that cannot be written, a
// full disk, a crash in the middle of a write, and several copies writing at once. In every
// case nothing is lost: the old file stays whole or the new one is whole.

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "framework/profile.h"
#include "tests/framework/file_support.h"

using afx::AfxReadProfileString;
using afx::AfxWriteProfileStrings;
using afx::CIniDocument;
using afx::ProfileStep;
using afx::ProfileWrite;
using files_test::ListDir;
using files_test::ReadFile;
using files_test::RunInChild;
using files_test::RunUnprivileged;
using files_test::RunWithTmpfs;
using files_test::ScratchDir;
using files_test::WriteFile;

namespace {

const std::string kOld = "; hand-written\n"
                         "[Recent File List]\n"
                         "File1=/old/one\n"
                         "File2=/old/two\n"
                         "[Settings]\n"
                         "PreviewPages=2\n";

const std::vector<ProfileWrite> kNewWrites = {
    {"Recent File List", "File1", "/new/one"},
    {"Recent File List", "File2", "/old/one"},
    {"Recent File List", "File3", "/old/two"},
    {"Settings", "PreviewPages", "7"},
};

// What kNewWrites turn kOld into.
std::string NewText() {
    CIniDocument document(kOld);
    for (const ProfileWrite& write : kNewWrites) {
        document.SetValue(write.section, write.key, write.value);
    }
    return document.Text();
}

// No temporary files: only the settings file and its lock (and what the test put there).
bool HasTemporaryFiles(const std::string& folder) {
    return ListDir(folder).find(".tmp-") != std::string::npos;
}

std::string Describe(const char* what, const std::string& got, const std::string& expected) {
    if (got == expected) {
        return {};
    }
    return std::string(what) + ": got " + std::to_string(got.size()) + " bytes \"" +
           got.substr(0, 200) + "\", expected " + std::to_string(expected.size()) + " bytes \"" +
           expected.substr(0, 200) + "\"";
}

// Damaged or odd settings files. Each row puts something at the path; a read must give the
// defaults (or the value where the file still holds one), and a write must either keep the
// whole old content (in front of the added lines) or refuse and leave it exactly as it was.
enum class WriteOutcome { KeepsOldAndAdds, RefusesAndKeeps };

struct DamagedCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    std::optional<std::string> file1; // [Recent File List] File1 read from it
    WriteOutcome outcome;
};

std::string BinaryJunk(std::size_t nBytes) {
    std::mt19937 random(20240611);
    std::string junk(nBytes, '\0');
    for (char& c : junk) {
        c = static_cast<char>(random() & 0xFF);
    }
    return junk;
}

const DamagedCase kDamaged[] = {
    {"binary_junk", [](const std::string& p) { WriteFile(p, BinaryJunk(256 * 1024)); },
     std::nullopt, WriteOutcome::KeepsOldAndAdds},
    {"nul_bytes_between_lines",
     [](const std::string& p) {
         WriteFile(p, std::string("[Recent File List]\n\0\0\0\nFile1=/a\0/b\n", 35));
     },
     "/a", WriteOutcome::KeepsOldAndAdds},
    {"very_long_lines",
     [](const std::string& p) {
         WriteFile(p, std::string(3 * 1024 * 1024, 'x') +
                          "\n[Recent File List]\nFile1=" + std::string(100000, 'v') + "\n");
     },
     std::string(100000, 'v'), WriteOutcome::KeepsOldAndAdds},
    {"value_over_259",
     [](const std::string& p) {
         WriteFile(p, "[Recent File List]\nFile1=/" + std::string(400, 'n') + "\n");
     },
     "/" + std::string(400, 'n'), WriteOutcome::KeepsOldAndAdds},
    {"huge_file",
     [](const std::string& p) {
         WriteFile(p, "[Recent File List]\nFile1=/in/a/huge/file\n");
         ::truncate(p.c_str(), 40 * 1024 * 1024);
     },
     std::nullopt, WriteOutcome::RefusesAndKeeps},
    {"directory", [](const std::string& p) { ::mkdir(p.c_str(), 0755); }, std::nullopt,
     WriteOutcome::RefusesAndKeeps},
    {"named_pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, std::nullopt,
     WriteOutcome::RefusesAndKeeps},
};

class ProfileDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(ProfileDamaged, ReadsDefaultsAndLosesNothing) {
    const DamagedCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir / "pelk.ini";
    c.make(path);
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    const bool bRegular = S_ISREG(before.st_mode);
    const std::string oldText = bRegular ? ReadFile(path) : "";

    EXPECT_EQ(AfxReadProfileString(path, "Recent File List", "File1"), c.file1);
    EXPECT_EQ(AfxReadProfileString(path, "Settings", "PreviewPages"), std::nullopt);

    // A key that none of these files holds, so the old content must stay as it is, in front.
    const ProfileWrite pages[] = {{"Settings", "PreviewPages", "7"}};
    const bool bWritten = AfxWriteProfileStrings(path, pages);
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    if (c.outcome == WriteOutcome::RefusesAndKeeps) {
        EXPECT_FALSE(bWritten);
        if (bRegular) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(Describe("old file", ReadFile(path), oldText), "");
        }
    } else {
        EXPECT_TRUE(bWritten);
        const std::string newText = ReadFile(path);
        EXPECT_EQ(Describe("old content kept", newText.substr(0, oldText.size()), oldText), "");
        EXPECT_EQ(AfxReadProfileString(path, "Settings", "PreviewPages"), "7");
        EXPECT_EQ(AfxReadProfileString(path, "Recent File List", "File1"), c.file1);
    }
    EXPECT_FALSE(HasTemporaryFiles(dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileDamaged, ::testing::ValuesIn(kDamaged),
                         [](const auto& test) { return std::string(test.param.name); });

// Permissions: run as an unprivileged user, since root passes every permission check.
class ProfilePermissions : public ::testing::Test {
protected:
    void SetUp() override {
        // The scratch folder must be reachable for the unprivileged user.
        ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0777), 0);
    }
    ScratchDir m_dir;
};

TEST_F(ProfilePermissions, UnreadableFileGivesDefaultsAndIsNotReplaced) {
    const std::string path = m_dir / "pelk.ini";
    ASSERT_TRUE(WriteFile(path, kOld));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    EXPECT_CHILD_OK(RunUnprivileged([&]() -> std::string {
        if (::access(path.c_str(), R_OK) == 0)
            return "SKIP: the file stays readable for this user";
        if (AfxReadProfileString(path, "Recent File List", "File1"))
            return "read a value from an unreadable file";
        if (AfxWriteProfileStrings(path, kNewWrites))
            return "replaced a file it could not read";
        return {};
    }));
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(path), kOld);
    EXPECT_FALSE(HasTemporaryFiles(m_dir.Path()));
}

TEST_F(ProfilePermissions, ReadOnlyFolderLeavesTheOldFileWhole) {
    const std::string folder = m_dir / "config";
    const std::string path = folder + "/pelk.ini";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(path, kOld));
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    // Once without the lock file (it cannot be made), once with it (the temporary file
    // cannot be made).
    for (const bool bLockExists : {false, true}) {
        if (bLockExists) {
            ASSERT_TRUE(WriteFile(path + ".lock", ""));
            ASSERT_EQ(::chmod((path + ".lock").c_str(), 0666), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        EXPECT_CHILD_OK(RunUnprivileged([&]() -> std::string {
            if (AfxReadProfileString(path, "Recent File List", "File1") != "/old/one")
                return "cannot read the old file";
            if (AfxWriteProfileStrings(path, kNewWrites))
                return "reported a write into a read-only folder";
            return {};
        }));
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        EXPECT_EQ(ReadFile(path), kOld);
        EXPECT_FALSE(HasTemporaryFiles(folder));
    }
}

// A settings file the user made read-only, or one this user may not write, in a folder
// anyone may write: the rename would go through, yet the file is left as it is, for root (who
// passes every permission check) and for an ordinary user alike.
TEST_F(ProfilePermissions, ReadOnlyFileInAWritableFolderIsNotReplaced) {
    const std::string path = m_dir / "pelk.ini";
    struct Case {
        mode_t mode;
        bool unprivileged;
    };
    for (const Case c :
         {Case{0444, false}, Case{0444, true}, Case{0400, false}, Case{0644, true}}) {
        SCOPED_TRACE(testing::Message()
                     << std::oct << c.mode << (c.unprivileged ? " user" : " root"));
        ASSERT_TRUE(WriteFile(path, kOld));
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        const auto attempt = [&]() -> std::string {
            if (AfxReadProfileString(path, "Recent File List", "File1") != "/old/one") {
                return "cannot read the old file";
            }
            if (AfxWriteProfileStrings(path, kNewWrites)) {
                return "replaced a read-only settings file";
            }
            return {};
        };
        if (c.unprivileged) {
            EXPECT_CHILD_OK(RunUnprivileged(attempt));
        } else {
            EXPECT_EQ(attempt(), "");
        }
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(ReadFile(path), kOld);
        EXPECT_FALSE(HasTemporaryFiles(m_dir.Path()));
    }
}

TEST_F(ProfilePermissions, MissingFolderThatCannotBeMadeFails) {
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0555), 0);
    const std::string path = m_dir / "config/pelk.ini";
    EXPECT_CHILD_OK(RunUnprivileged([&]() -> std::string {
        if (AfxWriteProfileStrings(path, kNewWrites))
            return "reported a write into a folder that cannot exist";
        return {};
    }));
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0777), 0);
    EXPECT_EQ(ListDir(m_dir.Path()), "");
}

// A real full disk and a real read-only file system: a small tmpfs in a mount namespace.
TEST(ProfileFullDisk, WriteFailsAndTheOldFileStaysWhole) {
    ScratchDir dir;
    const std::string mount = dir / "small";
    ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
    EXPECT_CHILD_OK(RunWithTmpfs(mount, "size=64k", [&]() -> std::string {
        const std::string path = mount + "/pelk.ini";
        if (!WriteFile(path, kOld))
            return "cannot write the old file";
        // Fill the file system to the last byte.
        const int fd = ::open((mount + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        if (errno != ENOSPC)
            return std::string("filling the disk ended with ") + std::strerror(errno);
        ::close(fd);
        ::close(::open((mount + "/pelk.ini.lock").c_str(), O_WRONLY | O_CREAT, 0600));

        if (AfxWriteProfileStrings(path, kNewWrites))
            return "reported a write on a full disk";
        if (std::string error = Describe("old file", ReadFile(path), kOld); !error.empty())
            return error;
        if (HasTemporaryFiles(mount))
            return "left a temporary file: " + ListDir(mount);

        // Room again: the same write goes through.
        ::unlink((mount + "/filler").c_str());
        if (!AfxWriteProfileStrings(path, kNewWrites))
            return "write failed with room on the disk";
        return Describe("new file", ReadFile(path), NewText());
    }));
}

TEST(ProfileReadOnlyFileSystem, WriteFailsAndReadStillWorks) {
    ScratchDir dir;
    const std::string mount = dir / "ro";
    ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
    EXPECT_CHILD_OK(RunWithTmpfs(mount, "size=1m", [&]() -> std::string {
        const std::string path = mount + "/pelk.ini";
        if (!WriteFile(path, kOld))
            return "cannot write the old file";
        if (std::string error = files_test::RemountReadOnly(mount); !error.empty())
            return "SKIP: " + error;
        if (AfxWriteProfileStrings(path, kNewWrites))
            return "reported a write on a read-only file system";
        if (AfxReadProfileString(path, "Settings", "PreviewPages") != "2")
            return "cannot read from a read-only file system";
        return Describe("old file", ReadFile(path), kOld);
    }));
}

// The same failures forced where the system reports them late: a write or a sync that
// fails (as on a full disk with delayed allocation, or a network file system).
struct InjectedCase {
    const char* name;
    ProfileStep step;
    int nErrno;
};

const InjectedCase kInjected[] = {
    {"lock_failure", ProfileStep::Locked, ENOLCK},
    {"no_space_writing", ProfileStep::TempWritten, ENOSPC},
    {"io_error_syncing", ProfileStep::Synced, EIO},
};

ProfileStep g_failStep;
int g_failErrno;
int FailAtStep(ProfileStep step) {
    return step == g_failStep ? g_failErrno : 0;
}

class ProfileInjected : public ::testing::TestWithParam<InjectedCase> {};

TEST_P(ProfileInjected, FailedStepLeavesTheOldFileWhole) {
    const InjectedCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir / "pelk.ini";
    ASSERT_TRUE(WriteFile(path, kOld));
    g_failStep = c.step;
    g_failErrno = c.nErrno;
    afx::AfxSetProfileHook(&FailAtStep);
    const bool bWritten = AfxWriteProfileStrings(path, kNewWrites);
    afx::AfxSetProfileHook(nullptr);
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(ReadFile(path), kOld);
    EXPECT_FALSE(HasTemporaryFiles(dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileInjected, ::testing::ValuesIn(kInjected),
                         [](const auto& test) { return std::string(test.param.name); });

// A copy of the program killed in the middle of its write: the file is the old one or the
// new one, never a mix, and the next write clears what the dead one left.
struct CrashCase {
    const char* name;
    ProfileStep step;
    bool bNewFile; // the file afterwards is the new one
};

const CrashCase kCrashes[] = {
    {"after_lock", ProfileStep::Locked, false},
    {"temp_written_not_synced", ProfileStep::TempWritten, false},
    {"synced_not_renamed", ProfileStep::Synced, false},
    {"renamed_folder_not_synced", ProfileStep::Renamed, true},
};

ProfileStep g_crashStep;
int CrashAtStep(ProfileStep step) {
    if (step == g_crashStep) {
        ::raise(SIGKILL);
    }
    return 0;
}

class ProfileCrash : public ::testing::TestWithParam<CrashCase> {};

TEST_P(ProfileCrash, LeavesOldOrNewNeverAMix) {
    const CrashCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir / "pelk.ini";
    ASSERT_TRUE(WriteFile(path, kOld));
    const std::string verdict = RunInChild([&]() -> std::string {
        g_crashStep = c.step;
        afx::AfxSetProfileHook(&CrashAtStep);
        AfxWriteProfileStrings(path, kNewWrites);
        return "the write went through without reaching its crash point";
    });
    EXPECT_TRUE(verdict.starts_with("child killed by signal " + std::to_string(SIGKILL)))
        << verdict;
    EXPECT_EQ(ReadFile(path), c.bNewFile ? NewText() : kOld);

    // The lock died with the writer; the next write goes through and clears its leftovers.
    const ProfileWrite pages[] = {{"Settings", "PreviewPages", "8"}};
    ASSERT_TRUE(AfxWriteProfileStrings(path, pages));
    EXPECT_EQ(AfxReadProfileString(path, "Settings", "PreviewPages"), "8");
    EXPECT_EQ(AfxReadProfileString(path, "Recent File List", "File1"),
              c.bNewFile ? "/new/one" : "/old/one");
    EXPECT_EQ(ListDir(dir.Path()), "pelk.ini pelk.ini.lock");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileCrash, ::testing::ValuesIn(kCrashes),
                         [](const auto& test) { return std::string(test.param.name); });

// A copy killed in the middle of its write to a settings file that is a symbolic link: its
// temporary file lies beside the link's target, and the next write clears it there.
TEST(ProfileCrashThroughALink, NextWriteClearsTheTemporaryBesideTheTarget) {
    ScratchDir dir;
    const std::string dotfiles = dir / "dotfiles";
    const std::string config = dir / "config";
    ASSERT_EQ(::mkdir(dotfiles.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(config.c_str(), 0755), 0);
    const std::string target = dotfiles + "/pelk-settings.ini";
    const std::string path = config + "/pelk.ini";
    ASSERT_TRUE(WriteFile(target, kOld));
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    const std::string verdict = RunInChild([&]() -> std::string {
        g_crashStep = ProfileStep::TempWritten;
        afx::AfxSetProfileHook(&CrashAtStep);
        AfxWriteProfileStrings(path, kNewWrites);
        return "the write went through without reaching its crash point";
    });
    ASSERT_TRUE(verdict.starts_with("child killed by signal")) << verdict;
    ASSERT_TRUE(HasTemporaryFiles(dotfiles)) << ListDir(dotfiles);

    const ProfileWrite pages[] = {{"Settings", "PreviewPages", "8"}};
    ASSERT_TRUE(AfxWriteProfileStrings(path, pages));
    EXPECT_EQ(AfxReadProfileString(path, "Settings", "PreviewPages"), "8");
    EXPECT_EQ(ListDir(dotfiles), "pelk-settings.ini");
    EXPECT_EQ(ListDir(config), "pelk.ini pelk.ini.lock");
}

// Another program holding the lock file's lock, as a stuck copy would.
class HeldLock {
public:
    explicit HeldLock(const std::string& lockPath)
        : m_fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        m_bHeld = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    ~HeldLock() { Release(); }
    bool Held() const { return m_bHeld; }
    void Release() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
    }

private:
    int m_fd;
    bool m_bHeld = false;
};

// A write waits a bounded time for a lock that is held, then gives up as for any failed
// write (the file left whole); a lock let go while it waits is taken.
TEST(ProfileHeldLock, WriteGivesUpAfterABoundedWait) {
    ScratchDir dir;
    const std::string path = dir / "pelk.ini";
    ASSERT_TRUE(WriteFile(path, kOld));
    HeldLock lock(path + ".lock");
    ASSERT_TRUE(lock.Held());
    std::future<bool> write =
        std::async(std::launch::async, [&] { return AfxWriteProfileStrings(path, kNewWrites); });
    // Far longer than the few seconds the write waits: one that would wait for good is let
    // go here.
    const bool bGaveUp = write.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    lock.Release();
    EXPECT_TRUE(bGaveUp) << "the write still waited for the lock";
    EXPECT_FALSE(write.get());
    EXPECT_EQ(ReadFile(path), kOld);
    EXPECT_FALSE(HasTemporaryFiles(dir.Path()));
    // The lock is free again: the same write goes through.
    EXPECT_TRUE(AfxWriteProfileStrings(path, kNewWrites));
    EXPECT_EQ(ReadFile(path), NewText());
}

TEST(ProfileHeldLock, LockLetGoWhileWaitingIsTaken) {
    ScratchDir dir;
    const std::string path = dir / "pelk.ini";
    ASSERT_TRUE(WriteFile(path, kOld));
    HeldLock lock(path + ".lock");
    ASSERT_TRUE(lock.Held());
    std::future<bool> write =
        std::async(std::launch::async, [&] { return AfxWriteProfileStrings(path, kNewWrites); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    lock.Release();
    EXPECT_TRUE(write.get());
    EXPECT_EQ(ReadFile(path), NewText());
}

// A symbolic link planted as the lock file: never followed (for root it could make a file
// anywhere), and the write fails as any other, creating and changing nothing.
TEST(ProfileLockLink, PlantedLinkFailsTheWrite) {
    for (const bool bTargetExists : {false, true}) {
        SCOPED_TRACE(bTargetExists ? "link to a file" : "link to nothing");
        ScratchDir dir;
        const std::string elsewhere = dir / "elsewhere";
        ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
        const std::string planted = elsewhere + "/planted";
        if (bTargetExists) {
            ASSERT_TRUE(WriteFile(planted, "kept"));
        }
        const std::string path = dir / "pelk.ini";
        ASSERT_TRUE(WriteFile(path, kOld));
        ASSERT_EQ(::symlink(planted.c_str(), (path + ".lock").c_str()), 0);

        EXPECT_FALSE(AfxWriteProfileStrings(path, kNewWrites));
        EXPECT_EQ(ReadFile(path), kOld);
        EXPECT_EQ(ListDir(elsewhere), bTargetExists ? "planted" : "");
        if (bTargetExists) {
            EXPECT_EQ(ReadFile(planted), "kept");
        }
        struct stat st {};
        ASSERT_EQ(::lstat((path + ".lock").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(ListDir(dir.Path()), "elsewhere pelk.ini pelk.ini.lock");
    }
}

// Several copies writing at once. Each writer sets all four places to its own round's
// names in one write and counts its rounds in a section of its own; a reader checks every
// file it sees while they run.
constexpr int kWriters = 6;
constexpr int kRounds = 25;

std::vector<ProfileWrite> RoundWrites(int nWriter, int nRound) {
    const std::string name = "/w" + std::to_string(nWriter) + "/r" + std::to_string(nRound);
    std::vector<ProfileWrite> writes;
    for (int i = 1; i <= 4; ++i) {
        writes.push_back(
            {"Recent File List", "File" + std::to_string(i), name + "/" + std::to_string(i)});
    }
    writes.push_back({"Settings", "PreviewPages", std::to_string(nWriter)});
    writes.push_back({"Writer " + std::to_string(nWriter), "Rounds", std::to_string(nRound + 1)});
    return writes;
}

// Empty when the file is whole: one writer's set in all four places, its page count, and
// the lines that no writer touches.
std::string CheckWhole(const std::string& text) {
    const CIniDocument document(text);
    if (text.find("; shared by several copies\n") != 0) {
        return "the first comment line is gone";
    }
    if (document.GetValue("Other", "Keep") != "this line") {
        return "another section lost its key";
    }
    const std::optional<std::string> file1 = document.GetValue("Recent File List", "File1");
    if (!file1) {
        return "File1 is missing";
    }
    if (*file1 == "/start") {
        return {};
    }
    const std::string stem = file1->substr(0, file1->size() - 2);
    for (int i = 1; i <= 4; ++i) {
        if (document.GetValue("Recent File List", "File" + std::to_string(i)) !=
            stem + "/" + std::to_string(i)) {
            return "File" + std::to_string(i) + " is from another write than File1 " + *file1;
        }
    }
    if (document.GetValue("Settings", "PreviewPages") != stem.substr(2, stem.find('/', 1) - 2)) {
        return "PreviewPages is from another writer than " + *file1;
    }
    return {};
}

const std::string kShared = "; shared by several copies\n"
                            "[Other]\n"
                            "Keep=this line\n"
                            "[Recent File List]\n"
                            "File1=/start\n";

TEST(ProfileConcurrency, ProcessesWritingAtOnceLeaveWholeFiles) {
    ScratchDir dir;
    const std::string path = dir / "pelk.ini";
    ASSERT_TRUE(WriteFile(path, kShared));

    std::vector<pid_t> writers;
    for (int nWriter = 0; nWriter < kWriters; ++nWriter) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int nFailed = 0;
            for (int nRound = 0; nRound < kRounds; ++nRound) {
                nFailed += AfxWriteProfileStrings(path, RoundWrites(nWriter, nRound)) ? 0 : 1;
            }
            ::_exit(nFailed);
        }
        writers.push_back(pid);
    }
    // Read while they write: every file seen is whole.
    const std::string readerVerdict = RunInChild([&]() -> std::string {
        for (int i = 0; i < 2000; ++i) {
            if (std::string error = CheckWhole(ReadFile(path)); !error.empty()) {
                return "read " + std::to_string(i) + ": " + error;
            }
        }
        return {};
    });
    for (const pid_t pid : writers) {
        int nStatus = 0;
        ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0)
            << "a writer failed " << WEXITSTATUS(nStatus) << " writes";
    }
    EXPECT_EQ(readerVerdict, "");

    const std::string text = ReadFile(path);
    EXPECT_EQ(CheckWhole(text), "");
    // Read, change and replace happen under one lock: no writer lost another's keys.
    const CIniDocument document(text);
    for (int nWriter = 0; nWriter < kWriters; ++nWriter) {
        EXPECT_EQ(document.GetValue("Writer " + std::to_string(nWriter), "Rounds"),
                  std::to_string(kRounds))
            << "writer " << nWriter;
    }
    EXPECT_EQ(ListDir(dir.Path()), "pelk.ini pelk.ini.lock");
}

TEST(ProfileConcurrency, ThreadsOfOneProcessAlsoTakeTurns) {
    ScratchDir dir;
    const std::string path = dir / "pelk.ini";
    ASSERT_TRUE(WriteFile(path, kShared));
    std::atomic<int> nFailed{0};
    std::vector<std::thread> threads;
    for (int nWriter = 0; nWriter < 4; ++nWriter) {
        threads.emplace_back([&, nWriter] {
            for (int nRound = 0; nRound < 10; ++nRound) {
                if (!AfxWriteProfileStrings(path, RoundWrites(nWriter, nRound))) {
                    ++nFailed;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(nFailed.load(), 0);
    const std::string text = ReadFile(path);
    EXPECT_EQ(CheckWhole(text), "");
    const CIniDocument document(text);
    for (int nWriter = 0; nWriter < 4; ++nWriter) {
        EXPECT_EQ(document.GetValue("Writer " + std::to_string(nWriter), "Rounds"), "10");
    }
}

} // namespace
