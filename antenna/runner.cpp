// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/runner.h"

#include "antenna/numbers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs an external program once for each deck and turns its outputs into feed points, giving
// either the full result or one reason. ModelFeedPoints first weighs the work, then writes a deck
// for each frequency and hands them to RunEngine. RunEngine puts the decks in a private folder,
// lets RunAll start and reap the processes under one shared deadline, and only then reads logs and
// outputs back. Decks, children and outputs share one index, which leads a result back to its
// sweep and frequency. The caller's vectors are replaced only after the last step has succeeded.
extern char** environ;

namespace pelk::antenna {

namespace {

// 64 * 1,048,576 = 67,108,864. ReadAll gives up once a file passes this, so a runaway output
// cannot fill the memory.
constexpr std::size_t kLargestOutput = 64u << 20; // bytes

// A private folder for one set of runs, removed with everything in it.
class Scratch {
public:
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        // A relative or empty TMPDIR is passed over for /tmp.
        std::string folder = base != nullptr && base[0] == '/' ? base : "/tmp";
        folder += "/pelk-nec-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so it needs a writable buffer that ends in
        // a null.
        std::vector<char> name(folder.begin(), folder.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) != nullptr) {
            m_path = name.data();
        }
    }
    ~Scratch() {
        // The files go first, because rmdir removes only an empty folder. A listed file that was
        // never made just fails to unlink.
        for (const std::string& file : m_files) {
            ::unlink(file.c_str());
        }
        if (!m_path.empty()) {
            ::rmdir(m_path.c_str());
        }
    }
    // A copy would remove the same folder a second time, while the first might still be using it.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    bool Ok() const { return !m_path.empty(); }
    // A path in the folder, to be removed with it.
    std::string File(const std::string& name) {
        m_files.push_back(m_path + "/" + name);
        return m_files.back();
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

// Creates the file for its owner alone. O_EXCL makes a path that already exists a failure, so
// nothing is overwritten or followed through a link.
bool WriteNew(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked, so the loop goes on from `done`; an interrupted
        // call is simply repeated.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some write errors are reported only at close, so its result counts too.
    return ::close(fd) == 0;
}

// The file's text; false when it cannot be read or is larger than any output could be.
bool ReadAll(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // Checked after each block, so `text` can pass the limit by at most one buffer before the
        // read is refused. It then still holds what was read.
        if (text.size() > kLargestOutput) {
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

// The first non-blank line of a text, for a message.
std::string FirstLine(const std::string& text) {
    std::size_t at = 0;
    // Walks line by line: "\n  \n  bad card\r\n" skips two blank lines and gives "bad card". A
    // line of more than 200 characters is cut there and marked with "...".
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(at, stop - at);
        const auto first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos) {
            line = line.substr(first);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
                line.pop_back();
            }
            return line.size() > 200 ? line.substr(0, 200) + "..." : line;
        }
        at = stop + 1;
    }
    return "";
}

// One run of the engine. `pid` stays -1 until a start succeeds, and `done` turns true once the
// process has been reaped or given up. `status` then holds what waitpid stored, or -1 for a run
// the deadline cut off.
struct Child {
    pid_t pid = -1;
    int status = 0;
    bool done = false;
    std::string deckPath;
    std::string outputPath;
    std::string logPath;
};

bool Spawn(const std::string& program, Child& child, std::string& reason) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Standard output goes to the log first, and the next action copies that descriptor to
    // standard error. In the other order, errors would go to the parent's own output.
    posix_spawn_file_actions_addopen(&actions, 1, child.logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string input = "-i" + child.deckPath;
    std::string output = "-o" + child.outputPath;
    // argv takes pointers to mutable characters, so the program name is copied. These three
    // strings must outlive the spawn call.
    std::string name = program;
    std::vector<char*> argv{name.data(), input.data(), output.data(), nullptr};
    const bool search = program.find('/') == std::string::npos;
    const int error =
        search
            ? ::posix_spawnp(&child.pid, program.c_str(), &actions, nullptr, argv.data(), environ)
            : ::posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        // The value of `pid` is unspecified after a failed spawn. Resetting it keeps RunAll from
        // waiting for or killing a process that is not its child.
        child.pid = -1;
        reason = error == ENOENT
                     ? "the antenna engine " + program +
                           " was not found (install the package nec2c, or use --model rule)"
                     : "the antenna engine " + program +
                           " could not be started: " + std::strerror(error);
        return false;
    }
    return true;
}

