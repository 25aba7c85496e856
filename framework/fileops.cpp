// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/fileops.h"

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <vector>

#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/ids.h"
#include "framework/ini.h"

namespace afx {

namespace {

enum class Row { NotFound, AccessDenied, Sharing, Generic };

// Which row of the failure tables each errno value belongs to. Values not listed here are
// the generic row: too many open files (EMFILE, ENFILE), an invalid file (EISDIR, EINVAL,
// a name that is not a regular file), a full disk or quota (ENOSPC, EDQUOT), a file too
// large (EFBIG, EOVERFLOW), hardware and network failures (EIO, ENOMEDIUM), no memory, ...
struct ErrnoRow {
    int nErrno;
    Row row;
};
constexpr ErrnoRow kErrnoRows[] = {
    // File, directory, drive or network name not found.
    {ENOENT, Row::NotFound},       // no such file or folder
    {ENOTDIR, Row::NotFound},      // a component of the path is not a folder
    {ENAMETOOLONG, Row::NotFound}, // the name or a component is too long to name anything
    {ELOOP, Row::NotFound},        // symbolic links loop: the name leads nowhere
    {ENXIO, Row::NotFound},        // no such device (a device file without its device)
    {ENODEV, Row::NotFound},       // no such device
    {ESTALE, Row::NotFound},       // a network file that the server no longer has
    // Access denied.
    {EACCES, Row::AccessDenied}, // permissions
    {EPERM, Row::AccessDenied},  // not allowed (immutable or append-only file, sealed)
    {EROFS, Row::AccessDenied},  // read-only file system: writing it is denied
    // Sharing or lock violation, a busy file or folder.
    {ETXTBSY, Row::Sharing},     // a program that is running
    {EBUSY, Row::Sharing},       // in use by the system (a mount point, for instance)
    {EWOULDBLOCK, Row::Sharing}, // another program holds a conflicting lock
#if EAGAIN != EWOULDBLOCK
    {EAGAIN, Row::Sharing},
#endif
    {EDEADLK, Row::Sharing}, // a lock that would deadlock
};

Row RowOf(int nErrno) {
    for (const ErrnoRow& entry : kErrnoRows) {
        if (entry.nErrno == nErrno) {
            return entry.row;
        }
    }
    return Row::Generic;
}

FileResult Fail(int nErrno, FileStep step) {
    return {AfxFileMessageId(nErrno, step), nErrno};
}

SaveOpenHook g_saveOpenHook = nullptr;

// The Save As dialog's last yes to its replace question.
struct ReplaceAgreement {
    std::string path;
    FileId file;
};
std::optional<ReplaceAgreement>& Agreement() {
    static std::optional<ReplaceAgreement> agreement;
    return agreement;
}

// Closes and tells whether the close succeeded; EINTR still closes the descriptor on Linux.
bool CloseFd(int fd) {
    return ::close(fd) == 0 || errno == EINTR;
}

// The errno that stands for something at a name that is not a regular file.
int NotRegularError(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : EINVAL;
}

// Decodes one UTF-8 sequence at text[nPos]; returns its length, or 0 when it is not valid
// (overlong forms, surrogates and values beyond U+10FFFF included).
std::size_t DecodeUtf8(std::string_view text, std::size_t nPos, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[nPos + i]); };
    const unsigned char lead = byte(0);
    std::size_t nLen;
    char32_t min;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        nLen = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        nLen = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        nLen = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (nPos + nLen > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < nLen; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return nLen;
}

void EncodeUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The Unicode case tables of the C library, whatever the program's own locale is.
locale_t Utf8Locale() {
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

} // namespace

unsigned AfxFileMessageId(int nErrno, FileStep step) {
    const bool bRead = step == FileStep::Load;
    switch (RowOf(nErrno)) {
    case Row::NotFound:
        return AFX_IDP_FILE_NOT_FOUND;
    case Row::AccessDenied:
        return bRead ? AFX_IDP_FILE_ACCESS_DENIED_READ : AFX_IDP_FILE_ACCESS_DENIED_WRITE;
    case Row::Sharing:
        switch (step) {
        case FileStep::Load:
            return AFX_IDP_FAILED_TO_OPEN_DOC;
        case FileStep::Create:
            return AFX_IDP_INVALID_FILENAME;
        case FileStep::Store:
            return AFX_IDP_FAILED_TO_SAVE_DOC;
        }
        break;
    case Row::Generic:
        break;
    }
    return bRead ? AFX_IDP_FILE_GENERIC_READ : AFX_IDP_FILE_GENERIC_WRITE;
}

int AfxOpenRetry(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::string AfxFullPath(std::string_view name) {
    if (name.empty()) {
        return std::string(name);
    }
    std::string full;
    if (name.front() != '/') {
        std::vector<char> cwd(4096);
        while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
            if (errno != ERANGE || cwd.size() > (1u << 20)) {
                return std::string(name);
            }
            cwd.resize(cwd.size() * 2);
        }
        if (cwd[0] != '/') { // "(unreachable)" and the like
            return std::string(name);
        }
        full = cwd.data();
        full += '/';
    }
    full += name;

    // Resolve the components as text.
    std::vector<std::string_view> parts;
    const std::string_view path = full;
    for (std::size_t nPos = 0; nPos < path.size();) {
        std::size_t nSlash = path.find('/', nPos);
        if (nSlash == std::string_view::npos) {
            nSlash = path.size();
        }
        const std::string_view part = path.substr(nPos, nSlash - nPos);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        nPos = nSlash + 1;
    }
    std::string result;
    for (const std::string_view part : parts) {
        result += '/';
        result += part;
    }
    if (result.empty() || name.back() == '/') {
        result += '/';
    }
    return result;
}

std::string AfxFileTitle(std::string_view path) {
    const std::size_t nSlash = path.rfind('/');
    return std::string(nSlash == std::string_view::npos ? path : path.substr(nSlash + 1));
}

std::string AfxUpperCase(std::string_view text) {
    const locale_t locale = Utf8Locale();
    std::string upper;
    upper.reserve(text.size());
    for (std::size_t nPos = 0; nPos < text.size();) {
        char32_t cp = 0;
        const std::size_t nLen = DecodeUtf8(text, nPos, cp);
        if (nLen == 0) {
            upper += text[nPos++];
            continue;
        }
        if (cp < 0x80) {
            upper +=
                cp >= 'a' && cp <= 'z' ? static_cast<char>(cp - 'a' + 'A') : static_cast<char>(cp);
        } else if (locale != locale_t{}) {
            const wint_t mapped = ::towupper_l(static_cast<wint_t>(cp), locale);
            EncodeUtf8(static_cast<char32_t>(mapped), upper);
        } else {
            upper.append(text.substr(nPos, nLen));
        }
        nPos += nLen;
    }
    return upper;
}

FileResult AfxOpenForLoad(const std::string& path) {
    // Look before opening: opening a device can have effects of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return Fail(errno, FileStep::Load);
    }
    if (!S_ISREG(st.st_mode)) {
        return Fail(NotRegularError(st.st_mode), FileStep::Load);
    }

