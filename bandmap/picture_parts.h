// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces the band map's picture is drawn from (picture.cpp puts them together): its
// layout, the view of the runs along the strips, and the parts that need nothing but the
// view and the input: the strips, the length axis, the legend and the title. Inside the
// room only.

#include "bandmap/bandmap.h"
#include "bandmap/strips.h"
#include "bandmap/survey.h"
#include "bandmap/svg.h"

#include <string>
#include <vector>

namespace pelk::bandmap::picture {

// Layout in SVG user units (pixels at 100 %).
inline constexpr double kWidth = 1120;
inline constexpr double kLeft = 150;  // band labels sit left of this
inline constexpr double kRight = 880; // RUN's verdicts sit right of this
inline constexpr double kVerdictX = 892;
inline constexpr double kTextX = kLeft - 130; // the title, the notes and the legend
inline constexpr double kRowsTop = 100;
inline constexpr double kRowPitch = 30;
inline constexpr double kRowHeight = 22;
inline constexpr double kLabelCharWidth = 6.2; // at font size 11, a little more than the average
inline constexpr double kLabelPitch = 14;      // two rows of labels, so that more of them fit
// A strip with more stretches than this is drawn per pixel.
inline constexpr std::size_t kMostStretches = 400;
// Intervals beyond this many are drawn per pixel too, and counted, not labelled.
inline constexpr std::size_t kMostIntervalsDrawn = 400;

// Okabe-Ito colours, told apart also with colour-blind sight.
inline constexpr const char* kClearFill = "#009e73";
inline constexpr const char* kNearFill = "#e69f00";
inline constexpr const char* kAtFill = "#d55e00";
inline constexpr const char* kSuggestFill = "#009e73";

// The runs from `from` to `to` feet along the strips, shown in `units`.
struct View {
    Units units;
    double from = 0.0;
    double to = 1.0;
    // Interval ends get one more digit: they are drawn at their true place.
    int EndDecimals() const { return units.Decimals() + 1; }
    double X(double feet) const { return kLeft + (feet - from) / (to - from) * (kRight - kLeft); }
    double FeetPerPixel() const { return (to - from) / (kRight - kLeft); }
    // An interval's ends as the tables show them: rounded inwards to runs that reach the
    // survey's margin as shown; one narrower than the tables' step gets the digits it needs.
    std::string Ends(const Survey& survey, const RunInterval& interval) const;
    // "100.0 ft", "30.48 m".
    std::string Length(double feet) const;
};

// A profile's stretches as drawn, classed by `lookup`: per pixel, with `coarse` set, when
// finer than the drawing or when its look-ups would pass `lookupsLeft`.
std::vector<Stretch> DrawnStretches(const Profile& profile, double margin,
                                    const StripLookup& lookup, const View& view, bool& coarse,
                                    std::uint64_t& lookupsLeft);
// How a stretch of each class is drawn.
struct StripStyle {
    const char* name; // "clear", "near", "at-max"
    const char* fill;
    const char* opacity;
};
StripStyle StyleOf(StripClass kind);

// One profile's strip at `y`, `height` high, its stretches classed by `lookup`; true when it
// had to go per pixel.
bool ProfileStrip(Svg& svg, const Profile& profile, double margin, const StripLookup& lookup,
                  std::uint64_t& lookupsLeft, const View& view, double y,
                  double height = kRowHeight);
// The length axis's ticks at round steps, in the units shown, `at` along the strip from 0
// to 1; and the axis's title.
struct Tick {
    std::string text;
    double at = 0.0;
};
std::vector<Tick> Ticks(const View& view);
std::string AxisTitle(const View& view);
// The length axis with its ticks and its title, the line at `y`.
void Axis(Svg& svg, const View& view, double y);
// What the colours and the dashed line mean: a swatch or RUN's dashed line, and words.
struct LegendItem {
    const char* fill;
    const char* opacity;
    std::string text;
    bool line; // RUN's line, not a swatch
};
std::vector<LegendItem> LegendItems(double margin);
// The legend in two columns from `y`.
void Legend(Svg& svg, double margin, double y);
inline constexpr double kLegendHeight = 3 * 20;
// The picture's title: "Band map: 135.0 ft dipole, 450 ohm ladder line, velocity factor
// 0.901, Region 2".
std::string Title(const SurveyInput& input, const View& view);
// The picture's title, as its <title> and written at the top, the two lines under it and the
// model that made the picture, on a white background `height` high.
void Heading(Svg& svg, const SurveyInput& input, const View& view, double height);

} // namespace pelk::bandmap::picture
