// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pelk::test {
namespace {

// In the child, after fork: only async-signal-safe calls, then exec.
[[noreturn]] void Exec(const char* program, const std::vector<std::string>& args, int in, int out,
                       int err, const RunSetup& setup) {
    ::dup2(in, STDIN_FILENO);
    // Without the close the program would inherit the test's own standard output instead of
    // finding it closed.
    if (setup.closeStdout) {
        ::close(STDOUT_FILENO);
    } else {
        ::dup2(out, STDOUT_FILENO);
    }
    ::dup2(err, STDERR_FILENO);
    if (setup.memoryCap > 0) {
        const rlimit cap{static_cast<rlim_t>(setup.memoryCap),
                         static_cast<rlim_t>(setup.memoryCap)};
        ::setrlimit(RLIMIT_AS, &cap);
    }
    if (setup.fileSizeCap >= 0) {
        const rlimit cap{static_cast<rlim_t>(setup.fileSizeCap),
                         static_cast<rlim_t>(setup.fileSizeCap)};
        ::setrlimit(RLIMIT_FSIZE, &cap);
    }
    // The groups go first and the user last: after setuid the process no longer has the right to
    // change the others.
    if (setup.asNobody && ::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(126);
        }
    }
    ::signal(SIGPIPE, SIG_DFL);
    // execv wants an array ended by a null pointer, with the program's own path first. The
    // pointers borrow from args, which lives until exec replaces the process.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(program, argv.data());
    ::_exit(127);
}

// Sets one of the two fields and leaves the other at its default, so a program killed by signal 9
// gives exitCode -1 and signal 9. Codes 126 and 127 can also come from Exec, when the change of
// user or execv fails.
void Decode(int status, ProcessRun& run) {
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
}

} // namespace

ProcessRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::string& input) {
    RunSetup setup;
    setup.input = input;
    return RunProgram(path, args, setup);
}

ProcessRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const RunSetup& setup) {
    ProcessRun run;
    if (path.empty()) {
        ADD_FAILURE() << "no program to run";
        return run;
    }
    const char* program = path.c_str();
    int in[2];
    int out[2];
    int err[2];
    // Close-on-exec keeps these pipe ends out of the program, where only the copies made by dup2
    // stay open. A program holding the write end of its own input would never see that input end.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return run;
    }
    int outTarget = out[1];
    if (!setup.stdoutPath.empty()) {
        // There is no O_CREAT or O_TRUNC, so the file or device must already exist and is not
        // emptied first. Nothing then arrives on the out pipe, and run.out stays empty.
        outTarget = ::open(setup.stdoutPath.c_str(), O_WRONLY | O_CLOEXEC);
        if (outTarget < 0) {
            ADD_FAILURE() << setup.stdoutPath << ": " << std::strerror(errno);
            return run;
        }
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        Exec(program, args, in[0], outTarget, err[1], setup);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends are closed by now, so once the child's are gone too, read returns 0
    // and the loop below can finish.
    if (outTarget != out[1]) {
        ::close(outTarget);
    }
    // Feed standard input and drain both outputs together, so that no pipe fills up.
    ::signal(SIGPIPE, SIG_IGN);
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    int inFd = in[1];
    if (setup.input.empty()) {
        ::close(inFd);
        inFd = -1;
    }
    bool outOpen = true;
    bool errOpen = true;
    char buffer[65536];
    // The loop ends when both outputs have ended, whether or not all the input was taken; a
    // program may exit without reading the rest.
    while (outOpen || errOpen) {
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        const nfds_t count = inFd >= 0 ? 3 : 2;
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int k = 0; k < 2; ++k) {
            bool& open = k == 0 ? outOpen : errOpen;
            std::string& sink = k == 0 ? run.out : run.err;
            // A hang-up can be reported while bytes still wait in the pipe, so the stream counts
            // as ended only when read returns 0 or fails.
            if (open && (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t got = ::read(fds[k].fd, buffer, sizeof buffer);
                if (got > 0) {
                    sink.append(buffer, static_cast<std::size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    open = false;
                }
            }
        }
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t put =
                ::write(inFd, setup.input.data() + written, setup.input.size() - written);
            if (put > 0) {
                written += static_cast<std::size_t>(put);
            }
            // EAGAIN means a full pipe, and the rest waits for a later round. Other errors, such
            // as EPIPE from a program that closed its input, end the feeding.
            if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == setup.input.size()) {
                ::close(inFd);
                inFd = -1;
            }
        }
    }
    if (inFd >= 0) {
        ::close(inFd);
    }
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Decode(status, run);
    return run;
}

// The program shares the test's standard error. SIGPIPE is ignored in the test process so that
// Write can report a program that has gone instead of being killed by it.
CoProcess::CoProcess(const std::string& path, const std::vector<std::string>& args) {
    const char* program = path.c_str();
    int in[2];
    int out[2];
    if (path.empty() || ::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot start the co-process";
        return;
    }
    ::signal(SIGPIPE, SIG_IGN);
    m_pid = ::fork();
    if (m_pid == 0) {
        Exec(program, args, in[0], out[1], STDERR_FILENO, RunSetup{});
    }
    ::close(in[0]);
    ::close(out[1]);
    m_in = in[1];
    m_out = out[0];
}

CoProcess::~CoProcess() {
    if (m_pid > 0) {
        // A co-process not yet finished is waited for here without a time limit, so it must exit
        // when its input ends.
        Finish();
    }
    if (m_out >= 0) {
        ::close(m_out);
    }
}

bool CoProcess::Write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(m_in, text.data() + done, text.size() - done);
        if (put < 0 && errno != EINTR) {
            return false;
        }
        done += put > 0 ? static_cast<std::size_t>(put) : 0;
    }
    return true;
}

// Bytes beyond the first line feed stay in m_buffer for later calls: after one read of "a\nb\nc",
// two calls return "a" and "b", and "c" waits for its line feed. The time limit applies to each
// poll, not to the whole line.
std::optional<std::string> CoProcess::ReadLine(int timeoutMs) {
    for (;;) {
        const std::size_t newline = m_buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return line;
        }
        pollfd fd{m_out, POLLIN, 0};
        const int ready = ::poll(&fd, 1, timeoutMs);
        if (ready <= 0) {
            return std::nullopt; // the answer did not come
        }
        char buffer[4096];
        const ssize_t got = ::read(m_out, buffer, sizeof buffer);
        if (got <= 0) {
            return std::nullopt;
        }
        m_buffer.append(buffer, static_cast<std::size_t>(got));
    }
}

int CoProcess::Finish() {
    if (m_in >= 0) {
        ::close(m_in);
        m_in = -1;
    }
    int status = 0;
    while (m_pid > 0 && ::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Marks the child as reaped, so the destructor does not wait for it again.
    m_pid = -1;
    ProcessRun run;
    Decode(status, run);
    return run.exitCode;
}

// The text "a\n\nb\n" gives "a", "" and "b": an empty line counts, but nothing is added after a
// final line feed. A carriage return stays in its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace pelk::test
