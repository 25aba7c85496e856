// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/profile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/fileops.h"

namespace afx {

namespace {

std::atomic<ProfileHook> g_hook{nullptr};

// Runs the test hook for a step; sets errno and returns false when the hook fails the step.
bool PassStep(ProfileStep step) {
    const ProfileHook hook = g_hook.load();
    if (hook == nullptr) {
        return true;
    }
    const int nError = hook(step);
    if (nError == 0) {
        return true;
    }
    errno = nError;
    return false;
}

// Closes a descriptor when it goes out of scope.
class CFd {
public:
    explicit CFd(int fd = -1) : m_fd(fd) {}
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    ~CFd() { Reset(); }
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Gives the descriptor up without closing it.
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset(int fd = -1) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }
    // Closes now and tells whether the close reported an error (a delayed write error on
    // some file systems). EINTR still closes the descriptor on Linux.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0 || errno == EINTR;
    }

private:
    int m_fd;
};

// "/a/b/c" -> "/a/b"; "c" -> "."; "/c" -> "/".
std::string FolderOf(const std::string& path) {
    const std::size_t nSlash = path.rfind('/');
    if (nSlash == std::string::npos) {
        return ".";
    }
    if (nSlash == 0) {
        return "/";
    }
    return path.substr(0, nSlash);
}

std::string NameOf(const std::string& path) {
    const std::size_t nSlash = path.rfind('/');
    return nSlash == std::string::npos ? path : path.substr(nSlash + 1);
}

