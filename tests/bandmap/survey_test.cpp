// SPDX-License-Identifier: GPL-3.0-or-later
// The band map's work on the heaviest inputs its readers accept: each is refused or finishes
// within the work budget, counted, never timed; what it lists is bounded, and the count it
// keeps is the work it does. The same for the antenna model's band map, whose work is known
// from the bands and the line before the engine runs.
#include "bandmap/survey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace pelk::bandmap {
namespace {

std::string Spots(int count, double first, double step, const char* prefix = "") {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? "," : "") + std::string(prefix) + std::to_string(first + step * i);
    }
    return text;
}

SurveyInput Input(const std::string& bands, double factor, double tolerance, double from,
                  double to) {
    SurveyInput input;
    std::string reason;
    EXPECT_TRUE(ParseBands(bands, Region::Two, input.bands, reason)) << reason;
    input.runFeet = 100.0;
    input.dipoleFeet = 135.0f;
    input.line = {factor * kFreeSpaceConstant, tolerance};
    input.rangeFrom = from;
    input.rangeTo = to;
    input.suggest = true;
    return input;
}

void ExpectBounded(const Survey& survey) {
    const Suggestions& s = survey.suggestions;
    EXPECT_TRUE(s.finished);
    EXPECT_LE(s.work, kWorkBudget);
    EXPECT_LE(s.combined.points.size(), 2 * kMostProfilePoints);
    EXPECT_LE(s.longer.size(), kListedIntervals);
    EXPECT_LE(s.shorter.size(), kListedIntervals);
    EXPECT_LE(s.best.size(), kBestRuns);
    EXPECT_EQ(s.longer.size() + s.longerNotListed + s.shorter.size() + s.shorterNotListed +
                  (s.around ? 1u : 0u),
              s.clear.size());
}

// The model's input for `input`'s bands: a feed-point impedance that swings as a dipole's
// does, sampled as the engine would be, on 450 ohm line; with a tuner's range when asked.
void WithModel(SurveyInput& input, bool tuner = false) {
    input.model = Model::Nec;
    input.antenna.feedLine.z0 = 450.0;
    input.antenna.tunerRange = tuner;
    input.antenna.tunerLow = 20.0;
    input.antenna.tunerHigh = 1500.0;
    input.antenna.curves.clear();
    for (const MapBand& band : input.bands) {
        const antenna::FrequencySweep sweep =
            antenna::SweepFor(band.range.fromMhz, band.range.toMhz, input.dipoleFeet);
        std::vector<antenna::FeedPoint> samples;
        for (std::size_t i = 0; i < sweep.count; ++i) {
            const double f = sweep.At(i);
            samples.push_back({f, {300.0 + 250.0 * std::sin(f / 3.0), 900.0 * std::cos(f / 2.0)}});
        }
        input.antenna.curves.emplace_back(std::move(samples));
    }
}

TEST(SurveyWork, HeaviestInputsAreRefusedOrFinishWithinTheBudget) {
    constexpr double kLadder = 886.0 / kFreeSpaceConstant;
    struct Case {
        const char* name;
        std::string bands;
        double factor;
        double tolerance;
        double to;
        bool draw;
        bool mustFinish; // light enough that a refusal would be a fault
    };
    const Case cases[] = {
        {"20 spots near 299 MHz", Spots(20, 298.81, 0.01), kLadder, 0.0, 100000.0, false, false},
        {"60 spots on 6 m", Spots(60, 50.0, 0.06, "6:"), kLadder, 0.0, 100000.0, false, false},
        {"60 spots on 6 m, drawn", Spots(60, 50.0, 0.06, "6:"), kLadder, 0.0, 100000.0, true,
         false},
        {"60 spots from 240 to 299 MHz, vf 0.5", Spots(60, 240.0, 1.0), 0.5, 0.0, 100000.0, false,
         false},
        {"100 spots from 200 to 299 MHz, vf 0.5", Spots(100, 200.0, 1.0), 0.5, 0.0, 100000.0, false,
         false},
        {"2 spots near 300 MHz", "299.9,299.95", kLadder, 0.0, 100000.0, false, true},
        {"2 spots near 300 MHz, vf 0.5, 25%", "299.9,299.95", 0.5, 0.25, 100000.0, false, true},
        {"every band, 3%", "160,80,60,40,30,20,17,15,12,10,6", kLadder, 0.03, 100000.0, true, true},
        {"4 HF spots", "160:1.9,80:3.75,40:7.15,20:14.175", kLadder, 0.0, 100000.0, true, true},
    };
    for (const Model model : {Model::Rule, Model::Nec}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::string(ModelWord(model)));
            SurveyInput input = Input(c.bands, c.factor, c.tolerance, 0.0, c.to);
            input.draw = c.draw;
            if (model == Model::Nec) {
                WithModel(input);
            }
            Survey survey;
            const SurveyOutcome outcome = MakeSurvey(input, survey);
            if (outcome == SurveyOutcome::TooMuchWork) {
                EXPECT_FALSE(c.mustFinish);
                EXPECT_TRUE(survey.bands.empty()); // untouched
                EXPECT_GT(SuggestionWalk(input), 0u);
                continue;
            }
            ASSERT_EQ(outcome, SurveyOutcome::Ok);
            ExpectBounded(survey);
        }
    }
}

