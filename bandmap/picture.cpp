// SPDX-License-Identifier: GPL-3.0-or-later
// The band map's picture put together: the band rows (with the antenna model, each with the
// tuner-end impedance under it and, where the two part, the rule's strip), the row of every
// band, the suggested intervals and their labels, RUN and the notes (the parts that need only
// the view and the input, the title among them, are in picture_parts.cpp).
#include "bandmap/picture.h"

#include "bandmap/picture_parts.h"
#include "bandmap/reading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace pelk::bandmap {
namespace {

using namespace picture;

// Where the rows lie. With the model each band's row also holds the tuner-end impedance and,
// where the two part, the rule's strip, and the model's line stands over the rows.
struct Rows {
    double bandsTop = kRowsTop;
    double pitch = kRowPitch;
    double combinedY = 0.0; // every band
    double suggestY = 0.0;  // the suggested intervals
    double labelY = 0.0;    // their labels, two rows
    double axisY = 0.0;
};

Rows RowsFor(const Survey& survey) {
    Rows rows;
    rows.bandsTop = kRowsTop + 16;
    if (UsesModel(survey.input)) {
        rows.pitch = kRowPitch + 16;
    }
    rows.combinedY = rows.bandsTop + static_cast<double>(survey.bands.size()) * rows.pitch + 6;
    rows.suggestY = rows.combinedY + kRowPitch;
    rows.labelY = rows.suggestY + kRowHeight + 14;
    rows.axisY = rows.labelY + kLabelPitch + 12;
    return rows;
}

// The suggested intervals that get a label, and where: each in the first of the two rows of
// labels with room for it, none where neither has.
struct Label {
    std::size_t interval = 0;
    double x = 0.0;
    int row = 0;
};

std::vector<Label> PlaceLabels(const Survey& survey, const View& view) {
    const std::vector<RunInterval>& clear = survey.suggestions.clear;
    std::vector<Label> labels;
    double free[2] = {0.0, 0.0}; // where each row of labels is free from
    for (std::size_t i = 0; i < clear.size(); ++i) {
        const std::string text = view.Ends(survey, clear[i]);
        const double width = kLabelCharWidth * static_cast<double>(text.size());
        const double centre = 0.5 * (view.X(clear[i].from) + view.X(clear[i].to));
        const double x = std::clamp(centre - width / 2, 4.0, kWidth - 4 - width);
        const int row = x >= free[0] ? 0 : x >= free[1] ? 1 : -1;
        if (row >= 0) {
            labels.push_back({i, x, row});
            free[row] = x + width + 8;
        }
    }
    return labels;
}

std::string RangeLabel(const MapBand& band) {
    if (band.range.IsSpot()) {
        return text::ShortMhz(band.range.fromMhz) + " MHz";
    }
    return text::ShortMhz(band.range.fromMhz) + "-" + text::ShortMhz(band.range.toMhz) + " MHz";
}

std::string VerdictLabel(const BandFinding& band) {
    const std::string wl = Fixed(band.clearance.wavelengths, 4) + " wl";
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

// "30 m and 10 m".
std::string Limiting(const Survey& survey, const BestRun& best) {
    const std::vector<std::string> names = LimitingBands(survey, best);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 == names.size() ? " and " : ", ";
        }
        text += names[i];
    }
    return text;
}

