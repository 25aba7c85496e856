// SPDX-License-Identifier: GPL-3.0-or-later
// The band map's work on the heaviest inputs its readers accept: each is refused or finishes
// within the work budget, counted, never timed; what it lists is bounded, and the count it
// keeps is the work it does.
#include "bandmap/survey.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveyInput input = Input(c.bands, c.factor, c.tolerance, 0.0, c.to);
        input.draw = c.draw;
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

// The count is the work done: a budget of exactly that lets the survey through unchanged, one
// step less refuses it, both before any profile is made (the walk alone) and during the merges.
TEST(SurveyWork, TheBudgetIsKeptToTheStep) {
    const SurveyInput input =
        Input(Spots(6, 28.0, 0.3), 886.0 / kFreeSpaceConstant, 0.03, 0.0, 5000.0);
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
