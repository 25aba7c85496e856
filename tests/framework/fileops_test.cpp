// SPDX-License-Identifier: GPL-3.0-or-later
// The file side of New, Open and Save: paths and titles, the recent-file list, the Save As
// initial name, and every message row of Open and Save reached through a real failure of
// the file system wherever this machine can make one.

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "framework/fileops.h"
#include "framework/ids.h"
#include "tests/framework/file_support.h"

using afx::FileResult;
using afx::FileStep;
using files_test::ReadFile;
using files_test::RunInChild;
using files_test::RunUnprivileged;
using files_test::RunWithTmpfs;
using files_test::ScratchDir;
using files_test::WriteFile;

namespace {

// --- The errno table -------------------------------------------------------------------

struct ErrnoCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    int nErrno;
    // The step is part of the key, since one errno can lead to different messages. EWOULDBLOCK
    // gives AFX_IDP_FAILED_TO_OPEN_DOC at Load, AFX_IDP_INVALID_FILENAME at Create and
    // AFX_IDP_FAILED_TO_SAVE_DOC at Store.
    FileStep step;
    unsigned expected;
};

// These rows hand the errno straight to the mapping, so they also cover errors that are hard to
// bring about on a test machine, such as ESTALE, EIO and EDQUOT. The tables of real failures
// further down check some of the same rows through the file system. A change to the mapping has to
// agree with both.
const ErrnoCase kErrnoCases[] = {
    {"open_not_found", ENOENT, FileStep::Load, AFX_IDP_FILE_NOT_FOUND},
    {"open_not_a_folder", ENOTDIR, FileStep::Load, AFX_IDP_FILE_NOT_FOUND},
    {"open_name_too_long", ENAMETOOLONG, FileStep::Load, AFX_IDP_FILE_NOT_FOUND},
    {"open_link_loop", ELOOP, FileStep::Load, AFX_IDP_FILE_NOT_FOUND},
    {"open_no_device", ENXIO, FileStep::Load, AFX_IDP_FILE_NOT_FOUND},
    {"open_stale_network_file", ESTALE, FileStep::Load, AFX_IDP_FILE_NOT_FOUND},
    {"open_access", EACCES, FileStep::Load, AFX_IDP_FILE_ACCESS_DENIED_READ},
    {"open_not_permitted", EPERM, FileStep::Load, AFX_IDP_FILE_ACCESS_DENIED_READ},
    {"open_locked", EWOULDBLOCK, FileStep::Load, AFX_IDP_FAILED_TO_OPEN_DOC},
    {"open_busy", EBUSY, FileStep::Load, AFX_IDP_FAILED_TO_OPEN_DOC},
    {"open_directory", EISDIR, FileStep::Load, AFX_IDP_FILE_GENERIC_READ},
    {"open_too_many_files", EMFILE, FileStep::Load, AFX_IDP_FILE_GENERIC_READ},
    {"open_hardware", EIO, FileStep::Load, AFX_IDP_FILE_GENERIC_READ},
    {"save_not_found", ENOENT, FileStep::Create, AFX_IDP_FILE_NOT_FOUND},
    {"save_access", EACCES, FileStep::Create, AFX_IDP_FILE_ACCESS_DENIED_WRITE},
    {"save_read_only_file_system", EROFS, FileStep::Create, AFX_IDP_FILE_ACCESS_DENIED_WRITE},
    {"save_not_permitted_storing", EPERM, FileStep::Store, AFX_IDP_FILE_ACCESS_DENIED_WRITE},
    {"save_running_program", ETXTBSY, FileStep::Create, AFX_IDP_INVALID_FILENAME},
    {"save_locked_creating", EWOULDBLOCK, FileStep::Create, AFX_IDP_INVALID_FILENAME},
    {"save_locked_storing", EWOULDBLOCK, FileStep::Store, AFX_IDP_FAILED_TO_SAVE_DOC},
    {"save_deadlock_storing", EDEADLK, FileStep::Store, AFX_IDP_FAILED_TO_SAVE_DOC},
    {"save_disk_full", ENOSPC, FileStep::Create, AFX_IDP_FILE_GENERIC_WRITE},
    {"save_quota", EDQUOT, FileStep::Store, AFX_IDP_FILE_GENERIC_WRITE},
    {"save_directory", EISDIR, FileStep::Create, AFX_IDP_FILE_GENERIC_WRITE},
    {"save_too_large", EFBIG, FileStep::Store, AFX_IDP_FILE_GENERIC_WRITE},
};