// The notes on the suggestions and on RUN, known before anything is drawn.
std::vector<std::string> Notes(const Survey& survey, const View& view, std::size_t labelled) {
    const SurveyInput& input = survey.input;
    const Suggestions& s = survey.suggestions;
    std::vector<std::string> notes;
    const std::string range = view.Length(input.rangeFrom) + " to " + view.Length(input.rangeTo);
    if (s.clear.empty()) {
        std::string note = "No run from " + range + " is clear on every band.";
        if (!s.best.empty()) {
            const BestRun& best = s.best.front();
            note += " The best there is: " + Fixed(best.wavelengths, 4) + " wl at " +
                    view.Length(best.run) + ", held down by " + Limiting(survey, best) + ".";
        } else {
            note += " Every run in it is at a maximum on some band.";
        }
        notes.push_back(note);
    } else if (labelled < s.clear.size()) {
        notes.push_back(std::to_string(s.clear.size()) + " suggested intervals, " +
                        std::to_string(labelled) +
                        " of them labelled (no room for the rest); pelk-cli --suggest lists "
                        "the nearest.");
    } else {
        notes.push_back(std::to_string(s.clear.size()) +
                        (s.clear.size() == 1 ? " suggested interval." : " suggested intervals."));
    }
    if (input.runFeet < input.rangeFrom || input.runFeet > input.rangeTo) {
        notes.push_back("RUN (" + view.Length(input.runFeet) + ") lies outside the drawn range.");
    }
    return notes;
}

// The tuner end's impedance along the runs, per pixel the greatest |Z| over the band and
// the tolerance, in five steps of a logarithmic scale (or, with a tuner's range, whether it
// stays within it).
struct ZStep {
    double below; // ohms
    const char* fill;
    const char* words;
};
constexpr std::array<ZStep, 5> kZSteps{
    {{50.0, "#0072b2", "below 50"},
     {200.0, "#56b4e9", "50 to 200"},
     {1000.0, "#cccccc", "200 to 1000"},
     {3000.0, "#cc79a7", "1000 to 3000"},
     {std::numeric_limits<double>::infinity(), "#7a0043", "3000 and above"}}};
constexpr const char* kWithinTunerFill = "#009e73";
constexpr const char* kBeyondTunerFill = "#d55e00";

