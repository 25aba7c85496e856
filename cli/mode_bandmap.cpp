// SPDX-License-Identifier: GPL-3.0-or-later
// --feedline RUN LENGTH: the band map, its suggestions and its picture.

#include "bandmap/bandmap.h"
#include "bandmap/input.h"
#include "bandmap/lines.h"
#include "bandmap/picture.h"
#include "bandmap/survey.h"
#include "calc/quote.h"
#include "cli/antenna_model.h"
#include "cli/modes.h"
#include "cli/outfile.h"
#include "report/bandmap_tables.h"
#include "report/messages.h"
#include "report/output.h"

#include <optional>
#include <string>
#include <vector>

namespace pelk::cli {
namespace {

// The option a text of the band map's input came from.
std::string_view OptionOf(bandmap::InputField field) {
    switch (field) {
    case bandmap::InputField::Run:
        return "RUN";
    case bandmap::InputField::Length:
        return "LENGTH";
    case bandmap::InputField::Region:
        return "--region";
    case bandmap::InputField::Bands:
        return "--bands";
    case bandmap::InputField::VelocityFactor:
        return "--vf";
    case bandmap::InputField::LineConstant:
        return "--line-constant";
    case bandmap::InputField::Tolerance:
        return "--vf-tolerance";
    case bandmap::InputField::Margin:
        return "--margin";
    case bandmap::InputField::Range:
        return "--range";
    }
    return "";
}

std::optional<std::string_view> IfGiven(const CLI::Option* option, const std::string& text) {
    if (Given(option)) {
        return text;
    }
    return std::nullopt;
}

} // namespace

int RunBandMap(const Options& options, const Chosen& chosen) {
    const bandmap::Units units{options.metres};
    const auto refuse = [](std::string_view what, std::string_view text, std::string_view reason) {
        return report::Refuse(std::string(what) + " " + calc::Quote(text), reason);
    };
    bandmap::InputTexts texts;
    texts.run = options.feedline.first;
    texts.length = options.feedline.second;
    texts.units = units;
    texts.line = chosen.linePreset != nullptr ? chosen.linePreset : &bandmap::PresetOf(chosen.line);
    texts.region = IfGiven(options.regionOption, options.region);
    texts.bands = IfGiven(options.bandsOption, options.bands);
    texts.velocityFactor = IfGiven(options.velocityFactorOption, options.velocityFactor);
    texts.lineConstant = IfGiven(options.lineConstantOption, options.lineConstant);
    texts.tolerance = IfGiven(options.toleranceOption, options.tolerance);
    texts.margin = IfGiven(options.marginOption, options.margin);
    texts.range = IfGiven(options.rangeOption, options.range);
    bandmap::SurveyInput input;
    bandmap::InputRefusal refusal;
    if (!bandmap::ReadInput(texts, input, refusal)) {
        // RUN and LENGTH are refused as inputs; an option's value as a usage error.
        const std::string_view what = OptionOf(refusal.field);
        if (refusal.field == bandmap::InputField::Run ||
            refusal.field == bandmap::InputField::Length) {
            return refuse(what, refusal.text, refusal.reason);
        }
        return report::BadValue(what, refusal.text, refusal.reason);
    }
    if (chosen.nec) {
        AntennaChoice choice;
        int exitCode = report::kExitOk;
        if (!ReadAntenna(options, input.dipoleFeet, texts.line->z0, choice, exitCode)) {
            return exitCode;
        }
        input.model = bandmap::Model::Nec;
        input.antenna.dipole = choice.dipole;
        input.antenna.feedLine = choice.feedLine;
        input.antenna.tunerRange = choice.tunerRange;
        input.antenna.tunerLow = choice.tunerLow;
        input.antenna.tunerHigh = choice.tunerHigh;
        std::vector<bandmap::FrequencyRange> ranges;
        for (const bandmap::MapBand& band : input.bands) {
            ranges.push_back(band.range);
        }
        if (!ModelCurves(choice.dipole, ranges, input.antenna.curves, exitCode)) {
            return exitCode;
        }
    }
    input.suggest = options.suggest;
    input.draw = Given(options.svgOption);
    if (input.draw && options.svg.empty()) {
        return report::BadValue("--svg", options.svg, "no file name");
    }

    bandmap::Survey survey;
    if (bandmap::MakeSurvey(input, survey) != calc::Outcome::Ok) {
        return refuse("LENGTH", texts.length, report::kOutOfRange);
    }
    if (input.draw) {
        const std::string picture = bandmap::SurveySvg(survey, options.metres);
        if (options.svg == "-") { // the picture alone on standard output
            return report::WriteOutAndExit(picture);
        }
        // The picture first: when it cannot be written, no table claims success.
        const std::string failure = WriteWholeFile(options.svg, picture);
        if (!failure.empty()) {
            return refuse("--svg", options.svg, failure);
        }
    }
    return report::WriteOutAndExit(report::WriteBandMap(survey, units, chosen.format));
}

} // namespace pelk::cli
