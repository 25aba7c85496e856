// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/survey.h"

#include "bandmap/bandmap.h"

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

calc::Outcome MakeSurvey(const SurveyInput& input, Survey& survey) {
    Survey made;
    made.input = input;
    std::vector<BandSweep> sweeps;
    for (const MapBand& band : input.bands) {
        BandFinding finding;
        finding.band = band;
        const calc::Outcome outcome =
            BandSweep::Make(band.range, input.dipoleFeet, input.line, finding.sweep);
        if (outcome != calc::Outcome::Ok) {
            return outcome;
        }
        finding.clearance = ClearanceOf(finding.sweep, input.runFeet);
        finding.verdict = VerdictOf(finding.clearance, input.margin);
        sweeps.push_back(finding.sweep);
        made.bands.push_back(std::move(finding));
    }
    if (input.suggest || input.draw) {
        made.suggestions =
            Suggest(sweeps, input.margin, input.rangeFrom, input.rangeTo, input.runFeet, kBestRuns);
    }
    survey = std::move(made);
    return calc::Outcome::Ok;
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

} // namespace pelk::bandmap
