// SPDX-License-Identifier: GPL-3.0-or-later
// The page's two requests: the calculator and the band map. The figures, the checks of the
// inputs and their messages come from calc/, bandmap/ and report/, the code pelk-cli runs;
// this file only reads the request's fields and puts the answer together.

#include "web/wasm/page.h"

#include "web/wasm/request.h"

#include "bandmap/bandmap.h"
#include "bandmap/bandplan.h"
#include "bandmap/input.h"
#include "bandmap/lines.h"
#include "bandmap/picture.h"
#include "bandmap/survey.h"
#include "calc/calc.h"
#include "report/bandmap_tables.h"
#include "report/messages.h"
#include "report/typed.h"
#include "report/writers.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace pelk::web {
namespace {

// Members separated by a bare comma: the answer is read by a program, not by people.
constexpr report::JsonObject::Layout kAnswer{"{", ",", "}"};

void List(report::JsonObject& object, std::string_view name,
          const std::vector<std::string>& items) {
    report::AppendJsonStrings(object.Member(name),
                              std::vector<std::string_view>(items.begin(), items.end()), ",");
}

// A place along the picture's strips, from 0 to 1, to a hundred-thousandth: finer than
// any drawing shows. A place is drawn, never read as a figure, so it is rounded in the
// binary arithmetic rather than in the exact decimal digits of the printed figures: the
// picture's thousand places were a quarter of the band map's time in the module.
void Place(std::string& out, double fraction) {
    if (!(std::fabs(fraction) < 1e9)) { // not a place along the strips: as any figure
        out += bandmap::Fixed(fraction, 5);
        return;
    }
    const long long steps = std::llround(fraction * 100000.0);
    if (steps < 0) {
        out += '-';
    }
    const unsigned long long size = static_cast<unsigned long long>(steps < 0 ? -steps : steps);
    out += std::to_string(size / 100000);
    std::array<char, 6> digits{'.', '0', '0', '0', '0', '0'};
    unsigned long long rest = size % 100000;
    for (std::size_t i = digits.size() - 1; i > 0; --i, rest /= 10) {
        digits[i] = static_cast<char>('0' + rest % 10);
    }
    out.append(digits.data(), digits.size());
}

// [["TEXT", PLACE], ...]
void Notes(std::string& out, const std::vector<bandmap::PictureNote>& notes) {
    out += '[';
    for (std::size_t k = 0; k < notes.size(); ++k) {
        out += k == 0 ? "[" : ",[";
        report::AppendJsonString(out, notes[k].text);
        out += ',';
        Place(out, notes[k].at);
        out += ']';
    }
    out += ']';
}

// The picture as bandmap::SurveyPicture gives it, for the page to draw at its width:
//   {"title", "rows":[{"kind","label","range","verdict","verdict_fill",
//    "parts":[["near",FROM,TO],...],"notes":[["TEXT",AT],...]},...],
//    "run":{"at","label"} or null, "ticks":[["TEXT",AT],...], "axis",
//    "styles":{"near":["FILL","OPACITY"],...}, "legend":[{"fill","opacity","text","line"}],
//    "notes":["...",...]}
void PictureJson(std::string& out, const bandmap::Picture& picture) {
    report::JsonObject object(out, kAnswer);
    object.String("title", picture.title);
    std::string& rows = object.Member("rows");
    rows += '[';
    for (std::size_t i = 0; i < picture.rows.size(); ++i) {
        const bandmap::PictureRow& row = picture.rows[i];
        rows += i == 0 ? "" : ",";
        report::JsonObject item(rows, kAnswer);
        item.String("kind", row.kind);
        item.String("label", row.label);
        item.String("range", row.range);
        item.String("verdict", row.verdict);
        item.String("verdict_fill", row.verdictFill);
        std::string& parts = item.Member("parts");
        parts += '[';
        for (std::size_t k = 0; k < row.parts.size(); ++k) {
            parts += k == 0 ? "[" : ",[";
            report::AppendJsonString(parts, row.parts[k].kind);
            parts += ',';
            Place(parts, row.parts[k].from);
            parts += ',';
            Place(parts, row.parts[k].to);
            parts += ']';
        }
        parts += ']';
        Notes(item.Member("notes"), row.notes);
        item.Close();
    }
    rows += ']';
    if (picture.hasRun) {
        report::JsonObject run(object.Member("run"), kAnswer);
        Place(run.Member("at"), picture.runAt);
        run.String("label", picture.runLabel);
        run.Close();
    } else {
        object.Null("run");
    }
    Notes(object.Member("ticks"), picture.ticks);
    object.String("axis", picture.axis);
    {
        report::JsonObject styles(object.Member("styles"), kAnswer);
        for (const bandmap::PictureStyle& style : picture.styles) {
            std::string& pair = styles.Member(style.kind);
            pair += '[';
            report::AppendJsonString(pair, style.fill);
            pair += ',';
            report::AppendJsonString(pair, style.opacity);
            pair += ']';
        }
        styles.Close();
    }
    std::string& legend = object.Member("legend");
    legend += '[';
    for (std::size_t k = 0; k < picture.legend.size(); ++k) {
        const bandmap::PictureLegendItem& entry = picture.legend[k];
        legend += k == 0 ? "" : ",";
        report::JsonObject item(legend, kAnswer);
        item.String("fill", entry.fill);
        item.String("opacity", entry.opacity);
        item.String("text", entry.text);
        item.Bool("line", entry.line);
        item.Close();
    }
    legend += ']';
    List(object, "notes", picture.notes);
    object.Close();
}

std::string Refusal(std::string_view verdict, std::string_view message) {
    std::string out;
    report::JsonObject(out, kAnswer).String("verdict", verdict).String("message", message).Close();
    return out;
}

std::string Shown(float feet, const bandmap::Units& units) {
    if (units.metres) {
        return bandmap::Fixed(units.Show(feet), units.Decimals());
    }
    std::string field;
    calc::AppendField(field, feet); // the result line's own form
    return field;
}

// The verdict and the words before the reason of a refused text of the band map's input.
struct Refused {
    std::string_view verdict;
    std::string_view label;
};
Refused RefusedField(bandmap::InputField field) {
    switch (field) {
    case bandmap::InputField::Run:
        return {"bad_run", "Run of line"};
    case bandmap::InputField::Length:
        return {"bad_length", "Dipole length"};
    case bandmap::InputField::Region:
        return {"bad_region", "Region"};
    case bandmap::InputField::Bands:
        return {"bad_bands", "Bands"};
    case bandmap::InputField::VelocityFactor:
        return {"bad_vf", "Velocity factor"};
    case bandmap::InputField::LineConstant:
        return {"bad_line_constant", "Line constant"};
    case bandmap::InputField::Tolerance:
        return {"bad_tolerance", "Tolerance"};
    case bandmap::InputField::Margin:
        return {"bad_margin", "Margin"};
    case bandmap::InputField::Range:
        return {"bad_range", "Runs searched"};
    }
    return {"bad_input", "Input"};
}

} // namespace

