#include "bandmap/survey.h"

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
    if (clearance.AtMaximum())
        return current ? BandVerdict::AtCurrentMax : BandVerdict::AtVoltageMax;
    if (clearance.wavelengths < margin)
        return current ? BandVerdict::NearCurrentMax : BandVerdict::NearVoltageMax;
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
        if (outcome != calc::Outcome::Ok)
            return outcome;
        finding.clearance = ClearanceOf(finding.sweep, input.runFeet);
        finding.verdict = VerdictOf(finding.clearance, input.margin);
        sweeps.push_back(finding.sweep);
        made.bands.push_back(std::move(finding));
    }
    if (input.suggest || input.draw)
        made.suggestions =
            Suggest(sweeps, input.margin, input.rangeFrom, input.rangeTo, input.runFeet, kBestRuns);
    survey = std::move(made);
    return calc::Outcome::Ok;
}

} // namespace pelk::bandmap