class FileMessageId : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(FileMessageId, EachErrnoFindsItsRow) {
    const ErrnoCase& c = GetParam();
    EXPECT_EQ(afx::AfxFileMessageId(c.nErrno, c.step), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileMessageId, ::testing::ValuesIn(kErrnoCases),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Real failures ---------------------------------------------------------------------

enum class Who { Us, Unprivileged };

// One real failure, in two stages. prepare runs in the test process with its rights and leaves
// files behind for the child to find. inChild and the tested call run in the child, so a lock or a
// lowered limit ends with it and does not reach the next test.
struct FailureCase {
    const char* name;
    // Makes the failure in the scratch folder (in this process) and returns the name to
    // open or save.
    std::function<std::string(const ScratchDir&)> prepare;
    unsigned expected;
    // Rows that rest on permission bits ask for Unprivileged; the others fail in the same way for
    // root.
    Who who = Who::Us;
    // Run in the child just before the call (locks, limits).
    std::function<void(const std::string&)> inChild = {};
};

std::string Missing(const ScratchDir& dir) {
    return dir / "no-such-file.txt";
}
std::string MissingFolder(const ScratchDir& dir) {
    return dir / "no-such-folder/file.txt";
}
// "plain" is a regular file, so a path that goes through it as a folder fails with ENOTDIR, not
// with ENOENT.
std::string FileAsFolder(const ScratchDir& dir) {
    WriteFile(dir / "plain", "data");
    return dir / "plain/file.txt";
}
// 300 bytes is more than the 255 that the usual Linux file systems allow for one name, so the
// lookup fails with ENAMETOOLONG before it matters whether the file exists.
std::string TooLong(const ScratchDir& dir) {
    return dir / std::string(300, 'n');
}
// The two links name each other, so following either one never reaches a file and the kernel gives
// up with ELOOP.
std::string LinkLoop(const ScratchDir& dir) {
    ::symlink((dir / "loop-b").c_str(), (dir / "loop-a").c_str());
    ::symlink((dir / "loop-a").c_str(), (dir / "loop-b").c_str());
    return dir / "loop-a";
}
// The link exists but its target does not: Take sees the link with lstat, while an open that
// follows it finds nothing.
std::string Dangling(const ScratchDir& dir) {
    ::symlink((dir / "gone").c_str(), (dir / "dangling").c_str());
    return dir / "dangling";
}
std::string Folder(const ScratchDir& dir) {
    ::mkdir((dir / "folder").c_str(), 0755);
    return dir / "folder";
}
// Nobody opens the other end. A plain open for reading would wait for a writer, and a plain open
// for writing would wait for a reader, so this row also shows that the call does not block.
std::string Pipe(const ScratchDir& dir) {
    ::mkfifo((dir / "pipe").c_str(), 0666);
    return dir / "pipe";
}
// Uses the system's own device instead of something in the scratch folder, because making a device
// node needs root.
std::string Device(const ScratchDir&) {
    return "/dev/null";
}
// The mode is set after the writing, since a file made with mode 0 or 0444 could not be opened
// again for writing by an ordinary user. chmod also sets the exact bits, whatever the umask is.
// The text is what Take compares before and after the call.
std::string DataFile(const ScratchDir& dir, mode_t mode) {
    const std::string path = dir / "data.txt";
    WriteFile(path, "data that must stay");
    ::chmod(path.c_str(), mode);
    return path;
}
// The file is deliberately not made: the failure has to come from the folder, whose mode 0555
// forbids adding a name to it.
std::string ReadOnlyFolder(const ScratchDir& dir) {
    ::mkdir((dir / "ro").c_str(), 0555);
    return dir / "ro/new.txt";
}
// The folder starts open so that the file can be put in, and is closed last. With mode 0 it cannot
// be searched, so the file inside is out of reach although its own mode would allow reading.
// ScratchDir gives the rights back before it removes the folder.
std::string ClosedFolder(const ScratchDir& dir) {
    ::mkdir((dir / "closed").c_str(), 0700);
    WriteFile(dir / "closed/inside.txt", "x");
    ::chmod((dir / "closed").c_str(), 0);
    return dir / "closed/inside.txt";
}

// A flock lock belongs to one open file description, so it also stands against a second open of
// the same file in the same process. That is why the child can lock the file itself and then make
// the tested call, with no other process needed.
void HoldLock(const std::string& path, int operation) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ::flock(fd, operation); // kept open until the child ends
}
// Lowers the limit to 32 and opens descriptors until open fails, so the tested call finds none
// left. This must run in the child: the hard limit goes down too, and an ordinary process cannot
// raise it again. The pipe for the verdict is open already and still works.
void UseUpDescriptors(const std::string&) {
    const rlimit limit{32, 32};
    ::setrlimit(RLIMIT_NOFILE, &limit);
    while (::open("/dev/null", O_RDONLY) >= 0) {
    }
}

// The expected messages are those of the Load rows in the errno table. For instance a file of mode
// 0 fails with EACCES, which that table maps to AFX_IDP_FILE_ACCESS_DENIED_READ. The locked row
// holds LOCK_EX, a writer's lock, which shuts out readers as well.
const FailureCase kOpenFailures[] = {
    {"missing_file", Missing, AFX_IDP_FILE_NOT_FOUND},
    {"missing_folder", MissingFolder, AFX_IDP_FILE_NOT_FOUND},
    {"file_used_as_folder", FileAsFolder, AFX_IDP_FILE_NOT_FOUND},
    {"name_too_long", TooLong, AFX_IDP_FILE_NOT_FOUND},
    {"symbolic_link_loop", LinkLoop, AFX_IDP_FILE_NOT_FOUND},
    {"dangling_symbolic_link", Dangling, AFX_IDP_FILE_NOT_FOUND},
    {"no_read_permission", [](const ScratchDir& d) { return DataFile(d, 0); },
     AFX_IDP_FILE_ACCESS_DENIED_READ, Who::Unprivileged},
    {"folder_closed", ClosedFolder, AFX_IDP_FILE_ACCESS_DENIED_READ, Who::Unprivileged},
    {"directory", Folder, AFX_IDP_FILE_GENERIC_READ},
    {"named_pipe_without_writer", Pipe, AFX_IDP_FILE_GENERIC_READ},
    {"device", Device, AFX_IDP_FILE_GENERIC_READ},
    {"locked_by_a_writer", [](const ScratchDir& d) { return DataFile(d, 0644); },
     AFX_IDP_FAILED_TO_OPEN_DOC, Who::Us, [](const std::string& p) { HoldLock(p, LOCK_EX); }},
    {"too_many_open_files", [](const ScratchDir& d) { return DataFile(d, 0644); },
     AFX_IDP_FILE_GENERIC_READ, Who::Us, UseUpDescriptors},
};

// There is no row for a missing file, because Save creates it. The locked row holds just LOCK_SH:
// a reader is enough to stop Save, and the message is that of EWOULDBLOCK at Create, not at Store.
const FailureCase kSaveFailures[] = {
    {"missing_folder", MissingFolder, AFX_IDP_FILE_NOT_FOUND},
    {"file_used_as_folder", FileAsFolder, AFX_IDP_FILE_NOT_FOUND},
    {"name_too_long", TooLong, AFX_IDP_FILE_NOT_FOUND},
    {"read_only_file", [](const ScratchDir& d) { return DataFile(d, 0444); },
     AFX_IDP_FILE_ACCESS_DENIED_WRITE, Who::Unprivileged},
    {"read_only_folder", ReadOnlyFolder, AFX_IDP_FILE_ACCESS_DENIED_WRITE, Who::Unprivileged},
    {"folder_closed", ClosedFolder, AFX_IDP_FILE_ACCESS_DENIED_WRITE, Who::Unprivileged},
    {"directory", Folder, AFX_IDP_FILE_GENERIC_WRITE},
    {"named_pipe", Pipe, AFX_IDP_FILE_GENERIC_WRITE},
    {"device", Device, AFX_IDP_FILE_GENERIC_WRITE},
    {"locked_by_a_reader", [](const ScratchDir& d) { return DataFile(d, 0644); },
     AFX_IDP_INVALID_FILENAME, Who::Us, [](const std::string& p) { HoldLock(p, LOCK_SH); }},
    {"too_many_open_files", [](const ScratchDir& d) { return DataFile(d, 0644); },
     AFX_IDP_FILE_GENERIC_WRITE, Who::Us, UseUpDescriptors},
};

// Decides by the message alone and gives the errno only as a hint in the text. The empty string
// means a match, which is what EXPECT_CHILD_OK takes for a pass.
std::string Verdict(const char* what, FileResult result, unsigned expected) {
    if (result.nMessageId == expected) {
        return {};
    }
    return std::string(what) + " gave message " + std::to_string(result.nMessageId) + " (errno " +
           std::to_string(result.nErrno) + "), expected " + std::to_string(expected);
}

// What a failed call must leave as it was: whether the name exists, its type, and its bytes where
// they can be read. The defaults stand for a name that is not there.
struct Snapshot {
    bool bExists = false;
    mode_t type = 0;
    std::string content;
};

Snapshot Take(const std::string& path) {
    Snapshot snapshot;
    struct stat st {};
    // lstat describes a link itself, so a link that was turned into a regular file shows up as a
    // change of type.
    if (::lstat(path.c_str(), &st) != 0) {
        return snapshot;
    }
    snapshot.bExists = true;
    snapshot.type = st.st_mode & S_IFMT;
    // Reading a pipe here would block, so only regular files are read. A file this process may not
    // read keeps an empty content in both snapshots, and the comparison then rests on existence
    // and type.
    if (S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0) {
        snapshot.content = ReadFile(path);
    }
    return snapshot;
}

class FileFailureTest : public ::testing::Test {
protected:
    // mkdtemp makes the folder with mode 0700, which would shut out the unprivileged child. Each
    // of its rows would then fail at the scratch folder and not at the obstacle it is meant to
    // test.
    void SetUp() override { ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0); }

