// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/outfile.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pelk::cli {
namespace {

// The temporary file while it exists, for the signal handler: an interrupt or a hang-up
// during the write removes it before the program ends as the signal says.
std::array<char, 4096> g_temporary{};
volatile std::sig_atomic_t g_haveTemporary = 0;

extern "C" void RemoveTemporaryAndDie(int signal) {
    if (g_haveTemporary != 0) {
        ::unlink(g_temporary.data());
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Every signal whose default action ends the program and that a user, a shell or a parent
// sends: an interrupt, a hang-up, a closed pipe, an alarm, the two user signals.
constexpr std::array kFatalSignals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                      SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};

WriteHook g_hook = nullptr;

// Holds the handlers, and ignores SIGXFSZ so that a file-size limit fails the write (EFBIG)
// instead of killing the program with the temporary in place, for one temporary's life. A
// signal the program ignores or handles already (nohup's SIGHUP) is left as it is.
class TemporaryGuard {
public:
    explicit TemporaryGuard(const std::string& path) {
        std::memcpy(g_temporary.data(), path.c_str(), path.size() + 1);
        g_haveTemporary = 1;
        struct sigaction remove {};
        remove.sa_handler = RemoveTemporaryAndDie;
        sigemptyset(&remove.sa_mask);
        for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
            struct sigaction before {};
            m_taken[i] = ::sigaction(kFatalSignals[i], nullptr, &before) == 0 &&
                         (before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_DFL &&
                         ::sigaction(kFatalSignals[i], &remove, nullptr) == 0;
        }
        m_previousXfsz = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~TemporaryGuard() {
        for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
            if (m_taken[i]) {
                std::signal(kFatalSignals[i], SIG_DFL);
            }
        }
        std::signal(SIGXFSZ, m_previousXfsz);
        g_haveTemporary = 0;
    }
    TemporaryGuard(const TemporaryGuard&) = delete;
    TemporaryGuard& operator=(const TemporaryGuard&) = delete;

private:
    std::array<bool, kFatalSignals.size()> m_taken{};
    void (*m_previousXfsz)(int) = nullptr;
};

std::string Error(int error) {
    return std::strerror(error);
}

constexpr std::string_view kTemporaryPrefix = ".pelk-svg-";

// Removes the temporary files that writers killed before their rename left in folder. A
// writer holds an exclusive lock on its temporary file for as long as it works on it, so a
// file nobody holds locked is a dead writer's; one that is locked is left alone.
void RemoveStaleTemporaries(const std::string& folder) {
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (directory == nullptr) {
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(kTemporaryPrefix) && name.size() == kTemporaryPrefix.size() + 6) {
            names.emplace_back(name);
        }
    }
    const int folderFd = ::dirfd(directory);
    for (const std::string& name : names) {
        const int fd = ::openat(folderFd, name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // Still the file of that name (not renamed into place meanwhile) and nobody's.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(folderFd, name.c_str(), 0);
        }
        ::close(fd);
    }
    ::closedir(directory);
}

// A new temporary file in folder, locked (see RemoveStaleTemporaries); -1 on failure.
int MakeTemporary(const std::string& folder, std::string& temporary) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = folder + std::string(kTemporaryPrefix) + "XXXXXX";
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0) {
            return -1;
        }
        struct stat status {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink > 0) {
            return fd;
        }
        // Swept by another writer between its making and the lock: make another.
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

} // namespace

WriteHook SetWriteHook(WriteHook hook) {
    const WriteHook previous = g_hook;
    g_hook = hook;
    return previous;
}

std::string WriteWholeFile(const std::string& path, std::string_view contents) {
    if (path.empty()) {
        return "no file name";
    }
    struct stat status {};
    mode_t mode = 0;
    bool exists = false;
    if (::lstat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            return "not a regular file; refusing to replace it";
        }
        if (::access(path.c_str(), W_OK) != 0) {
            return Error(errno);
        }
        mode = status.st_mode & 07777;
        exists = true;
    } else if (errno == ENOENT) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    } else {
        return Error(errno);
    }

    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    if (folder.size() + kTemporaryPrefix.size() + 6 >= g_temporary.size()) {
        return Error(ENAMETOOLONG);
    }
    RemoveStaleTemporaries(folder);
    std::string temporary;
    // Signals wait until the handlers know the temporary's name.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    const int fd = MakeTemporary(folder, temporary);
    const int made = errno;
    if (fd < 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return Error(made);
    }
    const TemporaryGuard guard(temporary);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (g_hook != nullptr) {
        g_hook();
    }
    const auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        ::close(fd);
        return Error(error);
    };
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fchmod(fd, mode) != 0) {
        return fail(errno);
    }
    // The old file's owner where allowed, as the settings writer does: a picture that root
    // redraws stays the user's. An ordinary user may not: the file becomes theirs.
    if (exists) {
        [[maybe_unused]] const int owned = ::fchown(fd, status.st_uid, status.st_gid);
    }
    if (::fsync(fd) != 0) {
        return fail(errno);
    }
    // Renamed while still locked, so that no sweep takes it for a dead writer's.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return fail(errno);
    }
    ::close(fd); // synced already: nothing is lost should the close report an error
    return {};
}

} // namespace pelk::cli