// Starts the children at most `parallel` at a time and waits for them all; false (with the
// reason) when one cannot be started, the others then being ended.
bool RunAll(const std::string& program, std::vector<Child>& children, unsigned parallel,
            int seconds, std::string& reason) {
    // One deadline covers all the children, however many rounds they need; a steady clock keeps
    // changes of the system time out of it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::size_t next = 0;
    bool started = true;
    for (;;) {
        std::size_t running = 0;
        for (Child& child : children) {
            if (child.pid > 0 && !child.done) {
                // WNOHANG lets one pass look at all the children without blocking on a slow one.
                // `running` is counted afresh in each pass.
                const pid_t got = ::waitpid(child.pid, &child.status, WNOHANG);
                if (got == child.pid || (got < 0 && errno != EINTR)) {
                    child.done = true;
                } else {
                    ++running;
                }
            }
        }
        // Fills the free places: with `parallel` 4 and ten decks, the first pass starts four, and
        // each later pass starts as many as have ended. `parallel` must be at least 1, or nothing
        // would start.
        while (started && next < children.size() && running < parallel) {
            started = Spawn(program, children[next++], reason);
            running += started ? 1 : 0;
        }
        if (!started) {
            // The children already started are killed and then reaped, so that none is left
            // writing into the folder when the caller removes it.
            for (Child& child : children) {
                if (child.pid > 0 && !child.done) {
                    ::kill(child.pid, SIGKILL);
                    ::waitpid(child.pid, &child.status, 0);
                    child.done = true;
                }
            }
            return false;
        }
        if (running == 0 && next == children.size()) {
            return true;
        }
        // Tested after the reaping and the check for completion, so a set of runs that has wholly
        // ended is not called late just because this loop woke late.
        if (std::chrono::steady_clock::now() >= deadline) {
            for (Child& child : children) {
                if (child.pid > 0 && !child.done) {
                    ::kill(child.pid, SIGKILL);
                    ::waitpid(child.pid, &child.status, 0);
                    child.done = true;
                    child.status = -1; // marks the timeout
                }
            }
            for (std::size_t i = next; i < children.size(); ++i) {
                children[i].done = true;
                children[i].status = -1; // never started: the time ran out before
            }
            // True even after a timeout: the caller learns of it from the status of -1 and words
            // the reason.
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

EngineSetup DefaultEngine() {
    EngineSetup setup;
    const char* program = std::getenv("PELK_NEC2C");
    if (program != nullptr && program[0] != '\0') {
        setup.program = program;
    }
    return setup;
}

bool RunEngine(std::span<const std::string> decks, const EngineSetup& setup,
               std::vector<std::string>& outputs, std::string& reason) {
    // Lives until this function returns, on every path, so the files outlast both the runs and the
    // reading below.
    Scratch scratch;
    if (!scratch.Ok()) {
        reason = std::string("no temporary folder for the antenna engine: ") + std::strerror(errno);
        return false;
    }
    std::vector<Child> children(decks.size());
    for (std::size_t i = 0; i < decks.size(); ++i) {
        Child& child = children[i];
        const std::string stem = "deck" + std::to_string(i);
        child.deckPath = scratch.File(stem + ".nec");
        child.outputPath = scratch.File(stem + ".out");
        child.logPath = scratch.File(stem + ".log");
        if (!WriteNew(child.deckPath, decks[i])) {
            reason = "the antenna engine's deck could not be written to the temporary folder";
            return false;
        }
    }
    // hardware_concurrency may give 0 when the count is unknown; at least one run must be allowed.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const unsigned parallel = setup.parallel > 0 ? setup.parallel : processors;
    if (!RunAll(setup.program, children, parallel, setup.timeoutSeconds, reason)) {
        return false;
    }
    std::vector<std::string> read(decks.size());
    // Goes through the runs in deck order, so when several have failed, the first deck among them
    // gives the reason.
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Child& child = children[i];
        std::string log;
        // The result is not needed: the log serves only to word a failure, and an empty one adds
        // nothing to the message.
        ReadAll(child.logPath, log);
        // Must come before the wait macros, since -1 is this code's own mark and not a status from
        // waitpid.
        if (child.status == -1) {
            reason = "the antenna engine " + setup.program + " did not finish within " +
                     std::to_string(setup.timeoutSeconds) + " s";
            return false;
        }
        if (WIFSIGNALED(child.status)) {
            reason = "the antenna engine " + setup.program + " was ended by signal " +
                     std::to_string(WTERMSIG(child.status));
            return false;
        }
        std::string output;
        const bool haveOutput = ReadAll(child.outputPath, output);
        if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0) {
            std::string said = FirstLine(log);
            if (haveOutput) {
                // nec2c writes its complaints about a deck into its output.
                const auto error = output.find("ERROR");
                if (error != std::string::npos) {
                    // Goes back to the start of the line that holds the word: in "a\nb ERROR c\n"
                    // it is found at 4 and the line break at 1, so the text from 2 on gives "b
                    // ERROR c".
                    const auto start = output.rfind('\n', error);
                    said = FirstLine(output.substr(start == std::string::npos ? 0 : start + 1));
                }
            }
            reason = "the antenna engine " + setup.program + " failed (exit status " +
                     std::to_string(WIFEXITED(child.status) ? WEXITSTATUS(child.status) : -1) +
                     ")" + (said.empty() ? std::string() : ": " + said);
            return false;
        }
        if (!haveOutput) {
            reason = "the antenna engine " + setup.program + " wrote no readable output";
            return false;
        }
        read[i] = std::move(output);
    }
    outputs = std::move(read);
    return true;
}

bool ModelFeedPoints(const Dipole& dipole, std::span<const FrequencySweep> sweeps,
                     const EngineSetup& setup, std::vector<std::vector<FeedPoint>>& points,
                     std::string& reason, int refinement) {
    // The engine's work is counted before any run, and a model that would take too long is
    // refused.
    double work = 0.0;
    std::size_t runs = 0;
    int most = 0;
    double top = 0.0;
    for (const FrequencySweep& sweep : sweeps) {
        const int segments = SegmentsFor(dipole, sweep.SegmentMhz(), refinement).Total();
        // Sweeps of 5 and 3 frequencies add 5 and 3 times the work of one run at their own segment
        // counts, and make 8 runs.
        work += static_cast<double>(sweep.count) * EngineWork(segments);
        runs += sweep.count;
        // Only a larger count replaces the last, so among equals the first sweep's frequency is
        // the one named in the refusal.
        if (segments > most) {
            most = segments;
            top = sweep.SegmentMhz();
        }
    }
    if (work > kEngineWorkBudget) {
        reason = "the engine would take too long: " + std::to_string(runs) + " runs of up to " +
                 std::to_string(most) + " segments (the dipole at " + Fixed(top, 2) +
                 " MHz); give fewer or lower bands, or use --model rule";
        return false;
    }
    std::vector<std::string> decks;
    std::vector<FrequencySweep> asked;
    for (const FrequencySweep& sweep : sweeps) {
        for (std::size_t i = 0; i < sweep.count; ++i) {
            // A sweep of one frequency that keeps its parent's SegmentMhz(), so all the runs of a
            // sweep cut the dipole alike. It is kept for reading the output against what was
            // asked.
            asked.push_back({sweep.At(i), 0.0, 1, sweep.SegmentMhz()});
            decks.push_back(WriteDeck(dipole, asked.back(), refinement));
        }
    }
    std::vector<std::string> outputs;
    if (!RunEngine(decks, setup, outputs, reason)) {
        return false;
    }
    std::vector<std::vector<FeedPoint>> read(sweeps.size());
    // Runs on across the sweeps in the order the decks were added: with counts 2 and 3, the second
    // sweep begins at run 2.
    std::size_t run = 0;
    for (std::size_t s = 0; s < sweeps.size(); ++s) {
        for (std::size_t i = 0; i < sweeps[s].count; ++i, ++run) {
            std::vector<FeedPoint> one;
            if (!ReadFeedPoints(outputs[run], asked[run], one, reason)) {
                return false;
            }
            read[s].push_back(one.front());
        }
    }
    points = std::move(read);
    return true;
}

} // namespace pelk::antenna
