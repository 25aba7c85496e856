// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file-system side of the document's file commands: making a path absolute, opening a
// file for Open (which reads nothing) and creating or emptying one for Save (which writes
// nothing), and mapping each failure to the message string that tells the user about it.
// No Qt here; the document and application classes call these.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace afx {

// Outcome of a file operation: 0 for success, otherwise the string id of the message to show
// (AFX_IDP_FILE_NOT_FOUND, ...), whose "%1" is replaced by the full path.
// bHoldsData: Save found data in a file that the user did not agree to replace; the file
// was left whole and nothing is reported (such a Save goes through Save As).
struct FileResult {
    unsigned nMessageId = 0;
    int nErrno = 0;
    bool bHoldsData = false;
    explicit operator bool() const { return nMessageId == 0 && !bHoldsData; }
};

// Which file a name stands for (links followed): its device and inode. A file replaced
// under the same name is another file.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};
// The file at path now; nullopt when there is none.
std::optional<FileId> AfxFileId(const std::string& path);

// The Save As dialog's replace question. The dialog records the file that was at the chosen
// name when it asked and the user said yes; a Save empties a file that holds data only when
// it is still that file. Clearing forgets it; taking it hands it over once, for the full
// path that the dialog gave (nullopt for any other name or when none was recorded).
void AfxAgreeToReplace(const std::string& path, FileId file);
void AfxClearReplaceAgreement();
std::optional<FileId> AfxTakeReplaceAgreement(const std::string& path);

// The step of a file command at which a failure happened: the sharing-violation row has a
// message of its own for each.
enum class FileStep {
    Load,   // Open: opening the file for reading
    Create, // Save: creating or opening the file
    Store,  // Save: emptying and closing the file
};

// The message for an errno value at a step, by the rows of the two failure tables: not
// found, access denied, sharing or lock violation, and everything else (the generic read or
// write message). The table itself is in fileops.cpp.
unsigned AfxFileMessageId(int nErrno, FileStep step);

// The absolute form of a name, keeping its case; the name unchanged when it cannot be made
// absolute. Relative names are taken from the current folder; "." and ".." components and
// repeated slashes are resolved as text, without looking at the file system (so a name for a
// file that does not exist yet works, and symbolic links stay as the user named them). A
// trailing slash stays.
std::string AfxFullPath(std::string_view name);

// open(2), tried again while a signal interrupts it. The one way this room and the
// settings-file service open files.
int AfxOpenRetry(const char* path, int flags, mode_t mode = 0);

// The last path component (extension included).
std::string AfxFileTitle(std::string_view path);

// The name in upper case, as document titles show it. UTF-8 letters are mapped by the
// C library's Unicode tables; bytes that are not valid UTF-8 stay as they are.
std::string AfxUpperCase(std::string_view text);

// Open: opens the file for reading, reads nothing, closes it. Never blocks on and never
// reads from something that is not a regular file (a pipe, a device, a directory): such a
// name fails at once with the generic read message ("invalid file"), without being opened.
// While open, the file holds a shared advisory lock (others may read, not write): a writer
// holding an exclusive lock on it gives the sharing-violation message.
FileResult AfxOpenForLoad(const std::string& path);

// Save: whether the file at path exists as a regular file (symbolic links followed), may be
// written, and holds data. A file without any write permission bit counts as read-only
// also for root, who could write it anyway.
struct FileState {
    bool bExists = false;
    bool bWritable = false;
    bool bHoldsData = false;
};
FileState AfxFileState(const std::string& path);

// Save: creates the file, or empties it, and closes it (a file of zero bytes). The flag tells
// whether this call brought the file into being or emptied it, so that a failed Save As can
// remove it again. Something that is not a regular file (a directory, a pipe, a device) is
// refused with the generic write message before it is opened. The file is emptied only
// after an exclusive advisory lock on it is taken (no sharing): a file that another program
// holds locked is left whole and gives the sharing-violation message. With the lock held the
// open file is looked at again: one that holds data is emptied only when it is the file
// replaceAgreed names, otherwise it is left whole and the result says bHoldsData (data can
// arrive between any earlier look and the open, from another program or a file created
// at the name meanwhile).
FileResult AfxCreateForSave(const std::string& path, bool& bCreatedOrEmptied,
                            std::optional<FileId> replaceAgreed = std::nullopt);

// For tests only: called by AfxCreateForSave after its checks, right before it opens the
// file, with the path: the moment at which another program may change what is there.
using SaveOpenHook = void (*)(const std::string& path);
// Installs the hook (nullptr removes it); returns the previous one.
SaveOpenHook AfxSetSaveOpenHook(SaveOpenHook hook);

// Replaces "%1" in a message by the path, as plain text (never a format string).
std::string AfxFormatMessage(std::string_view message, std::string_view path);

// The recent-file list: four places, most recent first.
using RecentFileList = std::array<std::string, 4>;
// Moves an entry equal to path (letter for letter) to the front, or pushes path in front and
// drops the fourth. A path that the settings file would not give back as written leaves
// the list as it is: an empty one, one holding a line feed or NUL byte (the file has one
// line per entry), and one with blanks at either end (which a read trims off, so that the
// list would name another file).
void AfxAddToRecentFileList(RecentFileList& list, const std::string& path);

// Save As's initial name when the document has no path: the first 8 characters of the title
// at most, cut before the first blank, '#', '%', ';', '/' or '\\', followed by the extension
// (field 4 of the document string; empty here).
std::string AfxSaveAsInitialName(std::string_view title, std::string_view extension);

} // namespace afx
