#pragma once
// The band map as an SVG picture, and the file writer that puts it on disk.

#include "cli/feedline.h"

#include <string>
#include <string_view>

namespace pelk::cli {

// The picture over the report's range: one row per band with its near zones shaded and its
// maxima marked, a row of the runs that are ok on every band, RUN as a vertical line, the
// length axis and a legend. The report must have been made with `draw` set.
std::string BandMapSvg(const FeedlineReport& report, const Units& units);

// Text made safe for XML character data and attribute values.
std::string XmlEscape(std::string_view text);

// Replaces the file at `path` by `contents` all at once: a temporary file in the same
// folder, flushed to disk, then renamed over it, so a failure never leaves part of a file.
// Refuses anything at `path` that is not a regular file (a folder, a device, a pipe, a
// symbolic link). An existing file keeps its permissions. Returns "" on success, otherwise
// the reason.
std::string ReplaceFile(const std::string& path, std::string_view contents);

} // namespace pelk::cli
