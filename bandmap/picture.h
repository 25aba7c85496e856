// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band map as an SVG picture, made from a Survey and nothing else.
//
// Per band, a strip along the runs of the survey's range: clear where the band's clearance
// reaches the margin, near where it does not, at a maximum where some frequency of the band
// and some line constant within the tolerance put a maximum right at the tuner end
// (strips.h). Below them the same for all bands together, the suggested intervals at their
// true ends with their lengths written beside them (or counted in a note where there is no
// room), RUN as a line with its verdict on every band, the length axis and a legend. A strip
// whose detail is finer than the drawing shows, per pixel, the worst of the runs that pixel
// spans, and a note says so.

#include "bandmap/bandmap.h"
#include "bandmap/strips.h"
#include "bandmap/survey.h"
#include "bandmap/svg.h"

#include <string>

namespace pelk::bandmap {

// The survey must have been made with `draw` set; lengths are shown in `units`.
std::string SurveySvg(const Survey& survey, const Units& units);

} // namespace pelk::bandmap
