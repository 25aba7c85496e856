// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the band map's picture that need nothing but the view and the input: the
// strips, the length axis, the legend and the title.
#include "bandmap/picture_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pelk::bandmap::picture {
namespace {

// Turns a view, a profile and the input into drawing data, and writes that data out as SVG.
// Profiles become classed stretches, which are placed by View::X and painted as rectangles. Ticks,
// AxisTitle, LegendItems, StyleOf and Title build plain values; Axis, Legend, Strip and Heading
// take those values and emit the elements, so wording and colours are settled apart from the
// markup. Nothing is kept between calls: the look-up allowance and the coarse flag travel by
// reference from the caller.
void Strip(Svg& svg, const std::vector<Stretch>& stretches, const View& view, double y,
           double height) {
    for (const Stretch& s : stretches) {
        const double x0 = view.X(s.from);
        const double x1 = view.X(s.to);
        // A maximum met at a single run still shows, as a line.
        const double width = std::max(x1 - x0, s.kind == StripClass::AtMaximum ? 1.5 : 0.0);
        // Clear and near stretches of no length are dropped here; only maxima have a minimum
        // width.
        if (width <= 0.0) {
            continue;
        }
        const StripStyle style = StyleOf(s.kind);
        // The min centres a widened maximum: with x0 = x1 = 300 the width is 1.5 and the rectangle
        // starts at 299.25. For a stretch at its natural width, x1 - width / 2 is its middle, so
        // x0 wins.
        svg.Empty("rect", {"class", style.name, "x", SvgNumber(std::min(x0, x1 - width / 2)), "y",
                           SvgNumber(y), "width", SvgNumber(width), "height", SvgNumber(height),
                           "fill", style.fill, "fill-opacity", style.opacity});
    }
}

// Picks the smallest of 1, 2, 5 or 10 times a power of ten that is at least an eighth of the span,
// which leaves at most eight steps. A span of 100 gives raw 12.5 and power 10, so 20. The span
// must be above zero for the logarithm.
double TickStep(double span) {
    const double raw = span / 8.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw) {
            return factor * power;
        }
    }
    // Catches rounding in log10 or pow that leaves even the largest factor just short of raw.
    return 10.0 * power;
}

} // namespace

// Tries four precisions, coarsest first, and prints with the same number of decimals the ends were
// computed for, so that Fixed does not round them differently.
std::string View::Ends(const Survey& survey, const RunInterval& interval) const {
    for (int d = EndDecimals(); d <= EndDecimals() + 3; ++d) {
        if (const auto shown = ShowInterval(survey, interval, units, d)) {
            return Fixed(shown->from, d) + "-" + Fixed(shown->to, d);
        }
    }
    // No precision gave a showable interval, so the ends are written at the finest one tried.
    const int d = EndDecimals() + 3;
    const ShownEnds ends = ShowEnds(interval, units.metres, d);
    return Fixed(ends.from, d) + "-" + Fixed(ends.to, d);
}

std::string View::Length(double feet) const {
    return Fixed(units.Show(feet), units.Decimals()) + " " + std::string(units.Symbol());
}

StripStyle StyleOf(StripClass kind) {
    switch (kind) {
    case StripClass::Near:
        return {"near", kNearFill, "0.55"};
    case StripClass::AtMaximum:
        return {"at-max", kAtFill, "0.9"};
    // Clear leaves the switch for the return below, which gives every path a result without a
    // default label.
    case StripClass::Clear:
        break;
    }
    return {"clear", kClearFill, "0.22"};
}

// Sets `coarse` but never clears it, so the caller must start it at false and may pass one flag
// through several strips.
std::vector<Stretch> DrawnStretches(const Profile& profile, double margin,
                                    const StripLookup& lookup, const View& view, bool& coarse,
                                    std::uint64_t& lookupsLeft) {
    std::optional<std::vector<Stretch>> stretches =
        Stretches(profile, margin, lookup, kMostStretches, lookupsLeft);
    if (!stretches) {
        coarse = true;
        // One sample per drawn pixel: 880 - 150 = 730 across the strip.
        return PerPixel(profile, margin, view.from, view.to, static_cast<int>(kRight - kLeft));
    }
    // Moves the vector out of the optional; returning the dereferenced value plainly would copy
    // it.
    return std::move(*stretches);
}

bool ProfileStrip(Svg& svg, const Profile& profile, double margin, const StripLookup& lookup,
                  std::uint64_t& lookupsLeft, const View& view, double y, double height) {
    bool coarse = false;
    Strip(svg, DrawnStretches(profile, margin, lookup, view, coarse, lookupsLeft), view, y, height);
    return coarse;
}

// Works in the shown units, so steps are round in metres as well as in feet. From 30 to 130 the
// step is 20, k runs from 2 to 6, and the first tick, 40, lies at 0.1. The view's ends must
// differ.
std::vector<Tick> Ticks(const View& view) {
    std::vector<Tick> ticks;
    const double from = view.units.Show(view.from);
    const double to = view.units.Show(view.to);
    const double step = TickStep(to - from);
    // A step of 0.5 needs one decimal, a step of 20 none. The small addition keeps a logarithm
    // that lands just under a whole number from costing an extra digit.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    // Metres typed come back through 32-bit feet: 60 m may show as 59.9999996.
    const auto first = static_cast<std::int64_t>(std::ceil(from / step - 1e-6));
    const auto last = static_cast<std::int64_t>(std::floor(to / step + 1e-6));
    // Multiplying a whole index avoids the error that adding the step repeatedly would build up.
    for (std::int64_t k = first; k <= last; ++k) {
        const double value = static_cast<double>(k) * step;
        ticks.push_back({Fixed(value, decimals), (value - from) / (to - from)});
    }
    return ticks;
}