void TunerStrip(Svg& svg, const ModelSweep& sweep, const ModelInput& model, const View& view,
                double y, double height) {
    const double pixels = kRight - kLeft;
    std::size_t previous = kZSteps.size();
    double start = kLeft;
    auto flush = [&](double x) {
        if (previous < kZSteps.size() && x > start) {
            const char* fill = model.tunerRange
                                   ? (previous == 0 ? kWithinTunerFill : kBeyondTunerFill)
                                   : kZSteps[previous].fill;
            svg.Empty("rect",
                      {"class", "tuner-z", "x", SvgNumber(start), "y", SvgNumber(y), "width",
                       SvgNumber(x - start), "height", SvgNumber(height), "fill", fill});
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

// What the thin strips under the bands mean, on one row at `y`, and the rule's strip under
// them.
void ModelLegend(Svg& svg, const ModelInput& model, double y) {
    svg.Open("g", {"class", "legend-model", "font-size", "12"});
    double x = kTextX;
    if (model.tunerRange) {
        svg.Label(x, y, "tuner end (thin strip):");
        x += 150;
        const std::pair<const char*, std::string> items[] = {
            {kWithinTunerFill, "within " + Shortest(model.tunerLow) + " to " +
                                   Shortest(model.tunerHigh) + " ohm on the whole band"},
            {kBeyondTunerFill, "outside it somewhere in the band"}};
        for (const auto& [fill, words] : items) {
            svg.Empty("rect", {"x", SvgNumber(x), "y", SvgNumber(y - 8), "width", "24", "height",
                               "6", "fill", fill});
            svg.Label(x + 30, y, words);
            x += 360;
        }
    } else {
        svg.Label(x, y, "greatest |Z| at the tuner end (thin strip), ohm:");
        x += 300;
        for (const ZStep& step : kZSteps) {
            svg.Empty("rect", {"x", SvgNumber(x), "y", SvgNumber(y - 8), "width", "24", "height",
                               "6", "fill", step.fill});
            svg.Label(x + 30, y, step.words);
            x += 30 + 7.0 * static_cast<double>(std::string_view(step.words).size()) + 16;
        }
    }
    svg.Label(kTextX, y + 20,
              "rule: the rule of thumb's strip, drawn under the bands where its verdict differs "
              "from the model's.");
    svg.Close("g");
}
inline constexpr double kModelLegendHeight = 2 * 20;

void RowBackground(Svg& body, double y) {
    body.Empty("rect",
               {"class", "row", "x", SvgNumber(kLeft), "y", SvgNumber(y), "width",
                SvgNumber(kRight - kLeft), "height", SvgNumber(kRowHeight), "fill", "#f4f4f4"});
}

// One row a band: its name and range, its strip and RUN's verdict. True when a strip went
// per pixel.
// Whether the model's profiles are sampled along the runs (by the tuner's range) rather than
// exact but for rounding.
bool SampledProfiles(const Survey& survey) {
    return kModelBuilt && UsesModel(survey.input) && survey.input.antenna.tunerRange;
}

// How a band's strip is classed: by the band's clearance as its table row has it.
StripLookup BandLookup(const Survey& survey, std::size_t band) {
    return {[&survey, band](double run) { return BandClearanceAt(survey, band, run); },
            !SampledProfiles(survey), 1};
}

// The look-ups of the exact clearance one picture may make, in walks over one band's figures:
// a hundredth of the survey's work budget, which counts the profiles but not the drawing.
// Past it the strips still to draw go per pixel.
std::uint64_t MostLookups(const SurveyInput& input) {
    return input.workBudget / 100;
}

bool BandRows(Svg& body, const Survey& survey, const View& view, const Rows& rows,
              std::uint64_t& lookupsLeft) {
    const SurveyInput& input = survey.input;
    bool coarse = false;
    for (std::size_t i = 0; i < survey.bands.size(); ++i) {
        const BandFinding& band = survey.bands[i];
        const double y = rows.bandsTop + static_cast<double>(i) * rows.pitch;
        body.Open("g", {"class", "band", "data-band", BandLabel(band.band)});
        // A range of its own is named by its frequencies, which take more room.
        body.Label(kLeft - 10, y + 10, BandLabel(band.band),
                   {"class", "band-label", "text-anchor", "end", "font-size",
                    band.band.Named() ? "13" : "11", "font-weight", "bold"});
        body.Label(kLeft - 10, y + 21, RangeLabel(band.band),
                   {"class", "band-range", "text-anchor", "end", "font-size", "10"});
        RowBackground(body, y);
        const BandSweep& sweep = band.sweep;
        const StripLookup rule{[&sweep](double run) { return LeastDistance(sweep, run); }};
        if (input.suggest || input.draw) {
            // Each band's profile is made again here, one at a time: the survey keeps only
            // the least of them.
            coarse = ProfileStrip(body, BandProfile(survey, i), input.margin, BandLookup(survey, i),
                                  lookupsLeft, view, y) ||
                     coarse;
        }
        if (kModelBuilt && band.model) {
            TunerStrip(body, band.model->sweep, input.antenna, view, y + kRowHeight + 2, 6);
            if (band.Disagree()) {
                body.Label(kLeft - 10, y + kRowHeight + 15, "rule",
                           {"class", "rule-label", "text-anchor", "end", "font-size", "9"});
                coarse =
                    ProfileStrip(body, ProfileOf(sweep, input.rangeFrom, input.rangeTo),
                                 input.margin, rule, lookupsLeft, view, y + kRowHeight + 9, 6) ||
                    coarse;
            }
        }
        body.Label(kVerdictX, y + 15, VerdictLabel(band),
                   {"class", "run-verdict", "font-size", "12", "fill",
                    band.verdict == BandVerdict::Ok ? "#006b4f" : "#a33c00"});
        body.Close("g");
    }
    return coarse;
}

// RUN's verdict on all bands together.
std::string EveryBandVerdict(const Survey& survey) {
    std::size_t notOk = 0;
    for (const BandFinding& band : survey.bands) {
        notOk += band.verdict == BandVerdict::Ok ? 0 : 1;
    }
    return notOk == 0 ? "ok on every band"
                      : "not ok on " + std::to_string(notOk) + (notOk == 1 ? " band" : " bands");
}

// The least clearance of all bands at a run.
StripLookup EveryBandLookup(const Survey& survey) {
    const auto least = [&survey](double run) {
        double wavelengths = std::numeric_limits<double>::infinity();
        for (std::size_t b = 0; b < survey.bands.size() && wavelengths > 0.0; ++b) {
            wavelengths = std::min(wavelengths, BandClearanceAt(survey, b, run));
        }
        return wavelengths;
    };
    return {least, !SampledProfiles(survey), std::max<std::uint64_t>(1, survey.bands.size())};
}

// The row of every band together, and RUN's verdict on all of them. True when it went per
// pixel.
bool CombinedRow(Svg& body, const Survey& survey, const View& view, double y,
                 std::uint64_t& lookupsLeft) {
    body.Open("g", {"class", "every-band"});
    body.Label(
        kLeft - 10, y + 15, "every band",
        {"class", "band-label", "text-anchor", "end", "font-size", "13", "font-weight", "bold"});
    RowBackground(body, y);
    const bool coarse = ProfileStrip(body, survey.suggestions.combined, survey.input.margin,
                                     EveryBandLookup(survey), lookupsLeft, view, y);
    body.Label(kVerdictX, y + 15, EveryBandVerdict(survey),
               {"class", "run-verdict", "font-size", "12", "font-weight", "bold"});
    body.Close("g");
    return coarse;
}

// Too many intervals to draw one by one: whole pixels that hold a suggested run, in the
// drawing's units.
std::vector<Stretch> PixelsOf(const std::vector<RunInterval>& clear, const View& view) {
    std::vector<Stretch> pixels;
    for (const RunInterval& interval : clear) {
        const double a = std::floor(view.X(interval.from));
        const double b = std::max(std::ceil(view.X(interval.to)), a + 1);
        if (!pixels.empty() && pixels.back().to >= a) {
            pixels.back().to = std::max(pixels.back().to, b);
        } else {
            pixels.push_back({a, b, StripClass::Clear});
        }
    }
    return pixels;
}

void SuggestedPixels(Svg& body, const std::vector<RunInterval>& clear, const View& view, double y) {
    for (const Stretch& p : PixelsOf(clear, view)) {
        body.Empty("rect", {"class", "suggest", "x", SvgNumber(p.from), "y", SvgNumber(y), "width",
                            SvgNumber(p.to - p.from), "height", SvgNumber(kRowHeight), "fill",
                            kSuggestFill});
    }
}

std::string ManyIntervalsNote(std::size_t count) {
    return std::to_string(count) +
           " suggested intervals are too many to draw one by one: each pixel that holds one is "
           "filled.";
}

std::string CoarseNote(const View& view) {
    return "Some strips are finer than the drawing: there each pixel (" +
           view.Length(view.FeetPerPixel()) + ") shows the worst of the runs it spans.";
}

// The suggested intervals at their true ends, with their labels; where none reaches the
// margin, a mark at the best run.
void SuggestedRow(Svg& body, const Survey& survey, const View& view, const Rows& rows,
                  const std::vector<Label>& labels, std::vector<std::string>& notes) {
    const Suggestions& s = survey.suggestions;
    body.Open("g", {"class", "suggested"});
    body.Label(kLeft - 10, rows.suggestY + 15, "suggested",
               {"class", "band-label", "text-anchor", "end", "font-size", "13"});
    if (s.clear.size() > kMostIntervalsDrawn) {
        SuggestedPixels(body, s.clear, view, rows.suggestY);
        notes.push_back(ManyIntervalsNote(s.clear.size()));
    } else {
        for (const RunInterval& interval : s.clear) {
            const double x0 = view.X(interval.from);
            const double x1 = view.X(interval.to);
            const double width = std::max(x1 - x0, 1.5);
            body.Empty("rect", {"class", "suggest", "x", SvgNumber(std::min(x0, x1 - width / 2)),
                                "y", SvgNumber(rows.suggestY), "width", SvgNumber(width), "height",
                                SvgNumber(kRowHeight), "fill", kSuggestFill, "data-from-ft",
                                Shortest(interval.from), "data-to-ft", Shortest(interval.to)});
        }
        for (const Label& label : labels) {
            body.Label(label.x, rows.labelY + label.row * kLabelPitch,
                       view.Ends(survey, s.clear[label.interval]),
                       {"class", "suggest-label", "font-size", "11"});
        }
    }
    if (s.clear.empty() && !s.best.empty()) {
        // Where the best run is, on the combined strip.
        const double x = view.X(s.best.front().run);
        body.Empty("path", {"class", "best-run", "d",
                            "M" + SvgNumber(x) + " " + SvgNumber(rows.combinedY + kRowHeight) +
                                " l-5 8 h10 z",
                            "fill", "black"});
    }
    body.Close("g");
}

// RUN as a dashed line across the strips, when it lies in the drawn range, and the head of
// its verdicts.
void RunMarker(Svg& body, const SurveyInput& input, const View& view, const Rows& rows) {
    if (input.runFeet >= view.from && input.runFeet <= view.to) {
        const double x = view.X(input.runFeet);
        body.Open("g", {"class", "run-marker"});
        body.Empty("line", {"class", "run", "x1", SvgNumber(x), "y1", SvgNumber(rows.bandsTop - 12),
                            "x2", SvgNumber(x), "y2", SvgNumber(rows.combinedY + kRowHeight + 4),
                            "stroke", "black", "stroke-width", "1.5", "stroke-dasharray", "6 3"});
        body.Label(x, rows.bandsTop - 16, "RUN " + view.Length(input.runFeet),
                   {"class", "run-label", "text-anchor", "middle", "font-size", "12"});
        body.Close("g");
    }
    body.Label(kVerdictX, rows.bandsTop - 16, "RUN on each band",
               {"class", "run-verdict-head", "font-size", "12", "font-weight", "bold"});
}

View ViewOf(const SurveyInput& input, const Units& units) {
    View view{units, input.rangeFrom, input.rangeTo};
    if (!(view.to - view.from >= 1e-3)) { // a single run still gets an axis around it
        view = {units, view.from - 0.5, view.from + 0.5};
    }
    return view;
}

std::vector<Label> LabelsOf(const Survey& survey, const View& view) {
    return survey.suggestions.clear.size() > kMostIntervalsDrawn ? std::vector<Label>()
                                                                 : PlaceLabels(survey, view);
}

} // namespace

std::string SurveySvg(const Survey& survey, const Units& units) {
    const SurveyInput& input = survey.input;
    const View view = ViewOf(input, units);
    const Rows rows = RowsFor(survey);
    const std::vector<Label> labels = LabelsOf(survey, view);
    std::vector<std::string> notes = Notes(survey, view, labels.size());

    Svg body;
    std::uint64_t lookupsLeft = MostLookups(input);
    bool coarse = BandRows(body, survey, view, rows, lookupsLeft);
    coarse = CombinedRow(body, survey, view, rows.combinedY, lookupsLeft) || coarse;
    SuggestedRow(body, survey, view, rows, labels, notes);
    if (coarse) {
        notes.push_back(CoarseNote(view));
    }
    RunMarker(body, input, view, rows);

    const double notesY = rows.axisY + 62;
    const double legendY = notesY + static_cast<double>(notes.size()) * 18 + 14;
    const bool nec = UsesModel(input);
    const double height = legendY + kLegendHeight + 6 + (nec ? kModelLegendHeight : 0.0);
    Svg svg;
    svg.Open("svg",
             {"xmlns", "http://www.w3.org/2000/svg", "width", SvgNumber(kWidth), "height",
              SvgNumber(height), "viewBox", "0 0 " + SvgNumber(kWidth) + " " + SvgNumber(height),
              "font-family", "DejaVu Sans, Helvetica, Arial, sans-serif"});
    Heading(svg, input, view, height);
    svg.Raw(body.Take());
    Axis(svg, view, rows.axisY);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        svg.Label(kTextX, notesY + static_cast<double>(i) * 18, notes[i],
                  {"class", "note", "font-size", "12"});
    }
    Legend(svg, input.margin, legendY);
    if (nec) {
        ModelLegend(svg, input.antenna, legendY + kLegendHeight);
    }
    svg.Close("svg");
    return svg.Take();
}

Picture SurveyPicture(const Survey& survey, const Units& units) {
    const SurveyInput& input = survey.input;
    const Suggestions& s = survey.suggestions;
    const View view = ViewOf(input, units);
    const auto along = [&view](double feet) { return (feet - view.from) / (view.to - view.from); };
    // The drawing's own units, SurveySvg's, to a fraction of the strip.
    const auto fromX = [](double x) { return (x - kLeft) / (kRight - kLeft); };
    const std::vector<Label> labels = LabelsOf(survey, view);

    Picture picture;
    picture.title = Title(input, view);
    picture.notes = Notes(survey, view, labels.size());
    bool coarse = false;
    std::uint64_t lookupsLeft = MostLookups(input);
    const auto strip = [&](PictureRow& row, const Profile& profile, const StripLookup& lookup) {
        for (const Stretch& st :
             DrawnStretches(profile, input.margin, lookup, view, coarse, lookupsLeft)) {
            // As SurveySvg draws them: a maximum met at a single run still shows; nothing
            // else that is empty.
            if (st.to > st.from || st.kind == StripClass::AtMaximum) {
                row.parts.push_back({StyleOf(st.kind).name, along(st.from), along(st.to)});
            }
        }
    };
    for (std::size_t i = 0; i < survey.bands.size(); ++i) {
        const BandFinding& band = survey.bands[i];
        PictureRow row{"band",
                       BandLabel(band.band),
                       RangeLabel(band.band),
                       VerdictLabel(band),
                       band.verdict == BandVerdict::Ok ? "#006b4f" : "#a33c00",
                       {},
                       {}};
        if (input.suggest || input.draw) {
            // As SurveySvg draws a band's strip: its profile and clearance from the survey's
            // model.
            strip(row, BandProfile(survey, i), BandLookup(survey, i));
        }
        picture.rows.push_back(std::move(row));
    }
    PictureRow every{"every-band", "every band", "", EveryBandVerdict(survey), "", {}, {}};
    strip(every, s.combined, EveryBandLookup(survey));
    picture.rows.push_back(std::move(every));

    PictureRow suggested{"suggested", "suggested", "", "", "", {}, {}};
    if (s.clear.size() > kMostIntervalsDrawn) {
        for (const Stretch& p : PixelsOf(s.clear, view)) {
            suggested.parts.push_back({"suggest", fromX(p.from), fromX(p.to)});
        }
        picture.notes.push_back(ManyIntervalsNote(s.clear.size()));
    } else {
        for (const RunInterval& interval : s.clear) {
            suggested.parts.push_back({"suggest", along(interval.from), along(interval.to)});
        }
        for (const Label& label : labels) {
            suggested.notes.push_back({view.Ends(survey, s.clear[label.interval]), fromX(label.x)});
        }
    }
    picture.rows.push_back(std::move(suggested));
    if (coarse) {
        picture.notes.push_back(CoarseNote(view));
    }

    if (input.runFeet >= view.from && input.runFeet <= view.to) {
        picture.hasRun = true;
        picture.runAt = along(input.runFeet);
        picture.runLabel = "RUN " + view.Length(input.runFeet);
    }
    for (const Tick& tick : Ticks(view)) {
        picture.ticks.push_back({tick.text, tick.at});
    }
    picture.axis = AxisTitle(view);
    for (const StripClass kind : {StripClass::Clear, StripClass::Near, StripClass::AtMaximum}) {
        const StripStyle style = StyleOf(kind);
        picture.styles.push_back({style.name, style.fill, style.opacity});
    }
    picture.styles.push_back({"suggest", kSuggestFill, "1"});
    for (const LegendItem& item : LegendItems(input.margin)) {
        picture.legend.push_back({item.fill, item.opacity, item.text, item.line});
    }
    return picture;
}

} // namespace pelk::bandmap
