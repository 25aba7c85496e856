#include "bandmap/svg.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace pelk::bandmap {

namespace {

// Layout in SVG user units (pixels at 100 %).
constexpr double kWidth = 960;
constexpr double kLeft = 96; // band labels sit left of this
constexpr double kRight = 930;
constexpr double kRowsTop = 84;
constexpr double kRowPitch = 30;
constexpr double kRowHeight = 22;
constexpr std::size_t kMostOkLabels = 8;
constexpr double kLabelCharWidth = 6.5; // at font size 11, a little more than the average

// Okabe-Ito colours, told apart also with colour-blind sight.
constexpr const char* kCurrentZone = "#e69f00";
constexpr const char* kCurrentMark = "#d55e00";
constexpr const char* kVoltageZone = "#56b4e9";
constexpr const char* kVoltageMark = "#0072b2";
constexpr const char* kOk = "#009e73";

std::string Num(double value) {
    return Fixed(value, 2);
}

class Svg {
public:
    using Attributes = std::initializer_list<std::string>;
    // `attributes` alternate name and value; values are escaped here.
    void Open(std::string_view name, Attributes attributes) {
        Start(name, attributes);
        m_text += '>';
    }
    void Empty(std::string_view name, Attributes attributes) {
        Start(name, attributes);
        m_text += "/>\n";
    }
    void Close(std::string_view name) {
        m_text += "</";
        m_text += name;
        m_text += ">\n";
    }
    void Text(std::string_view text) { m_text += XmlEscape(text); }
    void Line() { m_text += '\n'; }
    void Label(double x, double y, std::string_view text, Attributes more = {}) {
        Start("text", {"x", Num(x), "y", Num(y)});
        Pairs(more);
        m_text += '>';
        Text(text);
        Close("text");
    }
    std::string Take() { return std::move(m_text); }

private:
    void Start(std::string_view name, Attributes attributes) {
        m_text += '<';
        m_text += name;
        Pairs(attributes);
    }
    void Pairs(Attributes attributes) {
        const std::string* item = attributes.begin();
        for (std::size_t i = 0; i + 1 < attributes.size(); i += 2) {
            m_text += ' ';
            m_text += item[i];
            m_text += "=\"";
            m_text += XmlEscape(item[i + 1]);
            m_text += '"';
        }
    }

    std::string m_text;
};

// Maps shown lengths onto the plot's x range.
struct Scale {
    double from = 0.0;
    double to = 1.0;
    double X(double shown) const { return kLeft + (shown - from) / (to - from) * (kRight - kLeft); }
};

// A tick step of 1, 2 or 5 times a power of ten giving at most about ten ticks.
double TickStep(double span) {
    const double raw = span / 8.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw)
            return factor * power;
    return 10.0 * power;
}

// `least` keeps a stretch narrower than a pixel visible.
void Rect(Svg& svg, std::string_view cls, double x0, double x1, double y, double height,
          const char* fill, std::string_view opacity, double least = 1.0) {
    svg.Empty("rect", {"class", std::string(cls), "x", Num(x0), "y", Num(y), "width",
                       Num(std::max(x1 - x0, least)), "height", Num(height), "fill", fill,
                       "fill-opacity", std::string(opacity)});
}

void Mark(Svg& svg, std::string_view cls, double x, double y, const char* stroke, bool dashed) {
    svg.Empty("line", {"class", std::string(cls), "x1", Num(x), "y1", Num(y), "x2", Num(x), "y2",
                       Num(y + kRowHeight), "stroke", stroke, "stroke-width", "2",
                       "stroke-dasharray", dashed ? "4 2" : "none"});
}

void BandRow(Svg& svg, const BandReport& band, const Pattern& pattern, double margin,
             const Input& input, const Units& units, const Scale& scale, double y) {
    const std::string name = BandLabel(band.band);
    svg.Open("g", {"class", "band", "data-band", name});
    svg.Line();
    svg.Label(kLeft - 10, y + kRowHeight / 2 + 4, name,
              {"class", "band-label", "text-anchor", "end", "font-size", "13"});
    svg.Empty("rect", {"class", "row", "x", Num(kLeft), "y", Num(y), "width", Num(kRight - kLeft),
                       "height", Num(kRowHeight), "fill", "#f2f2f2"});
    const double wavelength = pattern.Wavelength();
    const std::int64_t first = pattern.NearestCurrent(input.rangeFrom) - 1;
    const std::int64_t last = pattern.NearestCurrent(input.rangeTo) + 1;
    // Zones first, then the marks on top of them.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::int64_t n = first; n <= last; ++n) {
            for (bool current : {true, false}) {
                const double at = current ? pattern.CurrentMax(n) : pattern.VoltageMax(n);
                const Zone zone = NearZone(at, wavelength, margin);
                if (zone.to < input.rangeFrom || zone.from > input.rangeTo)
                    continue;
                if (pass == 0) {
                    const double x0 = scale.X(units.Show(std::max(zone.from, input.rangeFrom)));
                    const double x1 = scale.X(units.Show(std::min(zone.to, input.rangeTo)));
                    Rect(svg, current ? "near-current" : "near-voltage", x0, x1, y, kRowHeight,
                         current ? kCurrentZone : kVoltageZone, "0.45");
                } else if (at >= input.rangeFrom && at <= input.rangeTo) {
                    Mark(svg, current ? "current-max" : "voltage-max", scale.X(units.Show(at)), y,
                         current ? kCurrentMark : kVoltageMark, !current);
                }
            }
        }
    }
    svg.Close("g");
}

