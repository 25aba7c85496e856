// SPDX-License-Identifier: GPL-3.0-or-later
// A band map from random inputs as a user would type them: up to 48 bands (whole, segments,
// spots, bare ranges in MHz up to 300), a run and a range up to the longest run, a dipole, a
// velocity factor or line constant with a tolerance, a margin, feet or metres, with or without
// suggestions and the picture. Each input is read by the one reader, then surveyed, drawn and
// written as text, CSV and JSON. The survey must finish within its work budget (one twentieth
// of pelk-cli's, so that each input stays quick under the sanitizers) or be refused; what it
// lists and writes must stay bounded; a listed interval's shown ends and best run must lie in
// order; fuzz/run.sh's time limit an input catches work the count does not see. Half the
// inputs take the antenna model instead of the rule, with a random smooth feed-point impedance
// on each band (as the engine's samples would give it) and at times a tuner's range.

#include "bandmap/bandplan.h"
#include "bandmap/input.h"
#include "bandmap/picture.h"
#include "bandmap/survey.h"
#include "report/bandmap_tables.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace pelk;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

constexpr std::uint64_t kFuzzBudget = bandmap::kWorkBudget / 20;

std::string Number(FuzzedDataProvider& in, double low, double high) {
    const double value = in.ConsumeFloatingPointInRange(low, high);
    return std::to_string(value);
}

std::string Band(FuzzedDataProvider& in, bandmap::Region region) {
    const auto allocations = bandmap::Allocations(region);
    const bandmap::Allocation& a =
        allocations[in.ConsumeIntegralInRange<std::size_t>(0, allocations.size() - 1)];
    const double from = a.range.fromMhz;
    const double to = a.range.toMhz;
    switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
        return std::string(a.name);
    case 1:
        return std::string(a.name) + ":" + Number(in, from, to);
    case 2: {
        const double low = in.ConsumeFloatingPointInRange(from, to);
        return std::string(a.name) + ":" + std::to_string(low) + "-" + Number(in, low, to);
    }
    case 3:
        return Number(in, 0.01, 300.0);
    default: {
        const double low = in.ConsumeFloatingPointInRange(0.01, 300.0);
        return std::to_string(low) + "-" + Number(in, low, 300.0);
    }
    }
}

void Survey(FuzzedDataProvider& in) {
    const bandmap::Region region = static_cast<bandmap::Region>(in.ConsumeIntegralInRange(1, 3));
    const bandmap::Units units{in.ConsumeBool()};
    const double longest = units.Show(bandmap::kLongestRunFeet);
    const std::string run = Number(in, 0.0, longest);
    const std::string length = Number(in, 1.0, units.Show(2000.0));
    std::string bands = Band(in, region);
    for (int n = in.ConsumeIntegralInRange(0, 47); n > 0; --n) {
        bands += "," + Band(in, region);
    }
    const double from = in.ConsumeFloatingPointInRange(0.0, longest);
    const std::string range = std::to_string(from) + ":" + Number(in, from, longest);
    const std::string factor = Number(in, 0.5, 1.0);
    const std::string tolerance = Number(in, 0.0, 25.0) + "%";
    const std::string margin = Number(in, 1e-4, 0.2499);
    const std::string regionText = std::to_string(static_cast<int>(region));

    bandmap::InputTexts texts;
    texts.run = run;
    texts.length = length;
    texts.units = units;
    texts.region = regionText;
    texts.bands = bands;
    if (in.ConsumeBool()) {
        texts.velocityFactor = factor;
    }
    if (in.ConsumeBool()) {
        texts.tolerance = tolerance;
    }
    if (in.ConsumeBool()) {
        texts.margin = margin;
    }
    if (in.ConsumeBool()) {
        texts.range = range;
    }
    bandmap::SurveyInput input;
    bandmap::InputRefusal refusal;
    if (!bandmap::ReadInput(texts, input, refusal)) {
        Check(!refusal.reason.empty());
        return;
    }
    input.suggest = in.ConsumeBool();
    input.draw = in.ConsumeBool();
    input.workBudget = kFuzzBudget;
    if (in.ConsumeBool()) {
        input.model = bandmap::Model::Nec;
        input.antenna.feedLine.z0 = in.ConsumeFloatingPointInRange(10.0, 2000.0);
        input.antenna.feedLine.lossDb = in.ConsumeFloatingPointInRange(0.0, 10.0);
        if (in.ConsumeBool()) {
            input.antenna.tunerRange = true;
            input.antenna.tunerLow = in.ConsumeFloatingPointInRange(0.0, 1000.0);
            input.antenna.tunerHigh =
                input.antenna.tunerLow + in.ConsumeFloatingPointInRange(1.0, 5000.0);
        }
        const double resistance = in.ConsumeFloatingPointInRange(1.0, 5000.0);
        const double swing = in.ConsumeFloatingPointInRange(0.0, 3000.0);
        const double turn = in.ConsumeFloatingPointInRange(0.01, 2.0); // radians a MHz
        for (const bandmap::MapBand& band : input.bands) {
            const antenna::FrequencySweep sweep =
                antenna::SweepFor(band.range.fromMhz, band.range.toMhz, input.dipoleFeet);
            std::vector<antenna::FeedPoint> samples;
            for (std::size_t i = 0; i < sweep.count; ++i) {
                const double f = sweep.At(i);
                samples.push_back({f,
                                   {resistance + 0.5 * resistance * std::sin(turn * f),
                                    swing * std::cos(turn * f)}});
            }
            input.antenna.curves.emplace_back(std::move(samples));
        }
    }

    bandmap::Survey survey;
    const bandmap::SurveyOutcome outcome = bandmap::MakeSurvey(input, survey);
    if (outcome != bandmap::SurveyOutcome::Ok) {
        Check(survey.bands.empty());
        return;
    }
    const bandmap::Suggestions& s = survey.suggestions;
    Check(survey.bands.size() == input.bands.size());
    Check(s.finished && s.work <= kFuzzBudget);
    Check(s.longer.size() <= bandmap::kListedIntervals);
    Check(s.shorter.size() <= bandmap::kListedIntervals);
    Check(s.best.size() <= bandmap::kBestRuns);
    for (const bandmap::RunInterval& interval : s.clear) {
        Check(interval.from <= interval.to && interval.Contains(interval.bestRun));
        Check(interval.bestWavelengths >= input.margin);
    }
    // A listed interval as shown: its ends in order and its best run between them.
    const auto shownInOrder = [&](const bandmap::RunInterval& interval) {
        const auto shown = bandmap::ShowInterval(survey, interval, units, units.Decimals() + 1);
        Check(!shown || (shown->from <= shown->best && shown->best <= shown->to));
    };
    if (s.around) {
        shownInOrder(*s.around);
    }
    for (const auto* listed : {&s.longer, &s.shorter}) {
        for (const bandmap::RunInterval& interval : *listed) {
            shownInOrder(interval);
        }
    }
    // Every text is bounded by the bands and the listing, never by the range or the
    // frequencies.
    const std::size_t rows =
        input.bands.size() + 2 * bandmap::kListedIntervals + bandmap::kBestRuns + 1;
    for (const report::OutputFormat format :
         {report::OutputFormat::Text, report::OutputFormat::Csv, report::OutputFormat::Json}) {
        const std::string table = report::WriteBandMap(survey, units, format);
        Check(!table.empty() && table.size() <= 4096 + rows * 1024);
    }
    if (input.draw) {
        const std::string picture = bandmap::SurveySvg(survey, units);
        Check(picture.size() <= 65536 + (input.bands.size() + 2) * 65536);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Survey(in);
    return 0;
}
