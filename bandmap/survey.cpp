// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/survey.h"

#include "bandmap/bandmap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelk::bandmap {

// Judges one run length on every band and, when asked, looks for better runs over a range.
// MakeSurvey builds a rule sweep for each band, checks the work budget, then fills one finding a
// band with the rule's clearance, which the model's clearance and the tuner's range override when
// the model is used. BandProfile, BandClearanceAt and ShowInterval then work on the finished
// Survey, which keeps its sweeps but not the impedance curves. The profile and clearance calls
// take the model's sweep when a finding has one, else the rule's. The rest turns verdicts, the
// model and interval ends into words or rounded figures.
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
    // Ok leaves the switch for the shared return below, which also serves a value outside the
    // listed cases.
    case BandVerdict::Ok:
        break;
    }
    return "ok";
}

std::string_view ModelWord(Model model) {
    return model == Model::Nec ? "nec" : "rule";
}

std::string ModelText(const SurveyInput& input, const Units& units) {
    if (!UsesModel(input)) {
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
    // A clearance equal to the margin is ok: with a margin of 0.0625, 0.0625 passes and 0.06 is
    // near.
    if (clearance.wavelengths < margin) {
        return current ? BandVerdict::NearCurrentMax : BandVerdict::NearVoltageMax;
    }
    return BandVerdict::Ok;
}

namespace {

bool MakeSweeps(const SurveyInput& input, std::vector<BandSweep>& sweeps) {
    for (const MapBand& band : input.bands) {
        BandSweep sweep;
        // Stops at the first band without a result and leaves the sweeps made so far in the list;
        // both callers give up on false and drop it.
        if (BandSweep::Make(band.range, input.dipoleFeet, input.line, sweep) != calc::Outcome::Ok) {
            return false;
        }
        sweeps.push_back(std::move(sweep));
    }
    return true;
}

std::uint64_t Add(std::uint64_t a, std::uint64_t b) {
    // Compared by subtraction, which cannot wrap. A wrapped sum would come out small and slip
    // under the work budget; this one stays at the top: with 1 left below the maximum, adding 3
    // gives the maximum.
    return b > std::numeric_limits<std::uint64_t>::max() - a
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

std::uint64_t WalkOf(const SurveyInput& input, const std::vector<BandSweep>& sweeps) {
    std::uint64_t walk = 0;
    for (const BandSweep& sweep : sweeps) {
        walk = Add(walk, ProfileWork(sweep, input.rangeFrom, input.rangeTo));
    }
    return walk;
}

// The model's work on one band: its profile, and the tuner mask when the tuner's range is
// given.
std::uint64_t ModelWork(const SurveyInput& input, const MapBand& band) {
    std::uint64_t work = ProfileWork(band.range, input.line, input.rangeFrom, input.rangeTo);
    if (input.antenna.tunerRange) {
        work = Add(work, TunerMaskWork(band.range, input.line, input.rangeFrom, input.rangeTo));
    }
    return work;
}

Profile ModelProfile(const SurveyInput& input, const ModelSweep& sweep) {
    // BandProfile and the model's suggestions both come through here, so a band's profile and the
    // suggested runs rest on the same figures.
    Profile profile = ProfileOf(sweep, input.rangeFrom, input.rangeTo);
    if (input.antenna.tunerRange) {
        profile = Lowest(profile, TunerMask(sweep, input.rangeFrom, input.rangeTo,
                                            input.antenna.tunerLow, input.antenna.tunerHigh));
    }
    return profile;
}

// The model's bands of a survey whose findings are made.
class ModelBands final : public SuggestionBands {
public:
    // Holds a reference and reads each band's `model` without a test, so the survey must outlive
    // it and have a model finding on every band.
    explicit ModelBands(const Survey& survey) : m_survey(survey) {}
    std::size_t Count() const override { return m_survey.bands.size(); }
    std::uint64_t Work(std::size_t band) const override {
        return ModelWork(m_survey.input, m_survey.bands[band].band);
    }
    Profile ProfileOf(std::size_t band) const override {
        return ModelProfile(m_survey.input, m_survey.bands[band].model->sweep);
    }
    double ClearanceAt(std::size_t band, double run) const override {
        const SurveyInput& input = m_survey.input;
        const ModelSweep& sweep = m_survey.bands[band].model->sweep;
        if (input.antenna.tunerRange &&
            !TunerWithin(sweep, run, input.antenna.tunerLow, input.antenna.tunerHigh)) {
            return 0.0;
        }
        return bandmap::ClearanceOf(sweep, run).wavelengths;
    }

private:
    const Survey& m_survey;
};

} // namespace

SurveyOutcome MakeSurvey(const SurveyInput& input, Survey& survey) {
    const bool nec = UsesModel(input);
    // The loop below indexes the curves by band, so the counts must match first.
    if (nec && input.antenna.curves.size() != input.bands.size()) {
        return SurveyOutcome::OutOfRange;
    }
    std::vector<BandSweep> sweeps;
    if (!MakeSweeps(input, sweeps)) {
        return SurveyOutcome::OutOfRange;
    }
    // Drawing needs the suggestions too, so either request brings in the work budget.
    const bool suggest = input.suggest || input.draw;
    // Refused at once when the walk alone passes the budget; else the suggestion stops
    // itself should its merges take it past.
    if (suggest && SuggestionWalk(input) > input.workBudget) {
        return SurveyOutcome::TooMuchWork;
    }
    const SuggestLimits limits{input.workBudget, kMostProfilePoints, kBestRuns, kListedIntervals};
    Survey made;
    made.input = input;
    made.input.antenna.curves.clear(); // the model's sweeps keep what the survey needs of them
    // Must come before the loop, which moves the sweeps away into the findings.
    if (suggest && !nec) {
        made.suggestions =
            Suggest(sweeps, input.margin, input.rangeFrom, input.rangeTo, input.runFeet, limits);
        if (!made.suggestions.finished) {
            return SurveyOutcome::TooMuchWork;
        }
    }
    for (std::size_t b = 0; b < sweeps.size(); ++b) {
        BandFinding finding;
        finding.band = input.bands[b];
        finding.sweep = std::move(sweeps[b]);
        finding.ruleClearance = ClearanceOf(finding.sweep, input.runFeet);
        finding.ruleVerdict = VerdictOf(finding.ruleClearance, input.margin);
        // The rule's figures stand unless the model replaces them below; the rule's own verdict
        // stays beside them for Disagree to compare.
        finding.clearance = finding.ruleClearance;
        finding.verdict = finding.ruleVerdict;
        if (nec) {
            ModelFinding model;
            // Read from `input`, as the copy in `made` has lost its curves.
            model.sweep = ModelSweep::Make(finding.band.range, input.antenna.curves[b], input.line,
                                           input.antenna.feedLine);
            model.tuner = TunerEndOf(model.sweep, input.runFeet);
            finding.clearance = ClearanceOf(model.sweep, input.runFeet);
            finding.verdict = VerdictOf(finding.clearance, input.margin);
            if (input.antenna.tunerRange) {
                model.withinTuner =
                    model.tuner.Within(input.antenna.tunerLow, input.antenna.tunerHigh);
                // Only an ok verdict gives way: a run near a maximum and beyond the tuner keeps
                // the maximum's verdict, while `withinTuner` still records the miss.
                if (!model.withinTuner && finding.verdict == BandVerdict::Ok) {
                    finding.verdict = BandVerdict::BeyondTuner;
                }
            }
            finding.model = std::move(model);
        }
        made.bands.push_back(std::move(finding));
    }
    // Waits until all bands are in place, since ModelBands reads each band's model sweep out of
    // `made`.
    if (suggest && nec) {
        made.suggestions = Suggest(ModelBands(made), input.margin, input.runFeet, limits);
        if (!made.suggestions.finished) {
            return SurveyOutcome::TooMuchWork;
        }
    }
    survey = std::move(made);
    return SurveyOutcome::Ok;
}

std::uint64_t SuggestionWalk(const SurveyInput& input) {
    std::vector<BandSweep> sweeps;
    if (!MakeSweeps(input, sweeps)) {
        return 0;
    }
    if (!UsesModel(input)) {
        return WalkOf(input, sweeps);
    }
    // Without drawing, the rule's sweeps serve here only to find out whether each band has a
    // result; their walk adds nothing to the total.
    std::uint64_t walk = input.draw ? WalkOf(input, sweeps) : 0;
    for (const MapBand& band : input.bands) {
        walk = Add(walk, ModelWork(input, band));
    }
    return walk;
}

Profile BandProfile(const Survey& survey, std::size_t band) {
    const BandFinding& finding = survey.bands[band];
    if (kModelBuilt && finding.model) {
        return ModelProfile(survey.input, finding.model->sweep);
    }
    return ProfileOf(finding.sweep, survey.input.rangeFrom, survey.input.rangeTo);
}

double BandClearanceAt(const Survey& survey, std::size_t band, double run) {
    const BandFinding& finding = survey.bands[band];
    if (!kModelBuilt || !finding.model) {
        return LeastDistance(finding.sweep, run);
    }
    const ModelInput& antenna = survey.input.antenna;
    const double wavelengths = ClearanceOf(finding.model->sweep, run).wavelengths;
    // A clearance of 0 would stay 0 whatever the tuner says, so its range is looked at only above
    // 0.
    if (wavelengths > 0.0 && antenna.tunerRange &&
        !TunerEndWithin(finding.model->sweep, run, antenna.tunerLow, antenna.tunerHigh)) {
        return 0.0;
    }
    return wavelengths;
}

std::vector<std::string> LimitingBands(const Survey& survey, const BestRun& best) {
    std::vector<std::string> names;
    // The numbers in `limiting` index the survey's bands, so a best run must come from this same
    // survey.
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
    // Ends are rounded inwards: in feet with one decimal, 12.34 to 12.58 gives ceil(123.4) = 124
    // and floor(125.8) = 125, shown as 12.4 and 12.5.
    const double from = std::ceil(interval.from * unit * scale - kSlack) / scale;
    const double to = std::floor(interval.to * unit * scale + kSlack) / scale;
    if (from <= to) {
        return {from, to};
    }
    // Reached when the rounded ends cross: 12.31 to 12.38 gives 12.4 and 12.3, so both become
    // round(123.45) / 10 = 12.3.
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
        for (std::size_t b = 0; b < survey.bands.size(); ++b) {
            // Written as a negated >= so that a clearance that is not a number counts as a miss.
            if (!(BandClearanceAt(survey, b, feet) >= survey.input.margin)) {
                return false;
            }
        }
        return true;
    };
    constexpr double kSlack = 1e-9;
    // The shown values inside, in steps: the first at or above `from`, the last at or below
    // `to`, each moved inwards while the rounding of a typed value takes it outside.
    auto first = static_cast<std::int64_t>(std::ceil(interval.from * unit * scale - kSlack));
    auto last = static_cast<std::int64_t>(std::floor(interval.to * unit * scale + kSlack));
    constexpr int kMostSteps = 3;
    // `first <= last` is tested before `reaches`, so an empty interval costs no clearance
    // look-ups, and each end moves at most three steps.
    for (int i = 0; i < kMostSteps && first <= last && !reaches(static_cast<double>(first) / scale);
         ++i) {
        ++first;
    }
    for (int i = 0; i < kMostSteps && first <= last && !reaches(static_cast<double>(last) / scale);
         ++i) {
        --last;
    }
    // Both ends are tested again, since a loop may have stopped at its step limit on a value that
    // still misses. Past this point first <= last holds, which std::clamp below needs.
    if (first > last || !reaches(static_cast<double>(first) / scale) ||
        !reaches(static_cast<double>(last) / scale)) {
        return std::nullopt;
    }
    ShownInterval shown;
    shown.from = static_cast<double>(first) / scale;
    shown.to = static_cast<double>(last) / scale;
    // Rounding can carry the best run past an end: with 12.4 as the first shown value, a best run
    // of 12.33 rounds to 12.3 and is clamped to 12.4.
    shown.best =
        std::clamp(std::round(interval.bestRun * unit * scale) / scale, shown.from, shown.to);
    if (!reaches(shown.best)) { // rounded onto a hair that misses: the nearer sure end
        // Both ends have passed `reaches`, so either may stand in; a tie goes to `from`.
        shown.best = shown.best - shown.from <= shown.to - shown.best ? shown.from : shown.to;
    }
    return shown;
}

} // namespace pelk::bandmap