void Axis(Svg& svg, const Scale& scale, const Units& units, double y) {
    svg.Open("g", {"class", "axis", "font-size", "12"});
    svg.Line();
    svg.Empty("line", {"x1", Num(kLeft), "y1", Num(y), "x2", Num(kRight), "y2", Num(y), "stroke",
                       "black", "stroke-width", "1"});
    const double step = TickStep(scale.to - scale.from);
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    const auto firstTick = static_cast<std::int64_t>(std::ceil(scale.from / step - 1e-9));
    const auto lastTick = static_cast<std::int64_t>(std::floor(scale.to / step + 1e-9));
    for (std::int64_t k = firstTick; k <= lastTick; ++k) {
        const double value = static_cast<double>(k) * step;
        const double x = scale.X(value);
        svg.Empty("line", {"class", "tick", "x1", Num(x), "y1", Num(y), "x2", Num(x), "y2",
                           Num(y + 5), "stroke", "black", "stroke-width", "1"});
        svg.Label(x, y + 19, Fixed(value, decimals),
                  {"class", "tick-label", "text-anchor", "middle"});
    }
    std::string title = "Feed-line length (";
    title += units.Symbol();
    title += "), from the antenna's feed point to the tuner";
    svg.Label((kLeft + kRight) / 2, y + 38, title,
              {"class", "axis-title", "text-anchor", "middle", "font-size", "13"});
    svg.Close("g");
}

void Legend(Svg& svg, double margin, double y) {
    struct Item {
        const char* kind; // "zone", "mark", "dash", "run"
        const char* colour;
        std::string text;
    };
    const std::string m = Shortest(margin);
    const Item items[] = {
        {"zone", kCurrentZone, "near a current max (within " + m + " wl): low impedance"},
        {"zone", kVoltageZone, "near a voltage max (within " + m + " wl): high impedance"},
        {"zone", kOk, "ok on every band"},
        {"mark", kCurrentMark, "current maximum"},
        {"dash", kVoltageMark, "voltage maximum"},
        {"run", "black", "RUN, the feed line as given"},
    };
    svg.Open("g", {"class", "legend", "font-size", "12"});
    svg.Line();
    for (std::size_t i = 0; i < std::size(items); ++i) {
        const Item& item = items[i];
        const double x = kLeft + static_cast<double>(i % 2) * 420;
        const double row = y + static_cast<double>(i / 2) * 20;
        svg.Open("g", {"class", "legend-item"});
        const std::string kind = item.kind;
        if (kind == "zone")
            svg.Empty("rect", {"x", Num(x), "y", Num(row - 10), "width", "24", "height", "12",
                               "fill", item.colour, "fill-opacity",
                               std::string_view(item.colour) == kOk ? "0.7" : "0.45"});
        else
            svg.Empty("line", {"x1", Num(x + 12), "y1", Num(row - 12), "x2", Num(x + 12), "y2",
                               Num(row + 2), "stroke", item.colour, "stroke-width",
                               kind == "run" ? "1.5" : "2", "stroke-dasharray",
                               kind == "dash"  ? "4 2"
                               : kind == "run" ? "6 3"
                                               : "none"});
        svg.Label(x + 32, row, item.text);
        svg.Close("g");
    }
    svg.Close("g");
}

} // namespace

std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Control characters other than tab and line ends are not allowed in XML 1.0
            // at all, not even as references.
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r')
                out += '?';
            else
                out += ch;
        }
    }
    return out;
}

