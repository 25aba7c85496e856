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

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelk::cli {
namespace {

// The option a text of the band map's input came from.
std::string_view OptionOf(bandmap::InputField field) {
    // RUN and LENGTH are the two values of --feedline and so have no dashes of their own. The
    // names go in front of the quoted text in refusals.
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
    // Reached only for a value outside the enumeration; with no default case a compiler can warn
    // when a new field is missing above.
    return "";
}

// Separates an option that was not given (nullopt) from one given with an empty text. The view
// points into `text`, so the string passed in must outlive the result; here these are members of
// `options`.
std::optional<std::string_view> IfGiven(const CLI::Option* option, const std::string& text) {
    if (Given(option)) {
        return text;
    }
    return std::nullopt;
}

// "20000000" as "20,000,000".
std::string Grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Works from the right so that an insertion does not move the places still to come. For
    // "20000000", `at` is 8 and then 5, which puts commas at 5 and 2; at 2 the loop ends. Three
    // digits or fewer stay as they are.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

// Builds the reason from the same SuggestionWalk count and workBudget that the early check in
// RunBandMap compares, so the message shows both numbers. The range goes through `units`, so it
// reads in the unit the user chose.
std::string TooMuchWork(const bandmap::SurveyInput& input, const bandmap::Units& units) {
    const int d = units.Decimals();
    const std::string u(units.Symbol());
    return "the suggestions for runs from " + bandmap::Fixed(units.Show(input.rangeFrom), d) +
           " to " + bandmap::Fixed(units.Show(input.rangeTo), d) + " " + u + " on " +
           std::to_string(input.bands.size()) + (input.bands.size() == 1 ? " band (" : " bands (") +
           Grouped(bandmap::SuggestionWalk(input)) +
           (input.model == bandmap::Model::Nec ? " steps of the antenna model's profiles"
                                               : " maxima passed") +
           ") need more than the " + Grouped(input.workBudget) +
           " steps the band map takes; narrow --range or give fewer or lower bands";
}

} // namespace

// The order matters: the texts are read into `input` first, then the antenna model adds its part,
// then the survey is made, and only then is anything but a refusal written. Each step returns its
// own exit code on failure, so later steps can rely on a complete `input`.
int RunBandMap(const Options& options, const Chosen& chosen) {
    const bandmap::Units units{options.metres};
    const auto refuse = [](std::string_view what, std::string_view text, std::string_view reason) {
        return report::Refuse(std::string(what) + " " + calc::Quote(text), reason);
    };
    bandmap::InputTexts texts;
    texts.run = options.feedline.first;
    texts.length = options.feedline.second;
    texts.units = units;
    // A preset chosen by name wins; without one the line type picks its preset. The pointer is
    // therefore set in both cases, and `z0` is read through it further down.
    texts.line = chosen.linePreset != nullptr ? chosen.linePreset : &bandmap::PresetOf(chosen.line);
    texts.region = IfGiven(options.regionOption, options.region);
    texts.bands = IfGiven(options.bandsOption, options.bands);
    texts.velocityFactor = IfGiven(options.velocityFactorOption, options.velocityFactor);
    texts.lineConstant = IfGiven(options.lineConstantOption, options.lineConstant);
    texts.tolerance = IfGiven(options.toleranceOption, options.tolerance);
    texts.margin = IfGiven(options.marginOption, options.margin);
    texts.range = IfGiven(options.rangeOption, options.range);
    // A refused RUN or LENGTH in CSV or JSON is a record too, with the texts as typed and the
    // message, so that a reader of the output alone sees it.
    const auto refuseInput = [&](std::string_view what, std::string_view text,
                                 std::string_view why) {
        // Built from the same three parts that go to `refuse` below, so the record and the error
        // message name the same input and reason.
        const std::string error =
            std::string(what) + " " + calc::Quote(text) + ": " + std::string(why);
        std::string record;
        if (chosen.format == report::OutputFormat::Csv) {
            report::AppendCsvRow(record, {"run_text", "length_text", "error"});
            report::AppendCsvRow(record,
                                 {std::string(texts.run), std::string(texts.length), error});
        } else if (chosen.format == report::OutputFormat::Json) {
            record = "{";
            report::AppendJsonKey(record, "run_text");
            report::AppendJsonString(record, texts.run);
            record += ", ";
            report::AppendJsonKey(record, "length_text");
            report::AppendJsonString(record, texts.length);
            record += ", ";
            report::AppendJsonKey(record, "error");
            report::AppendJsonString(record, error);
            record += "}\n";
        }
        // For text output the record is still empty, so nothing is written and only the message
        // remains. If the record cannot be written, the function ends here without adding the
        // refusal.
        if (!record.empty() && !report::WriteOut(record)) {
            return report::kExitRefused;
        }
        return refuse(what, text, why);
    };
    bandmap::SurveyInput input;
    bandmap::InputRefusal refusal;
    if (!bandmap::ReadInput(texts, input, refusal)) {
        // RUN and LENGTH are refused as inputs; an option's value as a usage error.
        const std::string_view what = OptionOf(refusal.field);
        if (refusal.field == bandmap::InputField::Run ||
            refusal.field == bandmap::InputField::Length) {
            return refuseInput(what, refusal.text, refusal.reason);
        }
        return report::BadValue(what, refusal.text, refusal.reason);
    }
    input.suggest = options.suggest;
    input.draw = Given(options.svgOption);
    // An empty name is refused before any curves or survey are computed, so a long run does not
    // end in a picture with nowhere to go.
    if (input.draw && options.svg.empty()) {
        return report::BadValue("--svg", options.svg, "no file name");
    }
    if (chosen.nec) {
        input.model = bandmap::Model::Nec;
        AntennaChoice choice;
        int exitCode = report::kExitOk;
        // Needs `dipoleFeet`, so it must come after ReadInput has filled `input`. On failure
        // `exitCode` holds the code to return.
        if (!ReadAntenna(options, input.dipoleFeet, texts.line->z0, choice, exitCode)) {
            return exitCode;
        }
        input.antenna.dipole = choice.dipole;
        input.antenna.feedLine = choice.feedLine;
        input.antenna.tunerRange = choice.tunerRange;
        input.antenna.tunerLow = choice.tunerLow;
        input.antenna.tunerHigh = choice.tunerHigh;
        // Refused before the engine runs when the suggestions alone would pass the budget.
        if ((input.suggest || input.draw) && bandmap::SuggestionWalk(input) > input.workBudget) {
            return report::UsageError(TooMuchWork(input, units));
        }
        // One range per band, in the order of `input.bands`; keep that order, since the ranges
        // carry no band name to match the curves by.
        std::vector<bandmap::FrequencyRange> ranges;
        for (const bandmap::MapBand& band : input.bands) {
            ranges.push_back(band.range);
        }
        if (!ModelCurves(choice.dipole, ranges, input.antenna.curves, exitCode)) {
            return exitCode;
        }
    }

    bandmap::Survey survey;
    switch (bandmap::MakeSurvey(input, survey)) {
    case bandmap::SurveyOutcome::Ok:
        break;
    case bandmap::SurveyOutcome::OutOfRange:
        // An out of range result is blamed on LENGTH and goes through refuseInput, so CSV and JSON
        // readers get a record for it as well.
        return refuseInput("LENGTH", texts.length, report::kOutOfRange);
    case bandmap::SurveyOutcome::TooMuchWork:
        // The survey can refuse for its work too, and without the antenna model this is the only
        // place where that is reported.
        return report::UsageError(TooMuchWork(input, units));
    }
    if (input.draw) {
        const std::string picture = bandmap::SurveySvg(survey, units);
        // The function returns here, so neither the table nor the note on unlisted intervals is
        // mixed into the picture.
        if (options.svg == "-") { // the picture alone on standard output
            return report::WriteOutAndExit(picture);
        }
        // The picture first: when it cannot be written, no table claims success.
        const std::string failure = WriteWholeFile(options.svg, picture);
        if (!failure.empty()) {
            return refuse("--svg", options.svg, failure);
        }
    }
    // Intervals left out in both directions are added up, as the note gives one number for the
    // two.
    const std::size_t unlisted =
        survey.suggestions.longerNotListed + survey.suggestions.shorterNotListed;
    if (input.suggest && chosen.format == report::OutputFormat::Csv && unlisted > 0) {
        // The table lists the nearest intervals each way; CSV has no room to say the rest.
        report::Note("--suggest",
                     std::to_string(unlisted) +
                         (unlisted == 1 ? " more interval farther from RUN is not listed"
                                        : " more intervals farther from RUN are not listed"));
    }
    return report::WriteOutAndExit(report::WriteBandMap(survey, units, chosen.format));
}

} // namespace pelk::cli
