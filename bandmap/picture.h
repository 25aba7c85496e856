// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band map as an SVG picture, made from a Survey and nothing else.
//
// Per band, a strip along the runs of the survey's range: clear where the band's clearance
// reaches the margin, near where it does not, at a maximum where some frequency of the band
// and some line constant within the tolerance put a maximum right at the tuner end. Below
// them the same for all bands together, the suggested intervals at their true ends with
// their lengths written beside them (or counted in a note where there is no room), RUN as a
// line with its verdict on every band, the length axis and a legend. A strip whose detail is
// finer than the drawing shows, per pixel, the worst of the runs that pixel spans, and a
// note says so.

#include "bandmap/survey.h"

#include <string>
#include <string_view>
#include <vector>

namespace pelk::bandmap {

// The survey must have been made with `draw` set. Lengths are shown in metres when
// `metres`.
std::string SurveySvg(const Survey& survey, bool metres);

// A stretch of runs of one class along a profile.
enum class StripClass : std::uint8_t { Clear, Near, AtMaximum };
struct Stretch {
    double from = 0.0;
    double to = 0.0;
    StripClass kind = StripClass::Clear;
};
// The profile cut into stretches of one class each, ascending, neighbours of one class
// joined. Clear: at least the margin; at a maximum: 0; near: between.
std::vector<Stretch> Stretches(const Profile& profile, double margin);

// Text made safe for XML character data and attribute values.
std::string XmlEscape(std::string_view text);

} // namespace pelk::bandmap