// Creates the folder and any missing parents with mode 0700. True when it exists as a
// folder afterwards.
bool MakeFolders(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    std::size_t nPos = folder.starts_with('/') ? 1 : 0;
    while (nPos <= folder.size()) {
        std::size_t nSlash = folder.find('/', nPos);
        if (nSlash == std::string::npos) {
            nSlash = folder.size();
        }
        const std::string part = folder.substr(0, nSlash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        nPos = nSlash + 1;
    }
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

enum class LoadResult { Loaded, Missing, Refused };

// Reads the whole settings file into text, bounded by kMaxProfileBytes. Opened without
// blocking and checked to be a regular file before anything is read, so a pipe or a device
// put in its place never hangs the program.
LoadResult LoadText(const std::string& path, std::string& text, struct stat* pStat = nullptr) {
    text.clear();
    CFd fd(AfxOpenRetry(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        return errno == ENOENT ? LoadResult::Missing : LoadResult::Refused;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<unsigned long long>(st.st_size) > kMaxProfileBytes) {
        return LoadResult::Refused;
    }
    if (pStat != nullptr) {
        *pStat = st;
    }
    // Read until the end, whatever the size said, but never past the bound: the file may
    // grow while it is read.
    text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t nHave = 0;
    for (;;) {
        if (nHave == text.size()) {
            if (text.size() > kMaxProfileBytes) {
                return LoadResult::Refused;
            }
            text.resize(std::min(text.size() * 2 + 4096, kMaxProfileBytes + 1));
        }
        const ssize_t nRead = ::read(fd.Get(), text.data() + nHave, text.size() - nHave);
        if (nRead < 0) {
            if (errno == EINTR) {
                continue;
            }
            text.clear();
            return LoadResult::Refused;
        }
        if (nRead == 0) {
            break;
        }
        nHave += static_cast<std::size_t>(nRead);
    }
    text.resize(nHave);
    if (nHave > kMaxProfileBytes) {
        text.clear();
        return LoadResult::Refused;
    }
    return LoadResult::Loaded;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t nWritten = ::write(fd, data.data(), data.size());
        if (nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(nWritten));
    }
    return true;
}

// Temporary files are named ".<name>.tmp-XXXXXX" beside the settings file.
std::string TempPrefix(const std::string& name) {
    return "." + name + ".tmp-";
}

// Removes temporary files that a writer killed before its rename left behind. Called with
// the lock held, so no other writer has one in progress.
void RemoveStaleTemps(const std::string& folder, const std::string& name) {
    DIR* pDir = ::opendir(folder.c_str());
    if (pDir == nullptr) {
        return;
    }
    const std::string prefix = TempPrefix(name);
    std::vector<std::string> stale;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string_view entry = pEntry->d_name;
        if (entry.starts_with(prefix) && entry.size() == prefix.size() + 6) {
            stale.emplace_back(entry);
        }
    }
    const int fdDir = ::dirfd(pDir);
    for (const std::string& entry : stale) {
        ::unlinkat(fdDir, entry.c_str(), 0);
    }
    ::closedir(pDir);
}

void SyncFolder(const std::string& folder) {
    CFd fd(AfxOpenRetry(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsOpen()) {
        ::fsync(fd.Get()); // a file system that cannot sync a folder still has the rename
    }
}

// What a helper thread that waits for the lock and the writer that started it share.
struct LockWait {
    std::mutex mutex;
    std::condition_variable cvDone;
    bool bDone = false;      // the helper's flock returned
    bool bAbandoned = false; // the writer stopped waiting; the helper owns the descriptor
    int nResult = -1;
};

// Takes the exclusive lock on the open lock file, waiting at most kProfileLockWait for a
// writer that holds it. The wait is a blocking flock in a helper thread, so that waiting
// writers take turns as the system hands the lock on; when the time is up the helper is
// left to take the lock and drop it again, and the descriptor is its to close.
bool LockWithin(CFd& fdLock) {
    int nResult;
    do {
        nResult = ::flock(fdLock.Get(), LOCK_EX | LOCK_NB);
    } while (nResult != 0 && errno == EINTR);
    if (nResult == 0) {
        return true;
    }
    if (errno != EWOULDBLOCK) {
        return false;
    }

    const auto wait = std::make_shared<LockWait>();
    const int fd = fdLock.Get();
    try {
        std::thread([wait, fd] {
            int nLocked;
            do {
                nLocked = ::flock(fd, LOCK_EX);
            } while (nLocked != 0 && errno == EINTR);
            const std::lock_guard<std::mutex> guard(wait->mutex);
            if (wait->bAbandoned) {
                ::close(fd); // drops the lock again
                return;
            }
            wait->bDone = true;
            wait->nResult = nLocked;
            wait->cvDone.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    std::unique_lock<std::mutex> guard(wait->mutex);
    if (wait->cvDone.wait_for(guard, kProfileLockWait, [&] { return wait->bDone; })) {
        return wait->nResult == 0;
    }
    wait->bAbandoned = true;
    fdLock.Release();
    errno = EWOULDBLOCK;
    return false;
}

// Takes the exclusive lock on "<path>.lock" (see LockWithin). The lock goes with the
// descriptor, so a writer that dies releases it. The lock file is never reached through a
// symbolic link: one planted there would have the program create or open whatever it
// points to, so a link there fails the write.
bool Lock(const std::string& path, CFd& fdLock) {
    const std::string lockPath = path + ".lock";
    const int nFlags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    fdLock.Reset(AfxOpenRetry(lockPath.c_str(), O_RDWR | nFlags, 0600));
    if (!fdLock.IsOpen() && errno == EACCES) {
        fdLock.Reset(AfxOpenRetry(lockPath.c_str(), O_RDONLY | nFlags, 0600));
    }
    if (!fdLock.IsOpen()) {
        return false;
    }
    struct stat st {};
    if (::fstat(fdLock.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    return LockWithin(fdLock);
}

// Writes text to a new temporary file in folder and renames it over target. The old file
// stays whole until the rename; the temporary file is removed on any failure.
bool ReplaceFile(const std::string& target, const std::string& text, const struct stat* pOld) {
    const std::string folder = FolderOf(target);
    std::string temp = folder + "/" + TempPrefix(NameOf(target)) + "XXXXXX";
    CFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.IsOpen()) {
        return false;
    }
    bool bOk = WriteAll(fd.Get(), text) && PassStep(ProfileStep::TempWritten);
    if (bOk && pOld != nullptr) {
        // The old file's permissions and, where allowed, its owner (a copy run by root on a
        // user's file must not take the file away from the user).
        bOk = ::fchmod(fd.Get(), pOld->st_mode & 07777) == 0;
        if (bOk && ::fchown(fd.Get(), pOld->st_uid, pOld->st_gid) != 0) {
            // Not allowed for an ordinary user whose file belongs to another group: keep ours.
        }
    }
    bOk = bOk && ::fsync(fd.Get()) == 0;
    bOk = fd.Close() && bOk;
    bOk = bOk && PassStep(ProfileStep::Synced);
    bOk = bOk && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!bOk) {
        const int nError = errno;
        ::unlink(temp.c_str());
        errno = nError;
        return false;
    }
    if (PassStep(ProfileStep::Renamed)) {
        SyncFolder(folder);
    }
    return true;
}

} // namespace

ProfileHook AfxSetProfileHook(ProfileHook hook) {
    return g_hook.exchange(hook);
}

std::string AfxProfilePath(std::string_view fileName) {
    const char* pszConfig = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (pszConfig != nullptr && pszConfig[0] == '/') {
        folder = pszConfig;
    } else {
        const char* pszHome = std::getenv("HOME");
        std::string home = pszHome != nullptr && pszHome[0] == '/' ? pszHome : "";
        if (home.empty()) {
            // No usable $HOME: the account's home folder.
            std::vector<char> buffer(16384);
            passwd entry{};
            passwd* pEntry = nullptr;
            if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &pEntry) == 0 &&
                pEntry != nullptr && pEntry->pw_dir != nullptr && pEntry->pw_dir[0] == '/') {
                home = pEntry->pw_dir;
            }
        }
        if (home.empty()) {
            return {}; // nowhere to keep settings: reads give defaults, writes fail
        }
        folder = home + "/.config";
    }
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (folder != "/") {
        folder += '/';
    }
    folder += fileName;
    return folder;
}

CIniDocument AfxLoadProfile(const std::string& path) {
    std::string text;
    if (path.empty() || LoadText(path, text) != LoadResult::Loaded) {
        return {};
    }
    return CIniDocument(std::move(text));
}

std::optional<std::string> AfxReadProfileString(const std::string& path, std::string_view section,
                                                std::string_view key) {
    return AfxLoadProfile(path).GetValue(section, key);
}

std::string AfxProfileValuePrefix(std::string_view value, std::size_t nMaxBytes) {
    if (value.size() <= nMaxBytes) {
        return std::string(value);
    }
    std::size_t nCut = nMaxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut sequence.
    while (nCut > 0 && (static_cast<unsigned char>(value[nCut]) & 0xC0) == 0x80) {
        --nCut;
    }
    return std::string(value.substr(0, nCut));
}

bool AfxWriteProfileStrings(const std::string& path, std::span<const ProfileWrite> writes) {
    if (writes.empty()) {
        return true;
    }
    if (path.empty()) {
        return false;
    }
    for (const ProfileWrite& write : writes) {
        if (!CIniDocument::IsStorable(write.section, write.key, write.value)) {
            return false;
        }
    }

    const std::string folder = FolderOf(path);
    if (!MakeFolders(folder)) {
        return false;
    }
    CFd fdLock;
    if (!Lock(path, fdLock) || !PassStep(ProfileStep::Locked)) {
        return false;
    }

    // A settings file that is a symbolic link (kept with other configuration elsewhere)
    // stays a link: its target is what gets replaced.
    std::string target = path;
    struct stat stLink {};
    if (::lstat(path.c_str(), &stLink) == 0 && S_ISLNK(stLink.st_mode)) {
        char* pszReal = ::realpath(path.c_str(), nullptr);
        if (pszReal == nullptr) {
            return false;
        }
        target = pszReal;
        std::free(pszReal);
    }
    // Temporary files are made beside the file that is replaced, the link's target for a
    // link; that is where a writer killed before its rename leaves one.
    RemoveStaleTemps(FolderOf(target), NameOf(target));

    std::string oldText;
    struct stat stOld {};
    const LoadResult load = LoadText(target, oldText, &stOld);
    if (load == LoadResult::Refused) {
        return false;
    }
    // A file the user made read-only (no write bit at all, which root's permission checks
    // would pass), or one this user may not write, is not replaced behind its back: the
    // folder's permission would let the rename through.
    if (load == LoadResult::Loaded &&
        ((stOld.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        return false;
    }

    CIniDocument document(oldText);
    for (const ProfileWrite& write : writes) {
        document.SetValue(write.section, write.key, write.value);
    }
    if (load == LoadResult::Loaded && document.Text() == oldText) {
        return true; // the file already says all this
    }
    if (document.Text().size() > kMaxProfileBytes) {
        return false;
    }
    return ReplaceFile(target, document.Text(), load == LoadResult::Loaded ? &stOld : nullptr);
}

} // namespace afx
