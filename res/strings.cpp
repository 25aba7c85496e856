// SPDX-License-Identifier: GPL-3.0-or-later
// The string table: the program's own strings and the framework strings that the program
// shows. The texts of a status line (prompts, key indicators) are left out: the main window
// has none, so nothing would ever show them.

#include "framework/ids.h"
#include "res/resource.h"
#include "res/tables.h"

namespace pelk::res {
namespace {

// Sorted by number. The file messages keep "%1" where the framework puts the full path.
constexpr afx::StringEntry kStrings[] = {
    // The document string's seven fields: frame title, document name, name in the New
    // chooser, file-type name and extension (both empty: no file type of our own), and the
    // shell's type identifier and name.
    {IDR_MAINFRAME,
     "Pelk Windows Application\nPelk\nPelk Document\n\n\nPelk.Document\nPelk Document"},
    {IDS_ENTER_FREQUENCY, "Please enter a frequency."},
    {IDS_OUT_OF_RANGE, "The frequency or length is out of range."},
    {AFX_IDS_APP_TITLE, "Pelk Windows Application"},
    {AFX_IDS_OPENFILE, "File Open"},
    {AFX_IDS_SAVEFILE, "File Save As"},
    {AFX_IDS_ALLFILTER, "All Files (*.*)"},
    {AFX_IDS_UNTITLED, "Untitled"},
    {AFX_IDP_INVALID_FILENAME, "Invalid filename."},
    {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
    {AFX_IDP_INTERNAL_FAILURE, "Internal application error."},
    {AFX_IDP_PARSE_REAL, "Please enter a number."},
    {AFX_IDP_FILE_NOT_FOUND,
     "%1\nCannot find this file.\nPlease verify that the correct path and file name are given."},
    {AFX_IDP_FILE_ACCESS_DENIED_READ, "Unable to read from %1, it is opened by someone else."},
    {AFX_IDP_FILE_ACCESS_DENIED_WRITE,
     "Unable to write to %1, it is read-only or opened by someone else."},
    {AFX_IDP_FILE_GENERIC_READ, "An unexpected error occurred while reading %1."},
    {AFX_IDP_FILE_GENERIC_WRITE, "An unexpected error occurred while writing %1."},
};

} // namespace

const std::span<const afx::StringEntry> kStringTable{kStrings};

} // namespace pelk::res
