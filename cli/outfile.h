// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file that pelk-cli makes (the band map's picture).

#include <string>
#include <string_view>

namespace pelk::cli {

// Writes `contents` to the file at `path`. The file is replaced all at once: a
// temporary file in the same folder, flushed to disk, then renamed over it, so a failure never
// leaves part of a file, and no failure short of the process being killed leaves the
// temporary behind. Refuses, as cp would, a file the user may not write, and anything at
// `path` that is not a regular file (a folder, a device, a pipe, a symbolic link). An existing
// file keeps its permissions. Returns "" on success, otherwise the reason.
std::string WriteWholeFile(const std::string& path, std::string_view contents);

// For tests: called while the temporary file exists, before anything is written to it.
using WriteHook = void (*)();
WriteHook SetWriteHook(WriteHook hook);

} // namespace pelk::cli
