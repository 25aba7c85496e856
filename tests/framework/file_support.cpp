// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/framework/file_support.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace files_test {

namespace {

// Gives the file tests their ground: scratch folders, whole-file reads and writes, and test bodies
// run in forked children. A body's returned text travels through a pipe to the parent. The
// wrappers for an unprivileged user and for a private tmpfs both go through RunInChild and change
// credentials or namespaces inside the child, so the test process keeps its own. A setup step that
// the machine refuses comes back as a SKIP verdict on that same path. A read-only remount acts on
// the mount the tmpfs wrapper made, so it belongs inside that wrapper's body.
constexpr uid_t kNobody = 65534;

// Reads errno, so call it straight after the failed call, before another library call can change
// the value.
std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

void RestorePermissions(const std::filesystem::path& path) {
    std::error_code error;
    // Owner rights come first: a folder with mode 0 can be neither listed nor entered by an
    // ordinary owner.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    // symlink_status does not follow links, so the walk does not descend through a link to a
    // folder.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
            RestorePermissions(entry.path());
        }
    }
}

bool WriteProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The kernel takes an id map in a single write, so a short count is a failure and is not
    // continued.
    const bool bOk = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return bOk;
}

} // namespace

ScratchDir::ScratchDir() {
    std::string pattern = ::testing::TempDir();
    if (pattern.empty() || pattern.back() != '/') {
        pattern += '/';
    }
    pattern += "pelk-files-XXXXXX";
    // mkdtemp puts the unique name into the string's own buffer, so on success pattern is the real
    // path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << ErrnoText("mkdtemp");
    }
    m_strPath = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code error;
    RestorePermissions(m_strPath);
    std::filesystem::remove_all(m_strPath, error);
}

std::string ScratchDir::operator/(std::string_view name) const {
    return m_strPath + "/" + std::string(name);
}

bool WriteFile(const std::string& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<unreadable: " + path + ">";
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path) {
    // lstat looks at the name itself, so a dangling link counts as existing.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string ListDir(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets a test compare the list with a fixed string.
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : " ") + name;
    }
    return list;
}

std::string RunInChild(const ChildBody& body) {
    int fds[2];
    // With O_CLOEXEC a program started by the body does not keep the write end open, which would
    // hold back the parent's end of file.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return ErrnoText("pipe");
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        return ErrnoText("fork");
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::string verdict = body();
        verdict.insert(0, 1, '='); // marks a verdict that was sent, also an empty one
        const char* p = verdict.data();
        std::size_t nLeft = verdict.size();
        while (nLeft > 0) {
            const ssize_t n = ::write(fds[1], p, nLeft);
            if (n <= 0) {
                break;
            }
            p += n;
            nLeft -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string verdict;
    char buffer[4096];
    // Reads to the end of file before waiting: a verdict larger than the pipe's buffer would block
    // the child while the parent waited for it to end.
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        verdict.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int nStatus = 0;
    while (::waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(nStatus)) {
        return "child killed by signal " + std::to_string(WTERMSIG(nStatus)) + " " + verdict;
    }
    // Not even the '=' mark arrived. A success sends "=", which becomes "" below.
    if (verdict.empty()) {
        return "child ended without a verdict, exit status " + std::to_string(WEXITSTATUS(nStatus));
    }
    return verdict.substr(1);
}

std::string RunUnprivileged(const ChildBody& body) {
    return RunInChild([&]() -> std::string {
        if (::geteuid() == 0) {
            // The order matters: setgroups and setgid need the root rights that setuid gives up.
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                return "SKIP: cannot drop to an unprivileged user (" +
                       std::string(std::strerror(errno)) + ")";
            }
            if (::setuid(0) == 0) {
                return "SKIP: the unprivileged user could become root again";
            }
        }
        return body();
    });
}

std::string RunWithTmpfs(const std::string& mountPoint, const std::string& options,
                         const ChildBody& body) {
    return RunInChild([&]() -> std::string {
        // Taken before unshare, because in a new user namespace without a map the ids read as the
        // overflow id.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (uid == 0) {
            if (::unshare(CLONE_NEWNS) != 0) {
                return "SKIP: no private mount namespace here (" +
                       std::string(std::strerror(errno)) + ")";
            }
        } else {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                return "SKIP: no user and mount namespace here (" +
                       std::string(std::strerror(errno)) + ")";
            }
            // Keep our own ids inside the namespace, so files made there are ours.
            if (!WriteProcFile("/proc/self/setgroups", "deny") ||
                !WriteProcFile("/proc/self/uid_map",
                               std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
                !WriteProcFile("/proc/self/gid_map",
                               std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
                return "SKIP: cannot map ids in a user namespace";
            }
        }
        // Without this a shared mount tree could pass the tmpfs on to the namespace outside.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return "SKIP: cannot make mounts private (" + std::string(std::strerror(errno)) + ")";
        }
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            return "SKIP: cannot mount a tmpfs (" + std::string(std::strerror(errno)) + ")";
        }
        return body();
    });
}

std::string RemountReadOnly(const std::string& mountPoint) {
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        return ErrnoText("remount read-only");
    }
    return {};
}

} // namespace files_test