    // Runs the operation on the prepared path in a child, as the row says, and returns the
    // verdict.
    static std::string Run(const FailureCase& c,
                           const std::function<std::string(const std::string&)>& op,
                           const std::string& path) {
        // For Unprivileged rows this body runs after the change of user, so inChild has the same
        // rights as the call it prepares. The captured references stay valid, since both runners
        // wait for the child before they return.
        const auto body = [&]() -> std::string {
            if (c.inChild) {
                c.inChild(path);
            }
            return op(path);
        };
        return c.who == Who::Unprivileged ? RunUnprivileged(body) : RunInChild(body);
    }

    // Belongs to the fixture, so each test starts with an empty folder, and it is removed after
    // the child has ended.
    ScratchDir m_dir;
};

class OpenFailure : public FileFailureTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OpenFailure, ShowsTheMessageOfItsRowAndChangesNothing) {
    const FailureCase& c = GetParam();
    const std::string path = c.prepare(m_dir);
    // Taken after prepare, so the obstacle itself is part of the state that must not change.
    const Snapshot before = Take(path);
    // A skip verdict returns from the test inside the macro, so the comparison below is not
    // reached. A failed verdict does not return, and the snapshots are compared as well.
    EXPECT_CHILD_OK(Run(
        c,
        [&](const std::string& p) {
            // A pipe or a device must fail at once, not wait for a writer: the guard turns a
            // hang into a failure of this test.
            ::alarm(120);
            // If the alarm goes off, SIGALRM ends the child and RunInChild returns "child killed
            // by signal 14", which counts as a failure.
            return Verdict("Open", afx::AfxOpenForLoad(p), c.expected);
        },
        path));
    const Snapshot after = Take(path);
    EXPECT_EQ(after.bExists, before.bExists);
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.content, before.content);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenFailure, ::testing::ValuesIn(kOpenFailures),
                         [](const auto& test) { return std::string(test.param.name); });

