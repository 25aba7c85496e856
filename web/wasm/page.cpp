// SPDX-License-Identifier: GPL-3.0-or-later
// The page's two requests: the calculator and the band map. The figures, the checks of the
// inputs and their messages come from calc/, bandmap/ and pelk-cli's own code; this file
// only reads the request's fields and puts the answer together.

#include "web/wasm/page.h"

#include "bandmap/bandmap.h"
#include "bandmap/bandplan.h"
#include "bandmap/lines.h"
#include "bandmap/parse.h"
#include "bandmap/picture.h"
#include "bandmap/survey.h"
#include "calc/calc.h"
#include "calc/explain.h"
#include "calc/extended.h"
#include "cli/bandmap_tables.h"
#include "cli/inputs.h"
#include "cli/messages.h"
#include "cli/writers.h"

#include <array>
#include <cmath>
#include <vector>

namespace pelk::web {
namespace {

using calc::SoftExtended;

std::vector<std::string_view> Fields(std::string_view request, std::size_t count) {
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < count) {
        const std::size_t tab = request.find('\t');
        if (tab == std::string_view::npos) {
            break;
        }
        fields.push_back(request.substr(0, tab));
        request.remove_prefix(tab + 1);
    }
    fields.push_back(request);
    fields.resize(count);
    return fields;
}

// "name":"text", after a comma unless it opens its object.
void Field(std::string& out, std::string_view name, std::string_view text) {
    if (!out.empty() && out.back() != '{') {
        out += ',';
    }
    cli::AppendJsonKey(out, name);
    cli::AppendJsonString(out, text);
}

void List(std::string& out, std::string_view name, const std::vector<std::string>& items) {
    out += ',';
    cli::AppendJsonKey(out, name);
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += i == 0 ? "" : ",";
        cli::AppendJsonString(out, items[i]);
    }
    out += ']';
}

std::string Refusal(std::string_view verdict, std::string_view message) {
    std::string out = "{";
    Field(out, "verdict", verdict);
    Field(out, "message", message);
    out += '}';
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

} // namespace

std::string Calculate(std::string_view request) {
    const std::vector<std::string_view> field = Fields(request, 5);
    const bandmap::Units units{field[2] == "m"};
    calc::LineType lineType = field[3] == "twinlead" ? calc::kTwinlead : calc::kLadderLine;
    const bool ownLine = field[3] == "vf";
    float lineConstant =
        lineType == calc::kLadderLine ? calc::kLadderLineConstant : calc::kTwinleadConstant;
    if (ownLine) {
        // The band map's reading of a velocity factor and its line constant, held as the
        // 32-bit value the calculation holds its own two in.
        double factor = 0.0;
        std::string reason;
        if (!bandmap::ParseVelocityFactor(field[4], factor, reason)) {
            return Refusal("bad_vf", "Velocity factor: " + reason);
        }
        lineConstant = static_cast<float>(factor * bandmap::kFreeSpaceConstant);
    }

    // The length in feet as the calculation takes it, converted from metres as the band map
    // converts it; then the calculation from the typed texts, as pelk-cli runs it.
    float typedLength = 0.0f;
    const bool lengthAccepted = calc::ParseLength(field[1], typedLength);
    const float feet = units.metres ? bandmap::FeetFromMetres(typedLength) : typedLength;
    const std::string feetText = lengthAccepted ? cli::ShortestText(feet) : std::string(field[1]);
    cli::Typed typed = cli::ComputeTyped(field[0], feetText, lineType);
    if (!typed.scanned) {
        return Refusal("bad_frequency", "The frequency is not a number. Type it in MHz, as 7.15.");
    }
    switch (typed.verdict) {
    case cli::Verdict::Ok:
        break;
    case cli::Verdict::BadLength:
        return Refusal("bad_length",
                       units.metres ? "The length is not a number. Type it in metres, as 41.15."
                                    : "The length is not a number. Type it in feet, as 135.");
    case cli::Verdict::NoFrequency:
        return Refusal("no_frequency", cli::kPleaseEnterFrequency);
    case cli::Verdict::OutOfRange:
        return Refusal("out_of_range", cli::kOutOfRange);
    }

    calc::Working working = typed.working;
    if (ownLine) {
        // A line of one's own: the loop fraction does not depend on the line; the first
        // position is step 8 of the calculation with this line's constant, and the others
        // follow by the calculation's own rule.
        const SoftExtended f = SoftExtended::FromFloat(typed.frequency);
        const float first = (SoftExtended::FromFloat(lineConstant) / f *
                             SoftExtended::FromFloat(working.loopFraction))
                                .ToFloat();
        working.lineConstant = lineConstant;
        working.imax[0] = first;
        for (std::size_t i = 0; i < working.imax.size(); ++i) {
            working.imax[i] = calc::ImaxAt(typed.frequency, working, static_cast<std::int64_t>(i));
        }
    }
    std::array<float, 7> vmax{};
    for (std::size_t i = 0; i < vmax.size(); ++i) {
        vmax[i] = calc::VmaxAt(typed.frequency, working, static_cast<std::int64_t>(i));
    }
    for (const float position : working.imax) {
        if (!std::isfinite(position)) {
            return Refusal("out_of_range", cli::kOutOfRange);
        }
    }
    for (const float position : vmax) {
        if (!std::isfinite(position)) {
            return Refusal("out_of_range", cli::kOutOfRange);
        }
    }

    std::string out = "{";
    Field(out, "verdict", "ok");
    Field(out, "frequency", cli::ShortestText(typed.frequency));
    Field(out, "dropped", cli::DroppedNote(field[0], typed));
    Field(out, "length", cli::ShortestText(typedLength));
    Field(out, "feet", cli::ShortestText(feet));
    Field(out, "unit", units.Symbol());
    Field(out, "constant", cli::ShortestText(lineConstant));
    const double wavelength =
        static_cast<double>(lineConstant) / static_cast<double>(typed.frequency);
    Field(out, "wavelength", bandmap::Fixed(units.Show(wavelength), units.Decimals()));
    Field(out, "line", calc::FormatImaxLine(working.imax));
    std::vector<std::string> shown;
    for (const float position : working.imax) {
        shown.push_back(Shown(position, units));
    }
    List(out, "imax", shown);
    shown.clear();
    for (const float position : vmax) {
        shown.push_back(Shown(position, units));
    }
    List(out, "vmax", shown);
    out += '}';
    return out;
}