std::string AxisTitle(const View& view) {
    return "Feed-line length (" + std::string(view.units.Symbol()) +
           "), from the antenna's feed point to the tuner";
}

void Axis(Svg& svg, const View& view, double y) {
    svg.Open("g", {"class", "axis", "font-size", "12"});
    svg.Empty("line", {"x1", SvgNumber(kLeft), "y1", SvgNumber(y), "x2", SvgNumber(kRight), "y2",
                       SvgNumber(y), "stroke", "black", "stroke-width", "1"});
    for (const Tick& tick : Ticks(view)) {
        const double x = kLeft + tick.at * (kRight - kLeft);
        svg.Empty("line",
                  {"class", "tick", "x1", SvgNumber(x), "y1", SvgNumber(y), "x2", SvgNumber(x),
                   "y2", SvgNumber(y + 5), "stroke", "black", "stroke-width", "1"});
        svg.Label(x, y + 19, tick.text, {"class", "tick-label", "text-anchor", "middle"});
    }
    svg.Label((kLeft + kRight) / 2, y + 38, AxisTitle(view),
              {"class", "axis-title", "text-anchor", "middle", "font-size", "13"});
    svg.Close("g");
}

// The fills and opacities of the first three items repeat those in StyleOf; change both together
// or the legend no longer matches the strips.
std::vector<LegendItem> LegendItems(double margin) {
    const std::string m = Shortest(margin);
    return {
        {kClearFill, "0.22", "clear: at least " + m + " wl from every maximum", false},
        {kNearFill, "0.55", "near: within " + m + " wl of a current or voltage maximum", false},
        {kAtFill, "0.9", "at a maximum: some frequency and line constant put one there", false},
        {kSuggestFill, "1", "suggested: clear on every band, at its true ends", false},
        {"black", "1", "RUN, the feed line as given, and its verdict per band", true},
    };
}

void Legend(Svg& svg, double margin, double y) {
    const std::vector<LegendItem> items = LegendItems(margin);
    svg.Open("g", {"class", "legend", "font-size", "12"});
    for (std::size_t i = 0; i < items.size(); ++i) {
        const LegendItem& item = items[i];
        // Items fill left to right, then down: the fourth goes to the right column of the second
        // row. Five items take three rows, the room kLegendHeight reserves.
        const double x = kTextX + static_cast<double>(i % 2) * 480;
        const double row = y + static_cast<double>(i / 2) * 20;
        if (item.line) {
            svg.Empty("line", {"x1", SvgNumber(x + 12), "y1", SvgNumber(row - 12), "x2",
                               SvgNumber(x + 12), "y2", SvgNumber(row + 2), "stroke", "black",
                               "stroke-width", "1.5", "stroke-dasharray", "6 3"});
        } else {
            svg.Empty("rect", {"x", SvgNumber(x), "y", SvgNumber(row - 10), "width", "24", "height",
                               "12", "fill", item.fill, "fill-opacity", item.opacity});
        }
        svg.Label(x + 32, row, item.text);
    }
    svg.Close("g");
}

// "Band map: 135.0 ft dipole, 450 ohm ladder line, velocity factor 0.901, Region 2".
std::string Title(const SurveyInput& input, const View& view) {
    const LineRange& line = input.line;
    std::string lineText = input.lineLabel + ", velocity factor " + Fixed(line.VelocityFactor(), 3);
    // The tolerance is a fraction, so 0.02 is written as 2%; at zero the whole addition is left
    // out.
    if (line.tolerance > 0.0) {
        lineText += " \u00b1" + Shortest(line.tolerance * 100.0) + "%";
        if (line.Capped()) {
            lineText += " (at most velocity factor 1)";
        }
    }
    return "Band map: " + view.Length(input.dipoleFeet) + " dipole, " + lineText + ", Region " +
           std::to_string(static_cast<int>(input.region));
}

void Heading(Svg& svg, const SurveyInput& input, const View& view, double height) {
    const std::string title = Title(input, view);
    // The title includes the input's line label, so it is escaped before going out through Raw.
    svg.Raw("<title>" + XmlEscape(title) + "</title>\n");
    // SVG paints in document order, so the background must come before everything it lies behind.
    svg.Empty("rect", {"class", "background", "x", "0", "y", "0", "width", SvgNumber(kWidth),
                       "height", SvgNumber(height), "fill", "white"});
    svg.Label(kTextX, 28, title, {"class", "title", "font-size", "16", "font-weight", "bold"});
    svg.Label(kTextX, 50,
              "How close the tuner end comes to a current or voltage maximum at any frequency of "
              "each band and any line constant within the tolerance.",
              {"class", "subtitle", "font-size", "12"});
    svg.Label(kTextX, 66,
              "Rule of thumb, not a measurement: clear means at least " + Shortest(input.margin) +
                  " of a line wavelength (wl) from every maximum.",
              {"class", "subtitle", "font-size", "12"});
    svg.Label(kTextX, 82, ModelText(input, view.units), {"class", "model", "font-size", "12"});
}

} // namespace pelk::bandmap::picture