class SaveFailure : public FileFailureTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SaveFailure, ShowsTheMessageOfItsRowAndLeavesWhatIsThere) {
    const FailureCase& c = GetParam();
    const std::string path = c.prepare(m_dir);
    const Snapshot before = Take(path);
    EXPECT_CHILD_OK(Run(
        c,
        [&](const std::string& p) -> std::string {
            ::alarm(120);
            // Starts as true, the wrong answer for a failure, so the test notices a call that
            // leaves the flag unset.
            bool bCreatedOrEmptied = true;
            const FileResult result = afx::AfxCreateForSave(p, bCreatedOrEmptied);
            if (bCreatedOrEmptied)
                return "a failed save says it created or emptied the file";
            return Verdict("Save", result, c.expected);
        },
        path));
    // For rows where nothing was at the name, bExists is false before and must be false again: a
    // failed save may not leave a new file behind.
    const Snapshot after = Take(path);
    EXPECT_EQ(after.bExists, before.bExists);
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.content, before.content);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveFailure, ::testing::ValuesIn(kSaveFailures),
                         [](const auto& test) { return std::string(test.param.name); });

// A program file that is running cannot be emptied: the sharing row of Save.
TEST(SaveFailureRunning, RunningProgramIsASharingViolation) {
    ScratchDir dir;
    // Runs a copy in the scratch folder, so the tested save is aimed at that copy and not at the
    // system's program.
    const std::string program = dir / "running";
    const std::string original = ReadFile("/bin/sleep");
    if (original.starts_with("<unreadable")) {
        GTEST_SKIP() << "no /bin/sleep to run";
    }
    ASSERT_TRUE(WriteFile(program, original));
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    // The pipe closes when the child's exec succeeds: from then on the file is in use.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(program.c_str(), program.c_str(), "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char c;
    // Nothing is written to the pipe, so read returns 0 when the last write end closes. The parent
    // has to close its own end first, or it would wait for itself. Only an interrupted read goes
    // round again.
    while (::read(fds[0], &c, 1) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);

    bool bCreatedOrEmptied = true;
    const FileResult result = afx::AfxCreateForSave(program, bCreatedOrEmptied);
    // Read before the kill, so it shows what the save did while the program was running.
    const std::string after = ReadFile(program);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Some kernels do not refuse writing to a running program. The test is skipped only when the
    // save reports success, without an errno, and the file is really empty; a failed save goes on
    // to the checks.
    if (result && result.nErrno == 0 && after.empty()) {
        GTEST_SKIP() << "this kernel lets a running program be written";
    }
    EXPECT_EQ(result.nMessageId, AFX_IDP_INVALID_FILENAME) << "errno " << result.nErrno;
    EXPECT_FALSE(bCreatedOrEmptied);
    EXPECT_EQ(after, original);
}

// A read-only file system and a full one, each a small tmpfs of the test's own.
TEST(SaveFailureFileSystem, ReadOnlyFileSystemDeniesWriting) {
    ScratchDir dir;
    const std::string mount = dir / "ro";
    ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
    // The files have to be made inside the body, because the tmpfs is mounted in the child's own
    // namespace. The test process sees just the empty folder under it.
    EXPECT_CHILD_OK(RunWithTmpfs(mount, "size=64k", [&]() -> std::string {
        const std::string existing = mount + "/existing.txt";
        // Must come before the remount; afterwards nothing can be created here.
        WriteFile(existing, "data");
        // A refused remount says something about the machine and not about Save, so it becomes a
        // skip.
        if (std::string error = files_test::RemountReadOnly(mount); !error.empty())
            return "SKIP: " + error;
        bool bCreatedOrEmptied = true;
        // Save has to fail in the same way for a file that is there and for one it would have to
        // create. The flag starts as true, and the first path must already clear it.
        for (const std::string& path : {existing, mount + "/new.txt"}) {
            const std::string verdict =
                Verdict(path.c_str(), afx::AfxCreateForSave(path, bCreatedOrEmptied),
                        AFX_IDP_FILE_ACCESS_DENIED_WRITE);
            if (!verdict.empty() || bCreatedOrEmptied)
                return verdict.empty() ? "flag set on failure" : verdict;
        }
        // Opening needs no write access, so the same file system that refuses Save must still let
        // Open succeed.
        if (!afx::AfxOpenForLoad(existing))
            return "Open fails on a read-only file system";
        return ReadFile(existing) == "data" ? "" : "the existing file changed";
    }));
}

