// SPDX-License-Identifier: GPL-3.0-or-later
// The explanation of a result: the same values Compute stores, with the working between them,
// and how far a refused input got.

#include "calc/calc.h"
#include "calc/explain.h"
#include "calc/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pelk::calc {
namespace {

// Every value is compared with EXPECT_EQ and no tolerance, because the explanation must hold the
// very values ComputeWith stores for the same input and the same arithmetic.
TEST(Explanation, AgreesWithComputeOnTheWorkedExamples) {
    struct Case {
        const char* name;
        float frequency;
        float length;
        LineType line;
        bool lifted;
        unsigned folds;
    };
    // The count is F * L / 936. 7.15 and 135 give 1.03125, which needs neither step; 3.5 and 60
    // give about 0.224, lifted once to 1.224; 28.4 and 135 give about 4.096, folded by three to
    // 1.096. 66.5 ft gives about 0.508, just above the 0.5 where lifting ends. The negative count
    // -1.03125 is lifted only once, to -0.03125, and stays negative.
    const Case cases[] = {
        {"ordinary", 7.15f, 135.0f, kLadderLine, false, 0},
        {"lifted", 3.5f, 60.0f, kLadderLine, true, 0},
        {"folded_three_times", 28.4f, 135.0f, kLadderLine, false, 3},
        {"lifted_from_zero", 7.15f, 0.0f, kTwinlead, true, 0},
        {"neither", 7.15f, 66.5f, kLadderLine, false, 0},
        {"lifted_and_still_negative", -7.15f, 135.0f, kLadderLine, true, 0},
    };
    for (const Arithmetic arithmetic : {Arithmetic::Hardware, Arithmetic::Software}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Working w;
            ASSERT_EQ(ComputeWith(arithmetic, c.frequency, c.length, c.line, w), Outcome::Ok);
            const Explanation ex = ComputeExplained(c.frequency, c.length, c.line, arithmetic);
            EXPECT_EQ(ex.outcome, Outcome::Ok);
            EXPECT_EQ(ex.reached, Stage::Positions);
            EXPECT_EQ(ex.lifted, c.lifted);
            EXPECT_EQ(ex.folds, c.folds);
            EXPECT_EQ(ex.wavelengths, w.wavelengths);
            EXPECT_EQ(ex.loopFraction, w.loopFraction);
            EXPECT_EQ(ex.lineConstant, w.lineConstant);
            EXPECT_EQ(ex.imax, w.imax);
            // The argument starts from the count already rounded to 32 bits, not from the extended
            // quotient. Doubles hold this product exactly for these counts, so equality is a fair
            // check.
            EXPECT_EQ(ex.tangentArgument, (static_cast<double>(w.wavelengths) - 1.0) * 2.5);
            // Taking off whole wavelengths is exact in 32 bits here, so the lifted count less the
            // folds must equal the final count.
            EXPECT_EQ(ex.wavelengthsLifted - static_cast<float>(c.folds), ex.wavelengths);
        }
    }
}

TEST(Explanation, TheSevenFifteenMegahertzWorking) {
    const Explanation ex = ComputeExplained(7.15f, 135.0f, kLadderLine, Arithmetic::Software);
    // 936 / F and q keep all 64 bits; q is about 1.0312500138 and W rounds to 1.03125.
    EXPECT_EQ(ex.antennaWavelength, (Extended80{0x82E8BA114048EF9Cull, 0x4006}));
    EXPECT_EQ(ExtendedToDecimal(ex.antennaWavelength), "130.909089163012082258");
    // q is above 1.03125 by about 1.4e-8, less than half a float step there (about 6e-8), so the
    // stored count on the next line is exactly 1.03125, and (1.03125 - 1) * 2.5 is 0.078125.
    EXPECT_NEAR(ExtendedToDouble(ex.quotient), 1.0312500138, 1e-10);
    EXPECT_EQ(ex.wavelengthsStored, 1.03125f);
    EXPECT_EQ(ex.tangentArgument, 0.078125);
    EXPECT_EQ(ex.tangent, std::tan(0.078125));
}

TEST(Explanation, ShowsHowFarARefusedInputGot) {
    struct Case {
        const char* name;
        float frequency;
        float length;
        Outcome outcome;
        Stage reached;
    };
    // The stage is the last one completed, not the one that failed. 3e38 with 3e38 has a quotient
    // near 1e74, which the extended format holds but a float does not; 1e-40 MHz gets a loop
    // fraction, but 886 / 1e-40 is too large for a float position.
    const Case cases[] = {
        {"no_frequency", 0.0f, 135.0f, Outcome::NoFrequency, Stage::Inputs},
        {"infinite_length", 7.15f, std::numeric_limits<float>::infinity(), Outcome::OutOfRange,
         Stage::Inputs},
        {"quotient_beyond_32_bits", 3e38f, 3e38f, Outcome::OutOfRange, Stage::Quotient},
        {"count_of_2_24", 936.0f, 16777216.0f, Outcome::OutOfRange, Stage::Lift},
        {"positions_beyond_32_bits", 1e-40f, 135.0f, Outcome::OutOfRange, Stage::LoopFraction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Explanation ex = ComputeExplained(c.frequency, c.length, kLadderLine);
        EXPECT_EQ(ex.outcome, c.outcome);
        EXPECT_EQ(ex.reached, c.reached);
    }
}

TEST(ExtendedDecimal, ExactlyRoundedDigits) {
    struct Case {
        const char* name;
        Extended80 value;
        int digits;
        const char* text;
    };
    // The significand carries its leading 1 in bit 63, and the second number is the sign bit with
    // the exponent plus 16383: 0xA000000000000000 is 1.25 and 0xC000 is minus with 2^1, so -2.5.
    // Digits count significant ones, and trailing zeros are dropped: the value just below 16
    // rounds at three digits to 16.0 and prints as 16.
    const Case cases[] = {
        {"one", {1ull << 63, 16383}, 21, "1"},
        {"minus_two_and_a_half", {0xA000000000000000ull, 0xC000}, 21, "-2.5"},
        {"one_third", {0xAAAAAAAAAAAAAAABull, 16381}, 21, "0.333333333333333333342"},
        {"one_third_short", {0xAAAAAAAAAAAAAAABull, 16381}, 5, "0.33333"},
        {"smallest_denormal", {1, 0}, 21, "3.64519953188247460253e-4951"},
        {"largest", {~0ull, 0x7FFE}, 21, "1.18973149535723176502e+4932"},
        {"zero", {0, 0}, 21, "0"},
        {"negative_zero", {0, 0x8000}, 21, "-0"},
        {"infinity", {1ull << 63, 0x7FFF}, 21, "inf"},
        {"nan", {0xC000000000000000ull, 0xFFFF}, 21, "-nan"},
        {"carry_to_a_new_digit", {0xFFFFFFFFFFFFFFFFull, 16383 + 3}, 3, "16"},
        {"small_fixed", {1ull << 63, 16383 - 10}, 21, "0.0009765625"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtendedToDecimal(c.value, c.digits), c.text) << c.name;
    }
}

} // namespace
} // namespace pelk::calc