std::string Calculate(std::string_view json) {
    Request request;
    std::string error;
    if (!request.Read(json, error)) {
        return Refusal("bad_request", error);
    }
    const std::string_view frequencyText = request.Text("frequency");
    const std::string_view lengthText = request.Text("length");
    const std::string_view line = request.Text("line");
    const bandmap::Units units{request.Text("unit") == "m"};
    const calc::LineType lineType = line == "twinlead" ? calc::kTwinlead : calc::kLadderLine;
    const bool ownLine = line == "vf";
    float lineConstant =
        lineType == calc::kLadderLine ? calc::kLadderLineConstant : calc::kTwinleadConstant;
    if (ownLine) {
        // The band map's reading of a velocity factor and its line constant, held as the
        // 32-bit value the calculation holds its own two in.
        double factor = 0.0;
        std::string reason;
        if (!bandmap::ParseVelocityFactor(request.Text("vf"), factor, reason)) {
            return Refusal("bad_vf", "Velocity factor: " + reason);
        }
        lineConstant = static_cast<float>(bandmap::LineConstantOf(factor));
    }

    // The length in feet as the calculation takes it, converted from metres as the band map
    // converts it; then the calculation from the typed texts, as pelk-cli runs it.
    float typedLength = 0.0f;
    const bool lengthAccepted = calc::ParseLength(lengthText, typedLength);
    const float feet = units.metres ? bandmap::FeetFromMetres(typedLength) : typedLength;
    const std::string feetText =
        lengthAccepted ? report::ShortestText(feet) : std::string(lengthText);
    const report::Typed typed =
        ownLine ? report::ComputeTypedOnLine(frequencyText, feetText, lineConstant)
                : report::ComputeTyped(frequencyText, feetText, lineType);
    if (!typed.scanned) {
        return Refusal("bad_frequency", "The frequency is not a number. Type it in MHz, as 7.15.");
    }
    switch (typed.verdict) {
    case report::Verdict::Ok:
        break;
    case report::Verdict::BadLength:
        return Refusal("bad_length",
                       units.metres ? "The length is not a number. Type it in metres, as 41.15."
                                    : "The length is not a number. Type it in feet, as 135.");
    case report::Verdict::NoFrequency:
        return Refusal("no_frequency", report::kPleaseEnterFrequency);
    case report::Verdict::OutOfRange:
        return Refusal("out_of_range", report::kOutOfRange);
    }

    const calc::Working& working = typed.working;
    std::array<float, 7> vmax{};
    for (std::size_t i = 0; i < vmax.size(); ++i) {
        vmax[i] = calc::VmaxAt(typed.frequency, working, static_cast<std::int64_t>(i));
        if (!std::isfinite(vmax[i])) {
            return Refusal("out_of_range", report::kOutOfRange);
        }
    }

    std::string out;
    report::JsonObject answer(out, kAnswer);
    answer.String("verdict", "ok");
    answer.String("frequency", report::ShortestText(typed.frequency));
    answer.String("dropped", report::DroppedNote(frequencyText, typed));
    answer.String("length", report::ShortestText(typedLength));
    answer.String("feet", report::ShortestText(feet));
    answer.String("unit", units.Symbol());
    answer.String("constant", report::ShortestText(working.lineConstant));
    const double wavelength =
        static_cast<double>(working.lineConstant) / static_cast<double>(typed.frequency);
    answer.String("wavelength", bandmap::Fixed(units.Show(wavelength), units.Decimals()));
    answer.String("line", calc::FormatImaxLine(working.imax));
    std::vector<std::string> shown;
    for (const float position : working.imax) {
        shown.push_back(Shown(position, units));
    }
    List(answer, "imax", shown);
    shown.clear();
    for (const float position : vmax) {
        shown.push_back(Shown(position, units));
    }
    List(answer, "vmax", shown);
    answer.Close();
    return out;
}