TEST(SaveFailureFileSystem, FullFileSystemIsTheGenericWriteError) {
    ScratchDir dir;
    const std::string mount = dir / "full";
    ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
    // The root folder of the tmpfs takes one of the 8 inodes, so the 64 attempts below run out
    // early. The files stay empty and use no data blocks, so the save fails for want of an inode.
    // That is ENOSPC, which the errno table maps to AFX_IDP_FILE_GENERIC_WRITE.
    EXPECT_CHILD_OK(RunWithTmpfs(mount, "size=64k,nr_inodes=8", [&]() -> std::string {
        // Use up every inode: a new file cannot be made.
        for (int i = 0; i < 64; ++i) {
            ::close(::open((mount + "/f" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644));
        }
        bool bCreatedOrEmptied = true;
        const std::string verdict =
            Verdict("Save", afx::AfxCreateForSave(mount + "/new.txt", bCreatedOrEmptied),
                    AFX_IDP_FILE_GENERIC_WRITE);
        if (!verdict.empty())
            return verdict;
        // Checked after the message, so that a wrong message is reported first.
        return bCreatedOrEmptied ? "flag set on failure" : "";
    }));
}

// --- Success ---------------------------------------------------------------------------

TEST(OpenSuccess, AnyRegularFileOpensAndStaysUntouched) {
    ScratchDir dir;
    const std::string binary = dir / "photo.JPG";
    std::string junk(70000, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i) {
        // Gives 0, 31, 62 and so on, wrapped at 251: i = 9 gives 279 % 251 = 28. The content
        // therefore has zero bytes and bytes above 127, which a reader that expects text could
        // stumble over.
        junk[i] = static_cast<char>(i * 31 % 251);
    }
    ASSERT_TRUE(WriteFile(binary, junk));
    const std::string empty = dir / "empty";
    ASSERT_TRUE(WriteFile(empty, ""));
    const std::string readOnly = dir / "read-only.txt";
    ASSERT_TRUE(WriteFile(readOnly, "text"));
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const std::string link = dir / "link";
    ASSERT_EQ(::symlink(binary.c_str(), link.c_str()), 0);

    for (const std::string& path : {binary, empty, readOnly, link}) {
        // stat follows the link, so for "link" the times are those of photo.JPG.
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const std::string content = ReadFile(path);
        const FileResult result = afx::AfxOpenForLoad(path);
        EXPECT_TRUE(result) << path << " gave " << result.nMessageId;
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(ReadFile(path), content) << path;
        // Reading the file may change its access time, so only the modification time is compared.
        // It would give away an open that wrote the same bytes back, which the comparison of
        // contents cannot see.
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << path;
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << path;
    }
}

TEST(SaveSuccess, CreatesAZeroByteFileUnderExactlyThatName) {
    ScratchDir dir;
    const std::string path = dir / "Pelk";
    // Starts as false here, since a successful save has to set it.
    bool bCreatedOrEmptied = false;
    ASSERT_TRUE(afx::AfxCreateForSave(path, bCreatedOrEmptied));
    EXPECT_TRUE(bCreatedOrEmptied);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    // Lists the whole folder, so a leftover temporary file would fail the test as well.
    EXPECT_EQ(files_test::ListDir(dir.Path()), "Pelk"); // no extension added
}

TEST(SaveSuccess, EmptiesAnExistingFileAndKeepsItsPermissions) {
    ScratchDir dir;
    const std::string path = dir / "notes.txt";
    ASSERT_TRUE(WriteFile(path, "old contents"));
    // 0640 differs from the usual 0644 of a new file, so a file that was deleted and made again
    // would be noticed.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The save goes through the link, while the agreement carries the id of the file behind it.
    // The two match only if Save compares the file it has opened and not the link.
    const std::string link = dir / "link";
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    bool bCreatedOrEmptied = false;
    // The user agreed to replace this file.
    ASSERT_TRUE(afx::AfxCreateForSave(link, bCreatedOrEmptied, afx::AfxFileId(path)));
    EXPECT_TRUE(bCreatedOrEmptied);
    EXPECT_EQ(ReadFile(path), "");
    struct stat st {};
    // The link must survive: a save that renamed a new file over the name would leave a regular
    // file in its place.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// --- Data that arrives while Save opens the file -----------------------------------------

// What another program does at the name between the caller's look and the open.
using Meddle = void (*)(const std::string& path);
// RunMeddle receives just the path, so the action of the current row reaches it through this
// variable. It is set before the save and cleared after it; null means that nothing happens.
Meddle g_meddle = nullptr;
void RunMeddle(const std::string& path) {
    if (g_meddle != nullptr) {
        g_meddle(path);
    }
}

void AppendData(const std::string& path) {
    // O_CREAT together with O_APPEND serves both kinds of row: it adds to a file that is there,
    // and makes one at a free name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "QSO 14.2\n", 9), 9);
    ::close(fd);
}
// The rename puts a different file at the same path. The name is unchanged but the file id is not,
// so an agreement given for the earlier file does not cover this one.
void ReplaceByAnotherFile(const std::string& path) {
    const std::string other = path + ".new";
    ASSERT_TRUE(WriteFile(other, "QSO 14.2\n"));
    ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
}

struct ArrivingCase {
    const char* name;
    const char* before; // the file at the caller's look; nullptr: none
    bool bAgreed;       // the user agreed to replace the file that was there
    Meddle meddle;      // what happens before the open
    bool bEmptied;      // whether Save may empty what it finds
};

// Two things decide the outcome: whether the file holds data at the open, and whether it is the
// very file agreed to. "log" with data appended is still the same file and may be emptied, new
// data included. After the rename it is another file, and its data stays. Without an agreement
// only an empty file may be used.
const ArrivingCase kArriving[] = {
    {"data_appended_to_the_empty_file", "", false, AppendData, false},
    {"file_made_with_data_at_a_free_name", nullptr, false, AppendData, false},
    {"agreed_file_gets_more_data", "log", true, AppendData, true},
    {"agreed_file_replaced_by_another", "log", true, ReplaceByAnotherFile, false},
    {"nothing_arrives_at_the_empty_file", "", false, nullptr, true},
};

class SaveWhileDataArrives : public ::testing::TestWithParam<ArrivingCase> {};

TEST_P(SaveWhileDataArrives, EmptiesOnlyWhatTheUserAgreedTo) {
    const ArrivingCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir / "log.txt";
    if (c.before != nullptr) {
        ASSERT_TRUE(WriteFile(path, c.before));
    }
    // Taken before the hook can run, so it is the id of the file the caller saw. Without an
    // agreement the optional stays empty.
    const std::optional<afx::FileId> agreed =
        c.bAgreed ? afx::AfxFileId(path) : std::optional<afx::FileId>();
    g_meddle = c.meddle;
    afx::AfxSetSaveOpenHook(&RunMeddle);
    bool bCreatedOrEmptied = true;
    const FileResult result = afx::AfxCreateForSave(path, bCreatedOrEmptied, agreed);
    // The hook outlives the call, so it is taken out at once; otherwise later saves in this
    // process would run it too.
    afx::AfxSetSaveOpenHook(nullptr);
    g_meddle = nullptr;
    const std::string after = ReadFile(path);
    if (c.bEmptied) {
        EXPECT_TRUE(result) << result.nMessageId;
        EXPECT_EQ(after, "");
    } else {
        // The refusal has a form of its own: the result is false, bHoldsData is set and there is
        // no message. A caller that looked only at the message id would take it for a success.
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.bHoldsData);
        EXPECT_EQ(result.nMessageId, 0u); // nothing to tell: the Save goes through Save As
        EXPECT_FALSE(bCreatedOrEmptied);
        EXPECT_NE(after, "");
        // The text that arrived is 9 bytes long and must still stand whole at the end of the file.
        EXPECT_EQ(after.substr(after.size() - 9), "QSO 14.2\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveWhileDataArrives, ::testing::ValuesIn(kArriving),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ReplaceAgreement, IsHandedOverOnceForItsOwnPath) {
    ScratchDir dir;
    const std::string path = dir / "a.txt";
    ASSERT_TRUE(WriteFile(path, "a"));
    const std::optional<afx::FileId> id = afx::AfxFileId(path);
    ASSERT_TRUE(id.has_value());
    afx::AfxAgreeToReplace(path, *id);
    EXPECT_EQ(afx::AfxTakeReplaceAgreement(dir / "b.txt"), std::nullopt);
    // Agreed again before the next question, so the test does not settle whether asking for
    // another path uses up the agreement.
    afx::AfxAgreeToReplace(path, *id);
    // "sub" does not exist, so the two names can match only when ".." is resolved in the text of
    // the path and not by the file system.
    EXPECT_EQ(afx::AfxTakeReplaceAgreement(dir / "sub/../a.txt"), id); // the same full path
    EXPECT_EQ(afx::AfxTakeReplaceAgreement(path), std::nullopt);       // taken already
    afx::AfxAgreeToReplace(path, *id);
    afx::AfxClearReplaceAgreement();
    EXPECT_EQ(afx::AfxTakeReplaceAgreement(path), std::nullopt);
}

// --- File state for Save ---------------------------------------------------------------

struct StateCase {
    const char* name;
    std::function<std::string(const ScratchDir&)> prepare;
    afx::FileState expected;
};

// The flags stand for exists, writable and holds data, in that order. A folder and a pipe give
// three times false, the same as a missing name, because only regular files count. A link is
// judged by its target.
const StateCase kStates[] = {
    {"missing", Missing, {false, false, false}},
    {"empty_writable",
     [](const ScratchDir& d) {
         WriteFile(d / "e", "");
         return d / "e";
     },
     {true, true, false}},
    {"holds_data", [](const ScratchDir& d) { return DataFile(d, 0644); }, {true, true, true}},
    // Read-only even for root, who could write it anyway.
    {"read_only", [](const ScratchDir& d) { return DataFile(d, 0444); }, {true, false, true}},
    {"directory", Folder, {false, false, false}},
    {"named_pipe", Pipe, {false, false, false}},
    {"link_to_data",
     [](const ScratchDir& d) {
         DataFile(d, 0644);
         ::symlink((d / "data.txt").c_str(), (d / "l").c_str());
         return d / "l";
     },
     {true, true, true}},
};

class FileStateTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(FileStateTest, TellsWhatSaveMayDoWithoutADialog) {
    const StateCase& c = GetParam();
    ScratchDir dir;
    // prepare runs first, as the argument, so the state is read after the file has been made.
    const afx::FileState state = afx::AfxFileState(c.prepare(dir));
    EXPECT_EQ(state.bExists, c.expected.bExists);
    EXPECT_EQ(state.bWritable, c.expected.bWritable);
    EXPECT_EQ(state.bHoldsData, c.expected.bHoldsData);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileStateTest, ::testing::ValuesIn(kStates),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Paths, titles, messages, the recent-file list -------------------------------------

// Works in a scratch folder as the current folder, and goes back at the end.
class InScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // With a null buffer getcwd allocates one of the right size, which the caller has to free.
        char* pszOld = ::getcwd(nullptr, 0);
        ASSERT_NE(pszOld, nullptr);
        m_old = pszOld;
        std::free(pszOld);
        ASSERT_EQ(::chdir(m_dir.Path().c_str()), 0);
        // Asks for the folder again instead of using m_dir.Path(): the temporary folder may be
        // reached through a link, and getcwd gives the resolved path that relative names are
        // joined to.
        char* pszHere = ::getcwd(nullptr, 0);
        m_here = pszHere;
        std::free(pszHere);
    }
    // Runs before m_dir is destroyed, so the current folder is no longer the one being removed.
    void TearDown() override { ASSERT_EQ(::chdir(m_old.c_str()), 0); }

    ScratchDir m_dir;
    std::string m_old;
    std::string m_here;
};

TEST_F(InScratchFolder, FullPathIsAbsoluteNormalAndKeepsCase) {
    // Names are resolved as text: "sub" does not exist, yet "./sub/../Other.txt" works. A ".." at
    // the root is dropped, so "/../../x" gives "/x". A slash at the end is kept, as in "/dir/",
    // and an empty name stays empty instead of becoming the current folder.
    struct {
        const char* name;
        std::string expected;
    } const cases[] = {
        {"Report.TXT", m_here + "/Report.TXT"},
        {"./sub/../Other.txt", m_here + "/Other.txt"},
        {"sub//deeper/./x", m_here + "/sub/deeper/x"},
        {".", m_here},
        {"/abs//Path/./to/../File", "/abs/Path/File"},
        {"/../../x", "/x"},
        {"/", "/"},
        {"/dir/", "/dir/"},
        {"", ""},
        {"name with spaces #1.txt", m_here + "/name with spaces #1.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(afx::AfxFullPath(c.name), c.expected) << "name \"" << c.name << "\"";
    }
}

TEST_F(InScratchFolder, FullPathOfARelativeNameInAVanishedFolderIsTheName) {
    const std::string gone = m_dir / "gone";
    ASSERT_EQ(::mkdir(gone.c_str(), 0755), 0);
    ASSERT_EQ(::chdir(gone.c_str()), 0);
    // The process is still inside the removed folder, so getcwd fails and there is nothing to put
    // before a relative name. An absolute name does not need it and comes out as usual.
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    EXPECT_EQ(afx::AfxFullPath("file.txt"), "file.txt");
    EXPECT_EQ(afx::AfxFullPath("/abs/file.txt"), "/abs/file.txt");
}

TEST(FileTitle, IsTheLastComponentAndUpperCaseForTheTitle) {
    EXPECT_EQ(afx::AfxFileTitle("/home/ann/Report.final.txt"), "Report.final.txt");
    EXPECT_EQ(afx::AfxFileTitle("Pelk"), "Pelk");
    // Nothing follows the last slash, so the title is empty and not "ann".
    EXPECT_EQ(afx::AfxFileTitle("/home/ann/"), "");

    EXPECT_EQ(afx::AfxUpperCase("report.final.txt"), "REPORT.FINAL.TXT");
    EXPECT_EQ(afx::AfxUpperCase("M\xC3\xBCnchen-\xCE\xB1\xCE\xB2.txt"),
              "M\xC3\x9CNCHEN-\xCE\x91\xCE\x92.TXT");         // München-αβ -> MÜNCHEN-ΑΒ
    // 0xFF cannot begin a UTF-8 sequence, and 0xC3 lacks its second byte. Both are passed through,
    // and the "z" after them is still changed.
    EXPECT_EQ(afx::AfxUpperCase("a\xFF\xC3z"), "A\xFF\xC3Z"); // not UTF-8: bytes kept
}

TEST(FormatMessage, PutsThePathInAsPlainText) {
    EXPECT_EQ(afx::AfxFormatMessage("%1\nCannot find this file.", "/tmp/a.txt"),
              "/tmp/a.txt\nCannot find this file.");
    // A path holding format directives or "%1" is text, replaced once.
    EXPECT_EQ(afx::AfxFormatMessage("Unable to read from %1, it is opened by someone else.",
                                    "/tmp/%1 %s %n %%.txt"),
              "Unable to read from /tmp/%1 %s %n %%.txt, it is opened by someone else.");
    EXPECT_EQ(afx::AfxFormatMessage("Failed to open document.", "/x"), "Failed to open document.");
    // Each "%1" of the message itself is replaced, while one that came in with the path, as above,
    // is left alone.
    EXPECT_EQ(afx::AfxFormatMessage("%1 and %1", "/x"), "/x and /x");
}

struct RecentCase {
    const char* name;
    afx::RecentFileList before;
    std::string path;
    afx::RecentFileList after;
};

// A path that is already listed is taken out first, so only the entries before it move down: "/c"
// in a, b, c, d gives c, a, b, d. A new path pushes the fourth entry out. An empty slot counts as
// an entry and moves along, as in the gap row. Ignored paths must leave the list exactly as it
// was.
const RecentCase kRecent[] = {
    {"into_empty_list", {"", "", "", ""}, "/a", {"/a", "", "", ""}},
    {"new_path_pushes_all_down", {"/a", "/b", "/c", "/d"}, "/e", {"/e", "/a", "/b", "/c"}},
    {"listed_path_moves_to_front", {"/a", "/b", "/c", "/d"}, "/c", {"/c", "/a", "/b", "/d"}},
    {"last_entry_moves_to_front", {"/a", "/b", "/c", "/d"}, "/d", {"/d", "/a", "/b", "/c"}},
    {"first_entry_stays", {"/a", "/b", "", ""}, "/a", {"/a", "/b", "", ""}},
    {"other_case_is_another_file", {"/a", "/B", "", ""}, "/b", {"/b", "/a", "/B", ""}},
    {"gap_moves_down_too", {"", "/b", "", ""}, "/n", {"/n", "", "/b", ""}},
    {"empty_path_ignored", {"/a", "/b", "", ""}, "", {"/a", "/b", "", ""}},
    {"line_feed_ignored", {"/a", "", "", ""}, "/x\ny", {"/a", "", "", ""}},
    // The settings file trims the blanks at a value's ends: these would come back as another
    // name.
    {"trailing_blanks_ignored", {"/a", "", "", ""}, "/dir/  sp  ", {"/a", "", "", ""}},
    {"trailing_tab_ignored", {"/a", "", "", ""}, "/dir/x\t", {"/a", "", "", ""}},
    {"trailing_carriage_return_ignored", {"/a", "", "", ""}, "/dir/x\r", {"/a", "", "", ""}},
    {"leading_blank_ignored", {"/a", "", "", ""}, " /dir/x", {"/a", "", "", ""}},
    {"inner_blanks_kept", {"/a", "", "", ""}, "/dir/  sp", {"/dir/  sp", "/a", "", ""}},
};

class RecentFileList : public ::testing::TestWithParam<RecentCase> {};

TEST_P(RecentFileList, MovesByTheRules) {
    const RecentCase& c = GetParam();
    // A copy, because the function changes the list in place and the row is constant.
    afx::RecentFileList list = c.before;
    afx::AfxAddToRecentFileList(list, c.path);
    EXPECT_EQ(list, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecentFileList, ::testing::ValuesIn(kRecent),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SaveAsInitialName, FirstEightCharactersCutAtTheFirstStopCharacter) {
    // The title is cut to eight characters and at the first stop character, and then the extension
    // is added. "Longer than eight" has its space within the first eight, so "Longer" remains.
    // "#start" stops at once and leaves just the extension. Characters are counted, not bytes:
    // nine times ü is 18 bytes, and 16 of them are kept.
    struct {
        const char* title;
        const char* extension;
        const char* expected;
    } const cases[] = {
        {"Pelk", "", "Pelk"},
        {"Pelk", ".plk", "Pelk.plk"},
        {"Untitled", "", "Untitled"},
        {"Longer than eight", "", "Longer"},
        {"Abcdefghijkl", "", "Abcdefgh"},
        {"a#b", "", "a"},
        {"ab%c", "", "ab"},
        {"abc;d", "", "abc"},
        {"ab/cd", "", "ab"},
        {"ab\\cd", "", "ab"},
        {"#start", ".x", ".x"},
        {"\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC", "",
         "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"}, // nine ü: eight
    };
    for (const auto& c : cases) {
        EXPECT_EQ(afx::AfxSaveAsInitialName(c.title, c.extension), c.expected)
            << "title \"" << c.title << "\"";
    }
}

} // namespace
