#pragma once
// The band map as an SVG picture.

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

} // namespace pelk::cli
