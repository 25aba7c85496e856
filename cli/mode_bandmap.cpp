// SPDX-License-Identifier: GPL-3.0-or-later
// --feedline RUN LENGTH: the band map, its suggestions and its picture.

#include "bandmap/bandmap.h"
#include "bandmap/bandplan.h"
#include "bandmap/lines.h"
#include "bandmap/parse.h"
#include "bandmap/picture.h"
#include "bandmap/survey.h"
#include "cli/bandmap_tables.h"
#include "cli/messages.h"
#include "cli/modes.h"
#include "cli/outfile.h"
#include "cli/output.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

namespace pelk::cli {
namespace {

bool Given(const CLI::Option* option) {
    return option != nullptr && option->count() > 0;
}

// "20000000" as "20,000,000".
std::string Grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

std::string TooMuchWork(const bandmap::SurveyInput& input, const bandmap::Units& units) {
    const int d = units.Decimals();
    const std::string u(units.Symbol());
    return "the suggestions for runs from " + bandmap::Fixed(units.Show(input.rangeFrom), d) +
           " to " + bandmap::Fixed(units.Show(input.rangeTo), d) + " " + u + " on " +
           std::to_string(input.bands.size()) + (input.bands.size() == 1 ? " band (" : " bands (") +
           Grouped(bandmap::SuggestionWalk(input)) + " maxima passed) need more than the " +
           Grouped(input.workBudget) +
           " steps the band map takes; narrow --range or give fewer or lower bands";
}

} // namespace

int RunBandMap(const Options& options, const Chosen& chosen) {
    const bandmap::Units units{options.metres};
    const auto refuse = [](std::string_view what, std::string_view text, std::string_view reason) {
        return Refuse(std::string(what) + " " + bandmap::Quote(text), reason);
    };
    bandmap::SurveyInput input;
    std::string reason;
    const std::string& run = options.feedline.first;
    const std::string& length = options.feedline.second;
    double dipole = 0.0;
    if (!bandmap::ParseRunLength(run, units, true, input.runFeet, reason)) {
        return refuse("RUN", run, reason);
    }
    if (!bandmap::ParseRunLength(length, units, false, dipole, reason)) {
        return refuse("LENGTH", length, reason);
    }
    input.dipoleFeet = static_cast<float>(dipole);

    if (Given(options.regionOption) && !bandmap::ParseRegion(options.region, input.region)) {
        return BadValue("--region", options.region, kBadRegion);
    }
    input.bands = bandmap::DefaultBands(input.region);
    if (Given(options.bandsOption) &&
        !bandmap::ParseBands(options.bands, input.region, input.bands, reason)) {
        return BadValue("--bands", options.bands, reason);
    }

    const bandmap::LinePreset& preset =
        chosen.linePreset != nullptr ? *chosen.linePreset : bandmap::PresetOf(chosen.line);
    input.line.nominal = preset.constant;
    input.lineName = std::string(preset.name);
    input.lineLabel = std::string(preset.description);
    if (Given(options.velocityFactorOption)) {
        double factor = 0.0;
        if (!bandmap::ParseVelocityFactor(options.velocityFactor, factor, reason)) {
            return BadValue("--vf", options.velocityFactor, reason);
        }
        input.line.nominal = factor * bandmap::kFreeSpaceConstant;
        input.lineName = "custom";
        input.lineLabel = "line of velocity factor " + bandmap::Shortest(factor);
    }
    if (Given(options.lineConstantOption)) {
        if (!bandmap::ParseLineConstant(options.lineConstant, options.metres, input.line.nominal,
                                        reason)) {
            return BadValue("--line-constant", options.lineConstant, reason);
        }
        input.lineName = "custom";
        input.lineLabel = "line of constant " + options.lineConstant + " " +
                          std::string(units.Symbol()) + " x MHz";
    }
    if (Given(options.toleranceOption) &&
        !bandmap::ParseTolerance(options.tolerance, input.line.tolerance, reason)) {
        return BadValue("--vf-tolerance", options.tolerance, reason);
    }
    if (!options.margin.empty() && !bandmap::ParseMargin(options.margin, input.margin, reason)) {
        return BadValue("--margin", options.margin, reason);
    }
    input.rangeFrom = std::max(0.0, input.runFeet - bandmap::kDefaultRangeFeet);
    input.rangeTo = input.runFeet + bandmap::kDefaultRangeFeet;
    if (!options.range.empty() &&
        !bandmap::ParseRange(options.range, units, input.rangeFrom, input.rangeTo, reason)) {
        return BadValue("--range", options.range, reason);
    }
    input.suggest = options.suggest;
    input.draw = options.svgOption->count() > 0;
    if (input.draw && options.svg.empty()) {
        return BadValue("--svg", options.svg, "no file name");
    }

    bandmap::Survey survey;
    switch (bandmap::MakeSurvey(input, survey)) {
    case bandmap::SurveyOutcome::Ok:
        break;
    case bandmap::SurveyOutcome::OutOfRange:
        return refuse("LENGTH", length, kOutOfRange);
    case bandmap::SurveyOutcome::TooMuchWork:
        return UsageError(TooMuchWork(input, units));
    }
    if (input.draw) {
        const std::string picture = bandmap::SurveySvg(survey, options.metres);
        if (options.svg == "-") { // the picture alone on standard output
            return WriteOutAndExit(picture);
        }
        // The picture first: when it cannot be written, no table claims success.
        const std::string failure = WriteWholeFile(options.svg, picture);
        if (!failure.empty()) {
            return refuse("--svg", options.svg, failure);
        }
    }
    const std::size_t unlisted =
        survey.suggestions.longerNotListed + survey.suggestions.shorterNotListed;
    if (input.suggest && chosen.format == OutputFormat::Csv && unlisted > 0) {
        // The table lists the nearest intervals each way; CSV has no room to say the rest.
        Note("--suggest", std::to_string(unlisted) +
                              (unlisted == 1 ? " more interval farther from RUN is not listed"
                                             : " more intervals farther from RUN are not listed"));
    }
    return WriteOutAndExit(WriteBandMap(survey, units, chosen.format));
}

} // namespace pelk::cli
