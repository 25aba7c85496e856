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
#include <string_view>
#include <vector>

namespace pelk::bandmap {

// The survey must have been made with `draw` set; lengths are shown in `units`.
std::string SurveySvg(const Survey& survey, const Units& units);

// The picture's content as data, for a drawing made elsewhere at its own width (the web
// page's): what SurveySvg draws, with places along the strips as fractions of the drawn
// range, 0 at its start and 1 at its end.
struct PicturePart {
    std::string_view kind; // "clear", "near", "at-max" or, on the suggested row, "suggest"
    double from = 0.0;
    double to = 0.0;
};
struct PictureNote { // words at a place: a label's left end, a tick's middle
    std::string text;
    double at = 0.0;
};
struct PictureRow {
    std::string_view kind;        // "band", "every-band" or "suggested"
    std::string label;            // "40 m", "7.0-7.1 MHz", "every band", "suggested"
    std::string range;            // a band's frequencies, "7-7.3 MHz"; else empty
    std::string verdict;          // RUN's, "near I max, 0.0421 wl"; empty on "suggested"
    std::string_view verdictFill; // its colour; empty for the text's own
    std::vector<PicturePart> parts;
    std::vector<PictureNote> notes; // the suggested intervals' ends that have room
};
struct PictureStyle { // how a part of each kind is filled
    std::string_view kind;
    std::string_view fill;
    std::string_view opacity;
};
struct PictureLegendItem {
    std::string_view fill;
    std::string_view opacity;
    std::string text;
    bool line = false; // RUN's dashed line rather than a swatch
};
struct Picture {
    std::string title;
    std::vector<PictureRow> rows; // the bands, every band, suggested
    bool hasRun = false;          // RUN lies in the drawn range, at `runAt`
    double runAt = 0.0;
    std::string runLabel; // "RUN 100.0 ft"
    std::vector<PictureNote> ticks;
    std::string axis;
    std::vector<PictureStyle> styles;
    std::vector<PictureLegendItem> legend;
    std::vector<std::string> notes; // the notes under the axis
};
// The survey must have been made with `draw` set.
Picture SurveyPicture(const Survey& survey, const Units& units);

} // namespace pelk::bandmap