    // Without blocking and without taking a terminal, in case something else has been put
    // at the name since the look.
    const int fd = AfxOpenRetry(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return Fail(errno, FileStep::Load);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int nError = S_ISREG(st.st_mode) ? errno : NotRegularError(st.st_mode);
        ::close(fd);
        return Fail(nError, FileStep::Load);
    }
    // Others may read while the document loads, not write.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && RowOf(errno) == Row::Sharing) {
        const int nError = errno;
        ::close(fd);
        return Fail(nError, FileStep::Load);
    }
    // Loading the document reads nothing.
    if (!CloseFd(fd)) {
        return Fail(errno, FileStep::Load);
    }
    return {};
}

std::optional<FileId> AfxFileId(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FileId{st.st_dev, st.st_ino};
}

void AfxAgreeToReplace(const std::string& path, FileId file) {
    Agreement() = ReplaceAgreement{AfxFullPath(path), file};
}

void AfxClearReplaceAgreement() {
    Agreement().reset();
}

std::optional<FileId> AfxTakeReplaceAgreement(const std::string& path) {
    std::optional<ReplaceAgreement> agreement;
    agreement.swap(Agreement());
    if (!agreement || agreement->path != AfxFullPath(path)) {
        return std::nullopt;
    }
    return agreement->file;
}

SaveOpenHook AfxSetSaveOpenHook(SaveOpenHook hook) {
    const SaveOpenHook previous = g_saveOpenHook;
    g_saveOpenHook = hook;
    return previous;
}

