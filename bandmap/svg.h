#pragma once
// The band map as a picture: SVG as text, made from a Report and nothing else.

#include "bandmap/bandmap.h"

#include <string>
#include <string_view>

namespace pelk::bandmap {

// The picture over the report's range: one row per band with its near zones shaded and its
// maxima marked, a row of the runs that are ok on every band, RUN as a vertical line, the
// length axis and a legend. The report must have been made with `draw` set.
std::string BandMapSvg(const Report& report, const Units& units);

// Text made safe for XML character data and attribute values.
std::string XmlEscape(std::string_view text);

} // namespace pelk::bandmap
