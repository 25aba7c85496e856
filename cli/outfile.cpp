#include "cli/outfile.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr std::array kFatalSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Holds the handlers, and ignores SIGXFSZ so that a file-size limit fails the write (EFBIG)
// instead of killing the program with the temporary in place, for one temporary's life.
class TemporaryGuard {
public:
    explicit TemporaryGuard(const std::string& path) {
        std::memcpy(g_temporary.data(), path.c_str(), path.size() + 1);
        g_haveTemporary = 1;
        for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
            m_previous[i] = std::signal(kFatalSignals[i], RemoveTemporaryAndDie);
        }
        m_previousXfsz = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~TemporaryGuard() {
        for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
            std::signal(kFatalSignals[i], m_previous[i]);
        }
        std::signal(SIGXFSZ, m_previousXfsz);
        g_haveTemporary = 0;
    }
    TemporaryGuard(const TemporaryGuard&) = delete;
    TemporaryGuard& operator=(const TemporaryGuard&) = delete;

private:
    std::array<void (*)(int), kFatalSignals.size()> m_previous{};
    void (*m_previousXfsz)(int) = nullptr;
};

std::string Error(int error) {
    return std::strerror(error);
}

} // namespace

std::string WriteWholeFile(const std::string& path, std::string_view contents) {
    if (path.empty()) {
        return "no file name";
    }
    struct stat status {};
    mode_t mode = 0;
    if (::lstat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            return "not a regular file; refusing to replace it";
        }
        if (::access(path.c_str(), W_OK) != 0) {
            return Error(errno);
        }
        mode = status.st_mode & 07777;
    } else if (errno == ENOENT) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    } else {
        return Error(errno);
    }

    const std::size_t slash = path.rfind('/');
    std::string temporary = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    temporary += ".pelk-svg-XXXXXX";
    if (temporary.size() >= g_temporary.size()) {
        return Error(ENAMETOOLONG);
    }
    // Signals wait until the handlers know the temporary's name.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    const int fd = ::mkstemp(temporary.data());
    const int made = errno;
    if (fd < 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return Error(made);
    }
    const TemporaryGuard guard(temporary);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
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
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        return fail(errno);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Error(error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Error(error);
    }
    return {};
}

} // namespace pelk::cli
