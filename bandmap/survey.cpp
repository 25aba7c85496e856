// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/survey.h"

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
    case BandVerdict::BeyondTuner:
        return "beyond tuner range";
    case BandVerdict::Ok:
        break;
    }
    return "ok";
}

std::string_view ModelWord(Model model) {
    return model == Model::Nec ? "nec" : "rule";
}

std::string ModelText(const SurveyInput& input, const Units& units) {
    if (input.model == Model::Rule) {
        return "Model: rule of thumb (the window's tangent curve).";
    }
    const ModelInput& model = input.antenna;
    const antenna::Dipole& dipole = model.dipole;
    const int d = units.Decimals();
    const std::string u(units.Symbol());
    std::string head =
        "Model: NEC-2 (nec2c), " + Fixed(units.Show(dipole.lengthFeet), d) + " " + u + " dipole";
    head += dipole.apexDegrees >= 180.0
                ? std::string(" (flat top)")
                : " (inverted V, apex " + Shortest(dipole.apexDegrees) + " degrees)";
    head += ", " + dipole.wire.label;
    if (dipole.ground.kind == antenna::GroundKind::Free) {
        head += ", in free space";
    } else {
        head += ", " + Fixed(units.Show(dipole.heightFeet), d) + " " + u + " over " +
                antenna::DescribeGround(dipole.ground);
    }
    head += "; line " + Shortest(model.feedLine.z0) + " ohm, ";
    head += model.feedLine.lossDb > 0.0 ? Shortest(model.feedLine.lossDb) + " dB per 100 ft at " +
                                              Shortest(model.feedLine.lossMhz) + " MHz"
                                        : std::string("lossless");
    if (model.tunerRange) {
        head += "; tuner " + Shortest(model.tunerLow) + " to " + Shortest(model.tunerHigh) + " ohm";
    }
    return head + ".";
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
    const bool nec = input.model == Model::Nec;
    if (nec && input.antenna.curves.size() != input.bands.size()) {
        return calc::Outcome::OutOfRange;
    }
    Survey made;
    made.input = input;
    made.input.antenna.curves.clear(); // the sweeps keep what the survey needs of them
    std::vector<BandSweep> sweeps;
    std::vector<Profile> profiles;
    const bool suggest = input.suggest || input.draw;
    for (std::size_t b = 0; b < input.bands.size(); ++b) {
        const MapBand& band = input.bands[b];
        BandFinding finding;
        finding.band = band;
        const calc::Outcome outcome =
            BandSweep::Make(band.range, input.dipoleFeet, input.line, finding.sweep);
        if (outcome != calc::Outcome::Ok) {
            return outcome;
        }
        finding.ruleClearance = ClearanceOf(finding.sweep, input.runFeet);
        finding.ruleVerdict = VerdictOf(finding.ruleClearance, input.margin);
        finding.clearance = finding.ruleClearance;
        finding.verdict = finding.ruleVerdict;
        if (nec) {
            ModelFinding model;
            model.sweep = ModelSweep::Make(band.range, input.antenna.curves[b], input.line,
                                           input.antenna.feedLine);
            model.tuner = TunerEndOf(model.sweep, input.runFeet);
            finding.clearance = ClearanceOf(model.sweep, input.runFeet);
            finding.verdict = VerdictOf(finding.clearance, input.margin);
            if (input.antenna.tunerRange) {
                model.withinTuner =
                    model.tuner.Within(input.antenna.tunerLow, input.antenna.tunerHigh);
                if (!model.withinTuner && finding.verdict == BandVerdict::Ok) {
                    finding.verdict = BandVerdict::BeyondTuner;
                }
            }
            if (suggest) {
                Profile profile = ProfileOf(model.sweep, input.rangeFrom, input.rangeTo);
                if (input.antenna.tunerRange) {
                    profile =
                        Lowest(profile, TunerMask(model.sweep, input.rangeFrom, input.rangeTo,
                                                  input.antenna.tunerLow, input.antenna.tunerHigh));
                }
                profiles.push_back(std::move(profile));
            }
            finding.model = std::move(model);
        }
        sweeps.push_back(finding.sweep);
        made.bands.push_back(std::move(finding));
    }
    if (suggest) {
        if (nec) {
            made.suggestions =
                SuggestFromProfiles(std::move(profiles), input.margin, input.runFeet, kBestRuns);
            if (input.draw) {
                made.ruleSuggestions = Suggest(sweeps, input.margin, input.rangeFrom, input.rangeTo,
                                               input.runFeet, kBestRuns);
            }
        } else {
            made.suggestions = Suggest(sweeps, input.margin, input.rangeFrom, input.rangeTo,
                                       input.runFeet, kBestRuns);
        }
    }
    survey = std::move(made);
    return calc::Outcome::Ok;
}

ShownEnds ShowEnds(const RunInterval& interval, bool metres, int decimals) {
    const double unit = metres ? 0.3048 : 1.0;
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