FileState AfxFileState(const std::string& path) {
    FileState state;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return state;
    }
    state.bExists = true;
    state.bWritable =
        (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
    state.bHoldsData = st.st_size > 0;
    return state;
}

FileResult AfxCreateForSave(const std::string& path, bool& bCreatedOrEmptied,
                            std::optional<FileId> replaceAgreed) {
    bCreatedOrEmptied = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return Fail(NotRegularError(st.st_mode), FileStep::Create);
        }
    } else if (errno != ENOENT) {
        return Fail(errno, FileStep::Create);
    }

    // Create it new, or open the one that is there; O_EXCL tells which of the two happened.
    // The file is emptied only once the lock below is held, so a file that another program
    // is using is never cut short.
    if (g_saveOpenHook != nullptr) {
        g_saveOpenHook(path);
    }
    const int nFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = -1;
    bool bCreated = false;
    for (int nTry = 0; nTry < 8 && fd < 0; ++nTry) {
        fd = AfxOpenRetry(path.c_str(), nFlags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            bCreated = true;
        } else if (errno == EEXIST) {
            fd = AfxOpenRetry(path.c_str(), nFlags);
            if (fd < 0 && errno != ENOENT) { // ENOENT: removed meanwhile; try again
                return Fail(errno, FileStep::Create);
            }
        } else {
            return Fail(errno, FileStep::Create);
        }
    }
    if (fd < 0) {
        return Fail(errno, FileStep::Create);
    }
    bCreatedOrEmptied = bCreated;

    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int nError = S_ISREG(st.st_mode) ? errno : NotRegularError(st.st_mode);
        ::close(fd);
        return Fail(nError, FileStep::Create);
    }
    // No sharing while the document is stored.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && RowOf(errno) == Row::Sharing) {
        const int nError = errno;
        ::close(fd);
        return Fail(nError, FileStep::Create);
    }
    if (!bCreated) {
        // Look again at what is open, now that nobody who locks may write it: data that came
        // since the caller's look is not the caller's to throw away.
        if (::fstat(fd, &st) != 0) {
            const int nError = errno;
            ::close(fd);
            return Fail(nError, FileStep::Create);
        }
        if (st.st_size > 0 && replaceAgreed != FileId{st.st_dev, st.st_ino}) {
            ::close(fd);
            FileResult result;
            result.bHoldsData = true;
            return result;
        }
        int nResult;
        do {
            nResult = ::ftruncate(fd, 0);
        } while (nResult != 0 && errno == EINTR);
        if (nResult != 0) {
            const int nError = errno;
            ::close(fd);
            return Fail(nError, FileStep::Store);
        }
        bCreatedOrEmptied = true;
    }
    // Storing the document writes nothing.
    if (!CloseFd(fd)) {
        return Fail(errno, FileStep::Store);
    }
    return {};
}

std::string AfxFormatMessage(std::string_view message, std::string_view path) {
    std::string text;
    text.reserve(message.size() + path.size());
    for (std::size_t nPos = 0; nPos < message.size();) {
        if (message.substr(nPos, 2) == "%1") {
            text += path;
            nPos += 2;
        } else {
            text += message[nPos++];
        }
    }
    return text;
}

void AfxAddToRecentFileList(RecentFileList& list, const std::string& path) {
    if (path.empty() || path.find_first_of(std::string_view("\n\0", 2)) != std::string::npos ||
        CIniDocument::Trim(path).size() != path.size()) {
        return;
    }
    std::size_t nFrom = list.size() - 1; // not listed: the last entry drops out
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == path) {
            nFrom = i;
            break;
        }
    }
    for (std::size_t i = nFrom; i > 0; --i) {
        list[i] = std::move(list[i - 1]);
    }
    list[0] = path;
}

std::string AfxSaveAsInitialName(std::string_view title, std::string_view extension) {
    std::size_t nEnd = title.find_first_of(" #%;/\\");
    if (nEnd == std::string_view::npos) {
        nEnd = title.size();
    }
    // At most 8 characters; a UTF-8 letter counts as one and is never split.
    std::size_t nPos = 0;
    for (int nCount = 0; nPos < nEnd && nCount < 8; ++nCount) {
        char32_t cp = 0;
        const std::size_t nLen = DecodeUtf8(title, nPos, cp);
        nPos += nLen == 0 ? 1 : nLen;
    }
    std::string name(title.substr(0, std::min(nPos, nEnd)));
    name += extension;
    return name;
}

} // namespace afx
