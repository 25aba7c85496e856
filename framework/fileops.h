#pragma once
// The file-system side of the document's file commands: making a path absolute, opening a
// file for Open (which reads nothing) and creating or emptying one for Save (which writes
// nothing), and mapping each failure to the message string that tells the user about it.
// No Qt here; the document and application classes call these.

#include <array>
#include <string>
#include <string_view>

namespace afx {

// Outcome of a file operation: 0 for success, otherwise the string id of the message to show
// (AFX_IDP_FILE_NOT_FOUND, ...), whose "%1" is replaced by the full path.
struct FileResult {
    unsigned nMessageId = 0;
    int nErrno = 0;
    explicit operator bool() const { return nMessageId == 0; }
};

// The absolute form of a name, keeping its case; the name unchanged when it cannot be made
// absolute.
std::string AfxFullPath(std::string_view name);

// The last path component (extension included).
std::string AfxFileTitle(std::string_view path);

// The name in upper case, as document titles show it.
std::string AfxUpperCase(std::string_view text);

// Open: opens the file for reading, reads nothing, closes it. Never blocks on and never
// reads from something that is not a regular file (a pipe, a device, a directory): such a
// name fails at once with the message of its row.
FileResult AfxOpenForLoad(const std::string& path);

// Save: whether the file at path exists, is a regular file, may be written, and holds data.
struct FileState {
    bool bExists = false;
    bool bWritable = false;
    bool bHoldsData = false;
};
FileState AfxFileState(const std::string& path);

// Save: creates the file, or empties it, and closes it (a file of zero bytes). bCreated tells
// whether this call brought the file into being or emptied it, so that a failed Save As can
// remove it again.
FileResult AfxCreateForSave(const std::string& path, bool& bCreatedOrEmptied);

// Replaces "%1" in a message by the path, as plain text (never a format string).
std::string AfxFormatMessage(std::string_view message, std::string_view path);

// The recent-file list: four places, most recent first.
using RecentFileList = std::array<std::string, 4>;
// Moves an entry equal to path (letter for letter) to the front, or pushes path in front and
// drops the fourth.
void AfxAddToRecentFileList(RecentFileList& list, const std::string& path);

// Save As's initial name when the document has no path: the first 8 characters of the title
// at most, cut before the first blank, '#', '%', ';', '/' or '\\', followed by the extension
// (field 4 of the document string; empty here).
std::string AfxSaveAsInitialName(std::string_view title, std::string_view extension);

} // namespace afx
