// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/picture.h"

#include "bandmap/reading.h"
#include "calc/decimal.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace pelk::bandmap {

namespace {

// Layout in SVG user units (pixels at 100 %).
constexpr double kWidth = 1120;
constexpr double kLeft = 150;  // band labels sit left of this
constexpr double kRight = 880; // RUN's verdicts sit right of this
constexpr double kVerdictX = 892;
constexpr double kRowsTop = 100;
constexpr double kRowPitch = 30;
constexpr double kRowHeight = 22;
constexpr double kLabelCharWidth = 6.2; // at font size 11, a little more than the average
constexpr double kMetresPerFoot = 0.3048;
// A strip with more stretches than this is drawn per pixel.
constexpr std::size_t kMostStretches = 400;
// Intervals beyond this many are drawn per pixel too, and counted, not labelled.
constexpr std::size_t kMostIntervalsDrawn = 400;

// Okabe-Ito colours, told apart also with colour-blind sight.
constexpr const char* kClearFill = "#009e73";
constexpr const char* kNearFill = "#e69f00";
constexpr const char* kAtFill = "#d55e00";
constexpr const char* kSuggestFill = "#009e73";

std::string Decimal(double value, int decimals) {
    std::string text = calc::FixedText(value, decimals);
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string Num(double value) {
    return Decimal(value, 2);
}

std::string ShortestText(double value) {
    return calc::ShortestText(value);
}

class Svg {
public:
    using Attributes = std::initializer_list<std::string>;
    void Open(std::string_view name, Attributes attributes) {
        Start(name, attributes);
        m_text += ">\n";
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
    void Label(double x, double y, std::string_view text, Attributes more = {}) {
        Start("text", {"x", Num(x), "y", Num(y)});
        Pairs(more);
        m_text += '>';
        m_text += XmlEscape(text);
        Close("text");
    }
    void Raw(std::string_view text) { m_text += text; }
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

struct View {
    bool metres = false;
    double from = 0.0; // feet
    double to = 1.0;
    double Show(double feet) const { return metres ? feet * kMetresPerFoot : feet; }
    int Decimals() const { return metres ? 2 : 1; }
    // Interval ends get one more digit: they are drawn at their true place.
    int EndDecimals() const { return Decimals() + 1; }
    std::string_view Symbol() const { return metres ? "m" : "ft"; }
    double X(double feet) const { return kLeft + (feet - from) / (to - from) * (kRight - kLeft); }
    double FeetPerPixel() const { return (to - from) / (kRight - kLeft); }
    // An interval's ends as the tables show them: rounded inwards to runs that reach the
    // margin as shown; one narrower than the tables' step gets the digits it needs.
    std::string Ends(const Survey& survey, const RunInterval& interval) const {
        for (int d = EndDecimals(); d <= EndDecimals() + 3; ++d) {
            if (const auto shown = ShowInterval(survey, interval, Units{metres}, d)) {
                return Decimal(shown->from, d) + "-" + Decimal(shown->to, d);
            }
        }
        const ShownEnds ends = ShowEnds(interval, metres, EndDecimals() + 3);
        return Decimal(ends.from, EndDecimals() + 3) + "-" + Decimal(ends.to, EndDecimals() + 3);
    }
    std::string Length(double feet) const {
        return Decimal(Show(feet), Decimals()) + " " + std::string(Symbol());
    }
};

const char* FillOf(StripClass kind) {
    switch (kind) {
    case StripClass::Near:
        return kNearFill;
    case StripClass::AtMaximum:
        return kAtFill;
    case StripClass::Clear:
        break;
    }
    return kClearFill;
}

const char* OpacityOf(StripClass kind) {
    return kind == StripClass::Clear ? "0.22" : kind == StripClass::Near ? "0.55" : "0.9";
}

const char* ClassName(StripClass kind) {
    return kind == StripClass::Clear ? "clear" : kind == StripClass::Near ? "near" : "at-max";
}

StripClass ClassOf(double wavelengths, double margin) {
    if (wavelengths <= 0.0) {
        return StripClass::AtMaximum;
    }
    return wavelengths >= margin ? StripClass::Clear : StripClass::Near;
}

void Add(std::vector<Stretch>& stretches, double from, double to, StripClass kind) {
    if (!stretches.empty() && stretches.back().kind == kind && stretches.back().to >= from) {
        stretches.back().to = std::max(stretches.back().to, to);
        return;
    }
    stretches.push_back({from, to, kind});
}

// Per pixel: the least clearance of the runs each pixel spans, as stretches of whole pixels.
std::vector<Stretch> PerPixel(const Profile& profile, double margin, const View& view) {
    std::vector<Stretch> stretches;
    const auto& points = profile.points;
    const int pixels = static_cast<int>(kRight - kLeft);
    std::size_t next = 0; // the first point beyond the pixel's start
    for (int p = 0; p < pixels; ++p) {
        const double a = view.from + (view.to - view.from) * p / pixels;
        const double b = view.from + (view.to - view.from) * (p + 1) / pixels;
        double least = std::min(profile.At(a), profile.At(b));
        while (next < points.size() && points[next].run <= a) {
            ++next;
        }
        for (std::size_t i = next; i < points.size() && points[i].run < b; ++i) {
            least = std::min(least, points[i].wavelengths);
        }
        Add(stretches, a, b, ClassOf(least, margin));
    }
    return stretches;
}

void Strip(Svg& svg, const std::vector<Stretch>& stretches, const View& view, double y,
           double height = kRowHeight) {
    for (const Stretch& s : stretches) {
        const double x0 = view.X(s.from);
        const double x1 = view.X(s.to);
        // A maximum met at a single run still shows, as a line.
        const double width = std::max(x1 - x0, s.kind == StripClass::AtMaximum ? 1.5 : 0.0);
        if (width <= 0.0) {
            continue;
        }
        svg.Empty("rect", {"class", ClassName(s.kind), "x", Num(std::min(x0, x1 - width / 2)), "y",
                           Num(y), "width", Num(width), "height", Num(height), "fill",
                           FillOf(s.kind), "fill-opacity", OpacityOf(s.kind)});
    }
}

// Draws one profile's strip; true when it had to go per pixel.
bool ProfileStrip(Svg& svg, const Profile& profile, double margin, const View& view, double y,
                  double height = kRowHeight) {
    std::vector<Stretch> stretches = Stretches(profile, margin);
    const bool coarse = stretches.size() > kMostStretches;
    if (coarse) {
        stretches = PerPixel(profile, margin, view);
    }
    Strip(svg, stretches, view, y, height);
    return coarse;
}

// The tuner end's impedance along the runs, per pixel the greatest |Z| over the band and
// the tolerance, in five steps of a logarithmic scale (or, with a tuner's range, whether it
// stays within it).
struct ZStep {
    double below; // ohms
    const char* fill;
    const char* words;
};
constexpr std::array<ZStep, 5> kZSteps{{{50.0, "#0072b2", "below 50"},
                                        {200.0, "#56b4e9", "50 to 200"},
                                        {1000.0, "#cccccc", "200 to 1000"},
                                        {3000.0, "#cc79a7", "1000 to 3000"},
                                        {INFINITY, "#7a0043", "3000 and above"}}};

void TunerStrip(Svg& svg, const ModelSweep& sweep, const ModelInput& model, const View& view,
                double y, double height) {
    const double pixels = kRight - kLeft;
    std::size_t previous = kZSteps.size();
    double start = kLeft;
    auto flush = [&](double x) {
        if (previous < kZSteps.size() && x > start) {
            const bool tuner = model.tunerRange;
            const char* fill =
                tuner ? (previous == 0 ? "#009e73" : "#d55e00") : kZSteps[previous].fill;
            svg.Empty("rect", {"class", "tuner-z", "x", Num(start), "y", Num(y), "width",
                               Num(x - start), "height", Num(height), "fill", fill});
        }
    };
    for (double px = 0; px < pixels; px += 1.0) {
        const double run = view.from + (view.to - view.from) * (px + 0.5) / pixels;
        const TunerEnd end = TunerEndOf(sweep, run);
        std::size_t step = 0;
        if (model.tunerRange) {
            step = end.Within(model.tunerLow, model.tunerHigh) ? 0 : 1;
        } else {
            const double z = std::abs(end.greatest.ohms);
            while (step + 1 < kZSteps.size() && !(z < kZSteps[step].below)) {
                ++step;
            }
        }
        if (step != previous) {
            flush(kLeft + px);
            previous = step;
            start = kLeft + px;
        }
    }
    flush(kRight);
}

std::string BandLabel(const MapBand& band) {
    return band.Named() ? band.name + " m" : band.name + " MHz";
}

std::string RangeLabel(const MapBand& band) {
    auto mhz = [](float v) { return text::ShortMhz(v); };
    if (band.range.IsSpot()) {
        return mhz(band.range.fromMhz) + " MHz";
    }
    return mhz(band.range.fromMhz) + "-" + mhz(band.range.toMhz) + " MHz";
}

std::string VerdictLabel(const BandFinding& band) {
    const std::string wl = Decimal(band.clearance.wavelengths, 4) + " wl";
    switch (band.verdict) {
    case BandVerdict::Ok:
        return "ok, " + wl;
    case BandVerdict::NearCurrentMax:
        return "near I max, " + wl;
    case BandVerdict::NearVoltageMax:
        return "near V max, " + wl;
    case BandVerdict::AtCurrentMax:
        return "at I max";
    case BandVerdict::AtVoltageMax:
        return "at V max";
    case BandVerdict::BeyondTuner:
        return "beyond tuner, " + wl;
    }
    return wl;
}

double TickStep(double span) {
    const double raw = span / 8.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

void Axis(Svg& svg, const View& view, double y) {
    svg.Open("g", {"class", "axis", "font-size", "12"});
    svg.Empty("line", {"x1", Num(kLeft), "y1", Num(y), "x2", Num(kRight), "y2", Num(y), "stroke",
                       "black", "stroke-width", "1"});
    const double from = view.Show(view.from);
    const double to = view.Show(view.to);
    const double step = TickStep(to - from);
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    // Metres typed come back through 32-bit feet: 60 m may show as 59.9999996.
    const auto first = static_cast<std::int64_t>(std::ceil(from / step - 1e-6));
    const auto last = static_cast<std::int64_t>(std::floor(to / step + 1e-6));
    for (std::int64_t k = first; k <= last; ++k) {
        const double value = static_cast<double>(k) * step;
        const double x = kLeft + (value - from) / (to - from) * (kRight - kLeft);
        svg.Empty("line", {"class", "tick", "x1", Num(x), "y1", Num(y), "x2", Num(x), "y2",
                           Num(y + 5), "stroke", "black", "stroke-width", "1"});
        svg.Label(x, y + 19, Decimal(value, decimals),
                  {"class", "tick-label", "text-anchor", "middle"});
    }
    svg.Label((kLeft + kRight) / 2, y + 38,
              "Feed-line length (" + std::string(view.Symbol()) +
                  "), from the antenna's feed point to the tuner",
              {"class", "axis-title", "text-anchor", "middle", "font-size", "13"});
    svg.Close("g");
}

void Legend(Svg& svg, double margin, double y) {
    const std::string m = ShortestText(margin);
    struct Item {
        const char* fill;
        const char* opacity;
        std::string text;
        bool line;
    };
    const Item items[] = {
        {kClearFill, "0.22", "clear: at least " + m + " wl from every maximum", false},
        {kNearFill, "0.55", "near: within " + m + " wl of a current or voltage maximum", false},
        {kAtFill, "0.9", "at a maximum: some frequency and line constant put one there", false},
        {kSuggestFill, "1", "suggested: clear on every band, at its true ends", false},
        {"black", "1", "RUN, the feed line as given, and its verdict per band", true},
    };
    svg.Open("g", {"class", "legend", "font-size", "12"});
    for (std::size_t i = 0; i < std::size(items); ++i) {
        const Item& item = items[i];
        const double x = kLeft - 130 + static_cast<double>(i % 2) * 480;
        const double row = y + static_cast<double>(i / 2) * 20;
        if (item.line) {
            svg.Empty("line", {"x1", Num(x + 12), "y1", Num(row - 12), "x2", Num(x + 12), "y2",
                               Num(row + 2), "stroke", "black", "stroke-width", "1.5",
                               "stroke-dasharray", "6 3"});
        } else {
            svg.Empty("rect", {"x", Num(x), "y", Num(row - 10), "width", "24", "height", "12",
                               "fill", item.fill, "fill-opacity", item.opacity});
        }
        svg.Label(x + 32, row, item.text);
    }
    svg.Close("g");
}

std::string Limiting(const Survey& survey, const BestRun& best) {
    std::string names;
    for (std::size_t i = 0; i < best.limiting.size(); ++i) {
        if (i > 0) {
            names += i + 1 == best.limiting.size() ? " and " : ", ";
        }
        names += BandLabel(survey.bands[best.limiting[i]].band);
    }
    return names;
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
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') {
                out += '?';
            } else {
                out += ch;
            }
        }
    }
    return out;
}

std::vector<Stretch> Stretches(const Profile& profile, double margin) {
    std::vector<Stretch> stretches;
    const auto& points = profile.points;
    if (points.size() == 1) {
        Add(stretches, points[0].run, points[0].run, ClassOf(points[0].wavelengths, margin));
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const ProfilePoint& p = points[i - 1];
        const ProfilePoint& q = points[i];
        if (p.wavelengths <= 0.0 && q.wavelengths <= 0.0) {
            Add(stretches, p.run, q.run, StripClass::AtMaximum);
            continue;
        }
        if (p.wavelengths <= 0.0) {
            Add(stretches, p.run, p.run, StripClass::AtMaximum);
        }
        double cut = p.run;
        const bool crosses = (p.wavelengths - margin) * (q.wavelengths - margin) < 0.0;
        if (crosses) {
            cut = p.run +
                  (margin - p.wavelengths) / (q.wavelengths - p.wavelengths) * (q.run - p.run);
            Add(stretches, p.run, cut,
                p.wavelengths >= margin ? StripClass::Clear : StripClass::Near);
        }
        const double end = crosses ? q.wavelengths : 0.5 * (p.wavelengths + q.wavelengths);
        Add(stretches, cut, q.run, ClassOf(std::max(end, 1e-300), margin));
        if (q.wavelengths <= 0.0) {
            Add(stretches, q.run, q.run, StripClass::AtMaximum);
        }
    }
    return stretches;
}

std::string SurveySvg(const Survey& survey, bool metres) {
    const SurveyInput& input = survey.input;
    const Suggestions& s = survey.suggestions;
    View view{metres, input.rangeFrom, input.rangeTo};
    if (!(view.to - view.from >= 1e-3)) { // a single run still gets an axis around it
        view = {metres, view.from - 0.5, view.from + 0.5};
    }

    const bool nec = input.model == Model::Nec;
    // With the model each band's row also holds the tuner-end impedance and, where the two
    // part, the rule's strip.
    const double pitch = nec ? kRowPitch + 16 : kRowPitch;
    const double rowsTop = kRowsTop + 16; // below the model's line
    const auto bandRows = static_cast<double>(survey.bands.size());
    const double combinedY = rowsTop + bandRows * pitch + 6;
    const double suggestY = combinedY + kRowPitch;
    const double labelY = suggestY + kRowHeight + 14;
    constexpr double kLabelPitch = 14; // two rows of labels, so that more of them fit
    const double axisY = labelY + kLabelPitch + 12;

    // The notes under the axis, worked out first so that the height is known.
    std::vector<std::string> notes;
    std::vector<std::size_t> labelled;
    std::vector<double> labelX;
    std::vector<int> labelRow;
    const bool manyIntervals = s.clear.size() > kMostIntervalsDrawn;
    if (!manyIntervals) {
        double free[2] = {0.0, 0.0}; // where each row of labels is free from
        for (std::size_t i = 0; i < s.clear.size(); ++i) {
            const RunInterval& interval = s.clear[i];
            const std::string text = view.Ends(survey, interval);
            const double width = kLabelCharWidth * static_cast<double>(text.size());
            const double centre = 0.5 * (view.X(interval.from) + view.X(interval.to));
            const double x = std::clamp(centre - width / 2, 4.0, kWidth - 4 - width);
            const int row = x >= free[0] ? 0 : x >= free[1] ? 1 : -1;
            if (row >= 0) {
                labelled.push_back(i);
                labelX.push_back(x);
                labelRow.push_back(row);
                free[row] = x + width + 8;
            }
        }
    }
    const std::string range = view.Length(input.rangeFrom) + " to " + view.Length(input.rangeTo);
    if (s.clear.empty()) {
        std::string note = "No run from " + range + " is clear on every band.";
        if (!s.best.empty()) {
            const BestRun& best = s.best.front();
            note += " The best there is: " + Decimal(best.wavelengths, 4) + " wl at " +
                    view.Length(best.run) + ", held down by " + Limiting(survey, best) + ".";
        } else {
            note += " Every run in it is at a maximum on some band.";
        }
        notes.push_back(note);
    } else if (labelled.size() < s.clear.size()) {
        notes.push_back(std::to_string(s.clear.size()) + " suggested intervals, " +
                        std::to_string(labelled.size()) +
                        " of them labelled (no room for the rest); pelk-cli --suggest lists "
                        "the nearest.");
    } else {
        notes.push_back(std::to_string(s.clear.size()) +
                        (s.clear.size() == 1 ? " suggested interval." : " suggested intervals."));
    }
    if (input.runFeet < input.rangeFrom || input.runFeet > input.rangeTo) {
        notes.push_back("RUN (" + view.Length(input.runFeet) + ") lies outside the drawn range.");
    }

    Svg body;
    bool coarse = false;
    for (std::size_t i = 0; i < survey.bands.size(); ++i) {
        const BandFinding& band = survey.bands[i];
        const double y = rowsTop + static_cast<double>(i) * pitch;
        body.Open("g", {"class", "band", "data-band", BandLabel(band.band)});
        // A range of its own is named by its frequencies, which take more room.
        body.Label(kLeft - 10, y + 10, BandLabel(band.band),
                   {"class", "band-label", "text-anchor", "end", "font-size",
                    band.band.Named() ? "13" : "11", "font-weight", "bold"});
        body.Label(kLeft - 10, y + 21, RangeLabel(band.band),
                   {"class", "band-range", "text-anchor", "end", "font-size", "10"});
        body.Empty("rect", {"class", "row", "x", Num(kLeft), "y", Num(y), "width",
                            Num(kRight - kLeft), "height", Num(kRowHeight), "fill", "#f4f4f4"});
        if (input.suggest || input.draw) {
            // Each band's profile is made again here, one at a time: the survey keeps only
            // the least of them.
            coarse = ProfileStrip(body, BandProfile(survey, i), input.margin, view, y) || coarse;
        }
        if (nec && band.model) {
            TunerStrip(body, band.model->sweep, input.antenna, view, y + kRowHeight + 2, 6);
            if (band.Disagree()) {
                body.Label(kLeft - 10, y + kRowHeight + 15, "rule",
                           {"class", "rule-label", "text-anchor", "end", "font-size", "9"});
                coarse = ProfileStrip(body, ProfileOf(band.sweep, input.rangeFrom, input.rangeTo),
                                      input.margin, view, y + kRowHeight + 9, 6) ||
                         coarse;
            }
        }
        body.Label(kVerdictX, y + 15, VerdictLabel(band),
                   {"class", "run-verdict", "font-size", "12", "fill",
                    band.verdict == BandVerdict::Ok ? "#006b4f" : "#a33c00"});
        body.Close("g");
    }

    body.Open("g", {"class", "every-band"});
    body.Label(
        kLeft - 10, combinedY + 15, "every band",
        {"class", "band-label", "text-anchor", "end", "font-size", "13", "font-weight", "bold"});
    body.Empty("rect", {"class", "row", "x", Num(kLeft), "y", Num(combinedY), "width",
                        Num(kRight - kLeft), "height", Num(kRowHeight), "fill", "#f4f4f4"});
    coarse = ProfileStrip(body, s.combined, input.margin, view, combinedY) || coarse;
    std::size_t notOk = 0;
    for (const BandFinding& band : survey.bands) {
        notOk += band.verdict == BandVerdict::Ok ? 0 : 1;
    }
    body.Label(kVerdictX, combinedY + 15,
               notOk == 0
                   ? "ok on every band"
                   : "not ok on " + std::to_string(notOk) + (notOk == 1 ? " band" : " bands"),
               {"class", "run-verdict", "font-size", "12", "font-weight", "bold"});
    body.Close("g");

    body.Open("g", {"class", "suggested"});
    body.Label(kLeft - 10, suggestY + 15, "suggested",
               {"class", "band-label", "text-anchor", "end", "font-size", "13"});
    if (manyIntervals) {
        // Too many to draw one by one: whole pixels that hold a suggested run.
        std::vector<Stretch> pixels;
        for (const RunInterval& interval : s.clear) {
            const double a = std::floor(view.X(interval.from));
            const double b = std::max(std::ceil(view.X(interval.to)), a + 1);
            if (!pixels.empty() && pixels.back().to >= a) {
                pixels.back().to = std::max(pixels.back().to, b);
            } else {
                pixels.push_back({a, b, StripClass::Clear});
            }
        }
        for (const Stretch& p : pixels) {
            body.Empty("rect",
                       {"class", "suggest", "x", Num(p.from), "y", Num(suggestY), "width",
                        Num(p.to - p.from), "height", Num(kRowHeight), "fill", kSuggestFill});
        }
        notes.push_back(std::to_string(s.clear.size()) +
                        " suggested intervals are too many to draw one by one: each pixel that "
                        "holds one is filled.");
    } else {
        for (const RunInterval& interval : s.clear) {
            const double x0 = view.X(interval.from);
            const double x1 = view.X(interval.to);
            const double width = std::max(x1 - x0, 1.5);
            body.Empty("rect", {"class", "suggest", "x", Num(std::min(x0, x1 - width / 2)), "y",
                                Num(suggestY), "width", Num(width), "height", Num(kRowHeight),
                                "fill", kSuggestFill, "data-from-ft", ShortestText(interval.from),
                                "data-to-ft", ShortestText(interval.to)});
        }
        for (std::size_t k = 0; k < labelled.size(); ++k) {
            const RunInterval& interval = s.clear[labelled[k]];
            body.Label(labelX[k], labelY + labelRow[k] * kLabelPitch, view.Ends(survey, interval),
                       {"class", "suggest-label", "font-size", "11"});
        }
    }
    if (s.clear.empty() && !s.best.empty()) {
        // Where the best run is, on the combined strip.
        const double x = view.X(s.best.front().run);
        body.Empty("path", {"class", "best-run", "d",
                            "M" + Num(x) + " " + Num(combinedY + kRowHeight) + " l-5 8 h10 z",
                            "fill", "black"});
    }
    body.Close("g");
    if (coarse) {
        notes.push_back("Some strips are finer than the drawing: there each pixel (" +
                        view.Length(view.FeetPerPixel()) +
                        ") shows the worst of the runs it spans.");
    }

    if (input.runFeet >= view.from && input.runFeet <= view.to) {
        const double x = view.X(input.runFeet);
        body.Open("g", {"class", "run-marker"});
        body.Empty("line", {"class", "run", "x1", Num(x), "y1", Num(rowsTop - 12), "x2", Num(x),
                            "y2", Num(combinedY + kRowHeight + 4), "stroke", "black",
                            "stroke-width", "1.5", "stroke-dasharray", "6 3"});
        body.Label(x, rowsTop - 16, "RUN " + view.Length(input.runFeet),
                   {"class", "run-label", "text-anchor", "middle", "font-size", "12"});
        body.Close("g");
    }
    body.Label(kVerdictX, rowsTop - 16, "RUN on each band",
               {"class", "run-verdict-head", "font-size", "12", "font-weight", "bold"});

    const double notesY = axisY + 62;
    const double legendY = notesY + static_cast<double>(notes.size()) * 18 + 14;
    const double height = legendY + 3 * 20 + 6 + (nec ? 2 * 20 : 0);

    Svg svg;
    svg.Open("svg", {"xmlns", "http://www.w3.org/2000/svg", "width", Num(kWidth), "height",
                     Num(height), "viewBox", "0 0 " + Num(kWidth) + " " + Num(height),
                     "font-family", "DejaVu Sans, Helvetica, Arial, sans-serif"});
    const LineRange& line = input.line;
    std::string lineText =
        input.lineLabel + ", velocity factor " + Decimal(line.VelocityFactor(), 3);
    if (line.tolerance > 0.0) {
        lineText += " \u00b1" + ShortestText(line.tolerance * 100.0) + "%";
        if (line.Capped()) {
            lineText += " (at most velocity factor 1)";
        }
    }
    const std::string title = "Band map: " + view.Length(input.dipoleFeet) + " dipole, " +
                              lineText + ", Region " +
                              std::to_string(static_cast<int>(input.region));
    svg.Raw("<title>" + XmlEscape(title) + "</title>\n");
    svg.Empty("rect", {"class", "background", "x", "0", "y", "0", "width", Num(kWidth), "height",
                       Num(height), "fill", "white"});
    svg.Label(kLeft - 130, 28, title, {"class", "title", "font-size", "16", "font-weight", "bold"});
    svg.Label(kLeft - 130, 50,
              "How close the tuner end comes to a current or voltage maximum at any frequency of "
              "each band and any line constant within the tolerance.",
              {"class", "subtitle", "font-size", "12"});
    svg.Label(kLeft - 130, 66,
              "Rule of thumb, not a measurement: clear means at least " +
                  ShortestText(input.margin) + " of a line wavelength (wl) from every maximum.",
              {"class", "subtitle", "font-size", "12"});
    svg.Label(kLeft - 130, 82, ModelText(input, Units{metres}),
              {"class", "model", "font-size", "12"});
    svg.Raw(body.Take());
    Axis(svg, view, axisY);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        svg.Label(kLeft - 130, notesY + static_cast<double>(i) * 18, notes[i],
                  {"class", "note", "font-size", "12"});
    }
    Legend(svg, input.margin, legendY);
    if (nec) {
        // The thin strips under each band.
        const double y = legendY + 3 * 20;
        svg.Open("g", {"class", "legend-model", "font-size", "12"});
        double x = kLeft - 130;
        if (input.antenna.tunerRange) {
            svg.Label(x, y, "tuner end (thin strip):");
            x += 150;
            const std::pair<const char*, std::string> items[] = {
                {"#009e73", "within " + ShortestText(input.antenna.tunerLow) + " to " +
                                ShortestText(input.antenna.tunerHigh) + " ohm on the whole band"},
                {"#d55e00", "outside it somewhere in the band"}};
            for (const auto& [fill, words] : items) {
                svg.Empty("rect", {"x", Num(x), "y", Num(y - 8), "width", "24", "height", "6",
                                   "fill", fill});
                svg.Label(x + 30, y, words);
                x += 360;
            }
        } else {
            svg.Label(x, y, "greatest |Z| at the tuner end (thin strip), ohm:");
            x += 300;
            for (const ZStep& step : kZSteps) {
                svg.Empty("rect", {"x", Num(x), "y", Num(y - 8), "width", "24", "height", "6",
                                   "fill", step.fill});
                svg.Label(x + 30, y, step.words);
                x += 30 + 7.0 * static_cast<double>(std::string_view(step.words).size()) + 16;
            }
        }
        svg.Label(kLeft - 130, y + 20,
                  "rule: the rule of thumb's strip, drawn under the bands where its verdict "
                  "differs from the model's.");
        svg.Close("g");
    }
    svg.Close("svg");
    return svg.Take();
}

} // namespace pelk::bandmap