std::string BandMapSvg(const Report& report, const Units& units) {
    const Input& input = report.input;
    Scale scale{units.Show(input.rangeFrom), units.Show(input.rangeTo)};
    if (!(scale.to - scale.from >= 1e-3)) // a single run still gets an axis around it
        scale = {scale.from - 0.5, scale.from + 0.5};
    const auto rows = static_cast<double>(report.bands.size());
    const double rowsBottom = kRowsTop + (rows + 1) * kRowPitch - (kRowPitch - kRowHeight);
    const double axisY = rowsBottom + 10;
    const double legendY = axisY + 66;
    const double height = legendY + 3 * 20 + 10;
    const int d = units.Decimals();
    const std::string u(units.Symbol());

    Svg svg;
    svg.Open("svg", {"xmlns", "http://www.w3.org/2000/svg", "width", Num(kWidth), "height",
                     Num(height), "viewBox", "0 0 " + Num(kWidth) + " " + Num(height),
                     "font-family", "DejaVu Sans, Helvetica, Arial, sans-serif"});
    svg.Line();
    const std::string title = "Band map: " + Fixed(units.Show(input.dipoleFeet), d) + " " + u +
                              " dipole, " + std::string(LineLabel(input.line));
    svg.Open("title", {});
    svg.Text(title);
    svg.Close("title");
    svg.Empty("rect", {"class", "background", "x", "0", "y", "0", "width", Num(kWidth), "height",
                       Num(height), "fill", "white"});
    svg.Label(kLeft, 26, title, {"class", "title", "font-size", "17", "font-weight", "bold"});
    svg.Label(kLeft, 46,
              "Where the tuner end of the feed line sits on each band. Rule of thumb: within " +
                  Shortest(input.margin) + " of a line wavelength (wl) of a maximum is near it.",
              {"class", "subtitle", "font-size", "12"});

    for (std::size_t i = 0; i < report.bands.size(); ++i)
        BandRow(svg, report.bands[i], report.patterns[i], input.margin, input, units, scale,
                kRowsTop + static_cast<double>(i) * kRowPitch);

    // The runs that are ok everywhere, as a light band over all rows (they cross no near
    // zone) and solid in the last row: the suggestion's intervals on the same grid, so
    // picture and table agree.
    const std::vector<ShownInterval> ok = ShowIntervals(report.ok, input.runFeet, units);
    svg.Open("g", {"class", "ok-every-band"});
    svg.Line();
    for (const ShownInterval& item : ok)
        Rect(svg, "ok-column", scale.X(item.from), scale.X(item.to), kRowsTop - 4,
             rowsBottom - kRowsTop + 8, kOk, "0.15", 2.0);
    svg.Close("g");

    const double everyY = kRowsTop + rows * kRowPitch;
    svg.Open("g", {"class", "every-band"});
    svg.Line();
    svg.Label(
        kLeft - 10, everyY + kRowHeight / 2 + 4, "all ok",
        {"class", "band-label", "text-anchor", "end", "font-size", "13", "font-weight", "bold"});
    svg.Empty("rect", {"class", "row", "x", Num(kLeft), "y", Num(everyY), "width",
                       Num(kRight - kLeft), "height", Num(kRowHeight), "fill", "#f2f2f2"});
    for (const ShownInterval& item : ok)
        Rect(svg, "ok", scale.X(item.from), scale.X(item.to), everyY, kRowHeight, kOk, "0.7", 2.0);
    // A few stretches get their lengths written beside them, where there is room.
    if (ok.size() <= kMostOkLabels) {
        std::vector<ShownInterval> byPlace = ok;
        std::sort(byPlace.begin(), byPlace.end(),
                  [](const ShownInterval& a, const ShownInterval& b) { return a.from < b.from; });
        double free = kLeft; // labels and stretches to the left end here
        for (std::size_t i = 0; i < byPlace.size(); ++i) {
            const ShownInterval& item = byPlace[i];
            const double x0 = scale.X(item.from);
            const double x1 = std::max(scale.X(item.to), x0 + 2.0);
            const double limit = i + 1 < byPlace.size() ? scale.X(byPlace[i + 1].from) : kRight;
            const std::string text = Fixed(item.from, d) + " to " + Fixed(item.to, d);
            const double width = kLabelCharWidth * static_cast<double>(text.size());
            double x = x1 + 4; // right of the stretch, else left of it
            if (x + width + 4 > limit)
                x = x0 - 4 - width;
            if (x >= free)
                svg.Label(x, everyY + kRowHeight / 2 + 4, text,
                          {"class", "ok-label", "font-size", "11"});
            free = std::max(x1, x >= free ? x + width : 0.0) + 4;
        }
    }
    svg.Close("g");

    if (input.runFeet >= input.rangeFrom && input.runFeet <= input.rangeTo) {
        const double x = scale.X(units.Show(input.runFeet));
        svg.Open("g", {"class", "run-marker"});
        svg.Line();
        svg.Empty("line", {"class", "run", "x1", Num(x), "y1", Num(kRowsTop - 12), "x2", Num(x),
                           "y2", Num(rowsBottom + 4), "stroke", "black", "stroke-width", "1.5",
                           "stroke-dasharray", "6 3"});
        svg.Label(x, kRowsTop - 16, "RUN " + Fixed(units.Show(input.runFeet), d) + " " + u,
                  {"class", "run-label", "text-anchor", "middle", "font-size", "12"});
        svg.Close("g");
    }

    Axis(svg, scale, units, axisY);
    Legend(svg, input.margin, legendY);
    svg.Close("svg");
    return svg.Take();
}

} // namespace pelk::bandmap
