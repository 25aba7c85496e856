// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file prompt of Open and Save As: Qt's own (non-native) file dialog, set up the way the
// program's prompts are: the title from the string table, one file type "All Files (*.*)"
// that lists every file, the replace question in the Save form, and at most
// AFX_MAX_PATH_CHARS characters of path. The dialog keeps no state of its own between
// prompts or runs (nothing in the user's configuration folder) and names the files it
// lists by their names alone, opening none of them.

#include <memory>
#include <string>

class QFileDialog;
class QWidget;

namespace afx {

// The dialog, ready to be shown (exec) over pOwner. Open wants an existing file; Save asks
// before replacing one. A non-empty initialName is the name the dialog starts with.
std::unique_ptr<QFileDialog> AfxMakeFileDialog(QWidget* pOwner, unsigned nIDSTitle,
                                               bool bOpenFileDialog,
                                               const std::string& initialName);

// The path the dialog's accepted selection stands for.
std::string AfxSelectedPath(const QFileDialog& dialog);

} // namespace afx
