#pragma once
// Writing the band map's picture to disk.

#include <string>
#include <string_view>

namespace pelk::cli {

// Replaces the file at `path` by `contents` all at once: a temporary file in the same
// folder, flushed to disk, then renamed over it, so a failure never leaves part of a file.
// Refuses anything at `path` that is not a regular file (a folder, a device, a pipe, a
// symbolic link). An existing file keeps its permissions and, where allowed, its owner.
// Temporary files that writers killed before their rename left in the folder are removed
// (a live writer's, which it holds locked, is left alone). Returns "" on success, otherwise
// the reason.
std::string ReplaceFile(const std::string& path, std::string_view contents);

} // namespace pelk::cli