std::string BandMap(std::string_view json) {
    Request request;
    std::string error;
    if (!request.Read(json, error)) {
        return Refusal("bad_request", error);
    }
    // The band map's input as pelk-cli --feedline reads it, from the page's fields; a
    // tolerance of null is none given. A band list with no band chosen is the page's own
    // refusal, since pelk-cli without --bands maps its default bands.
    const std::string_view line = request.Text("line");
    bandmap::InputTexts texts;
    texts.run = request.Text("run");
    texts.length = request.Text("length");
    texts.units = bandmap::Units{request.Text("unit") == "m"};
    texts.line = &bandmap::PresetOf(line == "twinlead" ? calc::kTwinlead : calc::kLadderLine);
    if (line == "vf") {
        texts.velocityFactor = request.Text("vf");
    }
    texts.tolerance = request.Get("tolerance");
    texts.margin = request.Text("margin");
    texts.region = request.Text("region");
    const std::string_view bands = request.Text("bands");
    if (!bands.empty()) {
        texts.bands = bands;
    }
    const std::string range =
        std::string(request.Text("from")) + ":" + std::string(request.Text("to"));
    texts.range = range;

    bandmap::SurveyInput input;
    bandmap::InputRefusal refusal;
    if (!bandmap::ReadInput(texts, input, refusal)) {
        if (refusal.field == bandmap::InputField::Region) {
            return Refusal("bad_region", "The region is 1, 2 or 3.");
        }
        const Refused refused = RefusedField(refusal.field);
        return Refusal(refused.verdict, std::string(refused.label) + ": " + refusal.reason);
    }
    if (bands.empty()) {
        return Refusal("bad_bands", "Choose at least one band.");
    }
    input.suggest = true;
    input.draw = true;
    bandmap::Survey survey;
    switch (bandmap::MakeSurvey(input, survey)) {
    case bandmap::SurveyOutcome::Ok:
        break;
    case bandmap::SurveyOutcome::OutOfRange:
        return Refusal("out_of_range", report::kOutOfRange);
    case bandmap::SurveyOutcome::TooMuchWork:
        return Refusal("bad_range", "Runs searched: more work than the band map takes (" +
                                        std::to_string(bandmap::SuggestionWalk(input)) +
                                        " maxima passed, at most " +
                                        std::to_string(bandmap::kWorkBudget) +
                                        "); narrow the range or choose fewer bands.");
    }
    // pelk-cli --feedline ... --suggest --format json, word for word, and its picture as data.
    std::string out;
    report::JsonObject answer(out, kAnswer);
    answer.String("verdict", "ok");
    answer.Raw("report", report::WriteBandMap(survey, texts.units, report::OutputFormat::Json));
    answer.Raw("shown", report::WriteBandMapShown(survey, texts.units));
    PictureJson(answer.Member("picture"), bandmap::SurveyPicture(survey, texts.units));
    answer.Close();
    return out;
}

std::string Bands(std::string_view json) {
    Request request;
    std::string error;
    if (!request.Read(json, error)) {
        return Refusal("bad_request", error);
    }
    bandmap::Region chosen = bandmap::kDefaultRegion;
    if (!bandmap::ParseRegion(request.Text("region"), chosen)) {
        return Refusal("bad_region", "The region is 1, 2 or 3.");
    }
    std::string out;
    report::JsonObject answer(out, kAnswer);
    answer.String("verdict", "ok");
    std::string& list = answer.Member("bands");
    list += '[';
    for (const bandmap::Allocation& band : bandmap::Allocations(chosen)) {
        list += list.back() == '[' ? "" : ",";
        report::JsonObject(list, kAnswer)
            .String("name", band.name)
            .Number("from_mhz", band.range.fromMhz)
            .Number("to_mhz", band.range.toMhz)
            .Bool("on_request", band.onRequest)
            .Close();
    }
    list += ']';
    answer.Close();
    return out;
}

} // namespace pelk::web
