// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/survey.h"

#include "bandmap/bandmap.h"

#include <algorithm>
#include <cmath>

namespace pelk::bandmap {

std::string_view VerdictWords(BandVerdict verdict) {
    switch (verdict) {
    case BandVerdict::NearCurrentMax:
        return "near current max";
    case BandVerdict::NearVoltageMax:
        return "near voltage max";
    case BandVerdict::AtCurrentMax:
        return "at current max";
    case BandVerdict::AtVoltageMax:
        return "at voltage max";
    case BandVerdict::Ok:
        break;
    }
    return "ok";
}

BandVerdict VerdictOf(const Clearance& clearance, double margin) {
    const bool current = clearance.nearest == MaxKind::Current;
    if (clearance.AtMaximum()) {
        return current ? BandVerdict::AtCurrentMax : BandVerdict::AtVoltageMax;
    }
    if (clearance.wavelengths < margin) {
        return current ? BandVerdict::NearCurrentMax : BandVerdict::NearVoltageMax;
    }
    return BandVerdict::Ok;
}

namespace {

bool MakeSweeps(const SurveyInput& input, std::vector<BandSweep>& sweeps) {
    for (const MapBand& band : input.bands) {
        BandSweep sweep;
        if (BandSweep::Make(band.range, input.dipoleFeet, input.line, sweep) != calc::Outcome::Ok) {
            return false;
        }
        sweeps.push_back(std::move(sweep));
    }
    return true;
}

std::uint64_t WalkOf(const SurveyInput& input, const std::vector<BandSweep>& sweeps) {
    std::uint64_t walk = 0;
    for (const BandSweep& sweep : sweeps) {
        walk += ProfileWork(sweep, input.rangeFrom, input.rangeTo);
    }
    return walk;
}

} // namespace

SurveyOutcome MakeSurvey(const SurveyInput& input, Survey& survey) {
    std::vector<BandSweep> sweeps;
    if (!MakeSweeps(input, sweeps)) {
        return SurveyOutcome::OutOfRange;
    }
    Survey made;
    made.input = input;
    if (input.suggest || input.draw) {
        // Refused at once when the walk alone passes the budget; else the suggestion stops
        // itself should its merges take it past.
        if (WalkOf(input, sweeps) > input.workBudget) {
            return SurveyOutcome::TooMuchWork;
        }
        const SuggestLimits limits{input.workBudget, kMostProfilePoints, kBestRuns,
                                   kListedIntervals};
        made.suggestions =
            Suggest(sweeps, input.margin, input.rangeFrom, input.rangeTo, input.runFeet, limits);
        if (!made.suggestions.finished) {
            return SurveyOutcome::TooMuchWork;
        }
    }
    for (std::size_t i = 0; i < sweeps.size(); ++i) {
        BandFinding finding;
        finding.band = input.bands[i];
        finding.sweep = std::move(sweeps[i]);
        finding.clearance = ClearanceOf(finding.sweep, input.runFeet);
        finding.verdict = VerdictOf(finding.clearance, input.margin);
        made.bands.push_back(std::move(finding));
    }
    survey = std::move(made);
    return SurveyOutcome::Ok;
}

std::uint64_t SuggestionWalk(const SurveyInput& input) {
    std::vector<BandSweep> sweeps;
    return MakeSweeps(input, sweeps) ? WalkOf(input, sweeps) : 0;
}

std::vector<std::string> LimitingBands(const Survey& survey, const BestRun& best) {
    std::vector<std::string> names;
    for (const std::size_t b : best.limiting) {
        names.push_back(BandLabel(survey.bands[b].band));
    }
    return names;
}

ShownEnds ShowEnds(const RunInterval& interval, bool metres, int decimals) {
    const double unit = metres ? kMetresPerFoot : 1.0;
    const double scale = std::pow(10.0, decimals);
    // A hair of slack, so that an end that is a shown value in decimal stays itself.
    constexpr double kSlack = 1e-9;
    const double from = std::ceil(interval.from * unit * scale - kSlack) / scale;
    const double to = std::floor(interval.to * unit * scale + kSlack) / scale;
    if (from <= to) {
        return {from, to};
    }
    const double middle = std::round(0.5 * (interval.from + interval.to) * unit * scale) / scale;
    return {middle, middle};
}

std::optional<ShownInterval> ShowInterval(const Survey& survey, const RunInterval& interval,
                                          const Units& units, int decimals) {
    const double unit = units.metres ? kMetresPerFoot : 1.0;
    const double scale = std::pow(10.0, decimals);
    // A shown value reaches the margin when the run it stands for, typed back as the 32-bit
    // length the calculation reads, does on every band.
    const auto reaches = [&](double shown) {
        const double feet = units.FeetOfShown(shown);
        return std::all_of(survey.bands.begin(), survey.bands.end(), [&](const BandFinding& band) {
            return LeastDistance(band.sweep, feet) >= survey.input.margin;
        });
    };
    constexpr double kSlack = 1e-9;
    // The shown values inside, in steps: the first at or above `from`, the last at or below
    // `to`, each moved inwards while the rounding of a typed value takes it outside.
    auto first = static_cast<std::int64_t>(std::ceil(interval.from * unit * scale - kSlack));
    auto last = static_cast<std::int64_t>(std::floor(interval.to * unit * scale + kSlack));
    constexpr int kMostSteps = 3;
    for (int i = 0; i < kMostSteps && first <= last && !reaches(static_cast<double>(first) / scale);
         ++i) {
        ++first;
    }
    for (int i = 0; i < kMostSteps && first <= last && !reaches(static_cast<double>(last) / scale);
         ++i) {
        --last;
    }
    if (first > last || !reaches(static_cast<double>(first) / scale) ||
        !reaches(static_cast<double>(last) / scale)) {
        return std::nullopt;
    }
    ShownInterval shown;
    shown.from = static_cast<double>(first) / scale;
    shown.to = static_cast<double>(last) / scale;
    shown.best =
        std::clamp(std::round(interval.bestRun * unit * scale) / scale, shown.from, shown.to);
    if (!reaches(shown.best)) { // rounded onto a hair that misses: the nearer sure end
        shown.best = shown.best - shown.from <= shown.to - shown.best ? shown.from : shown.to;
    }
    return shown;
}

} // namespace pelk::bandmap
