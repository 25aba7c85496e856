#include "cli/feedline_file.h"

#include <cerrno>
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

constexpr std::string_view kTemporaryPrefix = ".pelk-svg-";

// Removes the temporary files that writers killed before their rename left in folder. A
// writer holds an exclusive lock on its temporary file for as long as it works on it, so a
// file nobody holds locked is a dead writer's; one that is locked is left alone.
void RemoveStaleTemporaries(const std::string& folder) {
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (directory == nullptr)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(kTemporaryPrefix) && name.size() == kTemporaryPrefix.size() + 6)
            names.emplace_back(name);
    }
    const int folderFd = ::dirfd(directory);
    for (const std::string& name : names) {
        const int fd = ::openat(folderFd, name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Still the file of that name (not renamed into place meanwhile) and nobody's.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folderFd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(directory);
}

// A new temporary file in folder, locked (see RemoveStaleTemporaries); -1 on failure.
int MakeTemporary(const std::string& folder, std::string& temporary) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = folder + std::string(kTemporaryPrefix) + "XXXXXX";
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0)
            return -1;
        struct stat status {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink > 0)
            return fd;
        // Swept by another writer between its making and the lock: make another.
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

} // namespace

std::string ReplaceFile(const std::string& path, std::string_view contents) {
    if (path.empty())
        return "no file name";
    struct stat status {};
    mode_t mode = 0;
    bool exists = false;
    if (::lstat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return "not a regular file; refusing to replace it";
        mode = status.st_mode & 0777;
        exists = true;
    } else if (errno == ENOENT) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    } else {
        return std::strerror(errno);
    }

    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    RemoveStaleTemporaries(folder);
    std::string temporary;
    const int fd = MakeTemporary(folder, temporary);
    if (fd < 0)
        return std::strerror(errno);
    auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        ::close(fd);
        return std::string(std::strerror(error));
    };
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fchmod(fd, mode) != 0)
        return fail(errno);
    // The old file's owner where allowed, as the settings writer does: a picture that root
    // redraws stays the user's. Not allowed for an ordinary user: the file becomes theirs.
    if (exists && ::fchown(fd, status.st_uid, status.st_gid) != 0) {
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    // Renamed while still locked, so that no sweep takes it for a dead writer's.
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(errno);
    ::close(fd); // synced already: nothing is lost should the close report an error
    return {};
}

} // namespace pelk::cli