std::string BandMap(std::string_view request) {
    const std::vector<std::string_view> field = Fields(request, 11);
    const bandmap::Units units{field[2] == "m"};
    // The band map's input as pelk-cli --feedline puts it together from its options
    // (cli/mode_bandmap.cpp), from the page's fields; each check and its words are
    // bandmap/'s own.
    bandmap::SurveyInput input;
    input.suggest = true;
    input.draw = true;
    std::string reason;
    double dipole = 0.0;
    if (!bandmap::ParseRunLength(field[0], units, true, input.runFeet, reason)) {
        return Refusal("bad_run", "Run of line: " + reason);
    }
    if (!bandmap::ParseRunLength(field[1], units, false, dipole, reason)) {
        return Refusal("bad_length", "Dipole length: " + reason);
    }
    input.dipoleFeet = static_cast<float>(dipole);
    if (field[3] == "vf") {
        double factor = 0.0;
        if (!bandmap::ParseVelocityFactor(field[4], factor, reason)) {
            return Refusal("bad_vf", "Velocity factor: " + reason);
        }
        input.line.nominal = factor * bandmap::kFreeSpaceConstant;
        input.lineName = "custom";
        input.lineLabel = "line of velocity factor " + bandmap::Shortest(factor);
    } else {
        const bandmap::LinePreset& preset =
            bandmap::PresetOf(field[3] == "twinlead" ? calc::kTwinlead : calc::kLadderLine);
        input.line.nominal = preset.constant;
        input.lineName = std::string(preset.name);
        input.lineLabel = std::string(preset.description);
    }
    if (!field[5].empty() && !bandmap::ParseTolerance(field[5], input.line.tolerance, reason)) {
        return Refusal("bad_tolerance", "Tolerance: " + reason);
    }
    if (!bandmap::ParseMargin(field[6], input.margin, reason)) {
        return Refusal("bad_margin", "Margin: " + reason);
    }
    if (!bandmap::ParseRegion(field[7], input.region)) {
        return Refusal("bad_region", "The region is 1, 2 or 3.");
    }
    if (field[8].empty()) {
        return Refusal("bad_bands", "Choose at least one band.");
    }
    if (!bandmap::ParseBands(field[8], input.region, input.bands, reason)) {
        return Refusal("bad_bands", "Bands: " + reason);
    }
    const std::string range = std::string(field[9]) + ":" + std::string(field[10]);
    if (!bandmap::ParseRange(range, units, input.rangeFrom, input.rangeTo, reason)) {
        return Refusal("bad_range", "Runs searched: " + reason);
    }
    bandmap::Survey survey;
    switch (bandmap::MakeSurvey(input, survey)) {
    case bandmap::SurveyOutcome::Ok:
        break;
    case bandmap::SurveyOutcome::OutOfRange:
        return Refusal("out_of_range", cli::kOutOfRange);
    case bandmap::SurveyOutcome::TooMuchWork:
        return Refusal("bad_range", "Runs searched: more work than the band map takes (" +
                                        std::to_string(bandmap::SuggestionWalk(input)) +
                                        " maxima passed, at most " +
                                        std::to_string(bandmap::kWorkBudget) +
                                        "); narrow the range or choose fewer bands.");
    }
    // pelk-cli --feedline ... --suggest --format json, word for word, and its picture.
    std::string out = "{";
    Field(out, "verdict", "ok");
    out += ',';
    cli::AppendJsonKey(out, "report");
    out += cli::WriteBandMap(survey, units, cli::OutputFormat::Json);
    Field(out, "svg", bandmap::SurveySvg(survey, units.metres));
    out += '}';
    return out;
}

std::string Bands(std::string_view region) {
    bandmap::Region chosen = bandmap::kDefaultRegion;
    if (!bandmap::ParseRegion(region, chosen)) {
        return Refusal("bad_region", "The region is 1, 2 or 3.");
    }
    std::string out = "{";
    Field(out, "verdict", "ok");
    out += ",\"bands\":[";
    for (const bandmap::Allocation& band : bandmap::Allocations(chosen)) {
        out += out.back() == '[' ? "{" : ",{";
        Field(out, "name", band.name);
        Field(out, "from_mhz", cli::ShortestText(band.range.fromMhz));
        Field(out, "to_mhz", cli::ShortestText(band.range.toMhz));
        Field(out, "on_request", band.onRequest ? "yes" : "no");
        out += '}';
    }
    out += "]}";
    return out;
}

} // namespace pelk::web