// The model's work is counted before its profile is made: the count bounds the profile's
// points (each found in a step) however the impedance turns, the line's tolerance and the
// range; and a range far too long is refused before anything is made.
TEST(SurveyWork, TheModelsCountBoundsItsProfiles) {
    struct Case {
        const char* name;
        const char* bands;
        double tolerance;
        double from;
        double to;
    };
    const Case cases[] = {
        {"HF, no tolerance, 0-400 ft", "160,80,40,30,20,17,15,12,10", 0.0, 0.0, 400.0},
        {"HF, 5 %, 0-3000 ft", "160,80,40,30,20,17,15,12,10", 0.05, 0.0, 3000.0},
        {"spots, 2 %, 50-60 ft", "7.15,14.2,28.5", 0.02, 50.0, 60.0},
        {"6 m, 25 %, one run", "6", 0.25, 100.0, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveyInput input = Input(c.bands, 0.9, c.tolerance, c.from, c.to);
        WithModel(input);
        Survey survey;
        ASSERT_EQ(MakeSurvey(input, survey), SurveyOutcome::Ok);
        ExpectBounded(survey);
        for (std::size_t b = 0; b < survey.bands.size(); ++b) {
            const Profile profile = BandProfile(survey, b);
            EXPECT_LE(profile.points.size(),
                      ProfileWork(survey.bands[b].band.range, input.line, c.from, c.to))
                << survey.bands[b].band.name;
        }
    }
    // The tuner's range is sampled along the runs: over 100,000 ft it is refused, where the
    // rule and the model without it finish.
    SurveyInput far = Input("160,80,40,20,10", 0.9, 0.03, 0.0, 100000.0);
    WithModel(far, true);
    EXPECT_GT(SuggestionWalk(far), kWorkBudget);
    Survey survey;
    EXPECT_EQ(MakeSurvey(far, survey), SurveyOutcome::TooMuchWork);
    EXPECT_TRUE(survey.bands.empty());
}

// The count is the work done: a budget of exactly that lets the survey through unchanged, one
// step less refuses it, both before any profile is made (the walk alone) and during the merges.
void ExpectTheBudgetKept(const SurveyInput& input) {
    Survey full;
    ASSERT_EQ(MakeSurvey(input, full), SurveyOutcome::Ok);
    const std::uint64_t work = full.suggestions.work;
    const std::uint64_t walk = SuggestionWalk(input);
    ASSERT_GT(work, walk); // there were merges
    for (const std::uint64_t budget : {work, work - 1, walk, walk - 1}) {
        SCOPED_TRACE(budget);
        SurveyInput limited = input;
        limited.workBudget = budget;
        Survey survey;
        const SurveyOutcome outcome = MakeSurvey(limited, survey);
        if (budget < work) {
            EXPECT_EQ(outcome, SurveyOutcome::TooMuchWork);
            EXPECT_TRUE(survey.bands.empty());
        } else {
            ASSERT_EQ(outcome, SurveyOutcome::Ok);
            EXPECT_EQ(survey.suggestions.clear.size(), full.suggestions.clear.size());
            EXPECT_EQ(survey.suggestions.combined.points.size(),
                      full.suggestions.combined.points.size());
        }
    }
}

TEST(SurveyWork, TheBudgetIsKeptToTheStep) {
    for (const Model model : {Model::Rule, Model::Nec}) {
        SCOPED_TRACE(ModelWord(model));
        SurveyInput input =
            Input(Spots(6, 28.0, 0.3), 886.0 / kFreeSpaceConstant, 0.03, 0.0, 5000.0);
        if (model == Model::Nec) {
            WithModel(input, true);
        }
        ExpectTheBudgetKept(input);
    }
}

// Thousands of intervals: the nearest few each way are listed, nearest first, and the rest
// counted; the full list stays for the picture.
TEST(SurveyWork, ListsTheNearestIntervalsAndCountsTheRest) {
    SurveyInput input = Input("299.9,299.95", 886.0 / kFreeSpaceConstant, 0.0, 0.0, 3000.0);
    input.runFeet = 1500.0;
    Survey survey;
    ASSERT_EQ(MakeSurvey(input, survey), SurveyOutcome::Ok);
    const Suggestions& s = survey.suggestions;
    ASSERT_GT(s.clear.size(), 4 * kListedIntervals);
    ExpectBounded(survey);
    EXPECT_EQ(s.longer.size(), kListedIntervals);
    EXPECT_EQ(s.shorter.size(), kListedIntervals);
    EXPECT_GT(s.longerNotListed, 0u);
    EXPECT_GT(s.shorterNotListed, 0u);
    const auto above = std::find_if(s.clear.begin(), s.clear.end(),
                                    [&](const RunInterval& i) { return i.from > input.runFeet; });
    for (std::size_t k = 0; k < kListedIntervals; ++k) {
        EXPECT_EQ(s.longer[k].from, above[static_cast<std::ptrdiff_t>(k)].from);
        EXPECT_LT(s.shorter[k].to, input.runFeet);
        if (k > 0) {
            EXPECT_LT(s.shorter[k].to, s.shorter[k - 1].from);
        }
    }
}

} // namespace
} // namespace pelk::bandmap
