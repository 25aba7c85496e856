// SPDX-License-Identifier: GPL-3.0-or-later
// The position rule for any index, and how much of a frequency text the scan uses.

#include "calc/arith.h"
#include "calc/calc.h"
#include "calc/loop.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

namespace pelk::calc {
namespace {

// The rule written out once more in the software form: the step of the calculation's eight.
float ByHand(float frequency, const Working& w, double halfSteps) {
    const SoftExtended half =
        (SoftExtended::FromFloat(w.lineConstant) * SoftExtended::FromDouble(0.5)) /
        SoftExtended::FromFloat(frequency);
    return (half * SoftExtended::FromDouble(halfSteps) + SoftExtended::FromFloat(w.imax[0]))
        .ToFloat();
}

TEST(LinePositions, AnyIndexByTheCalculationsOwnRule) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> mhz(0.1f, 60.0f);
    std::uniform_real_distribution<float> feet(1.0f, 1000.0f);
    std::uniform_int_distribution<std::int64_t> far(-2000000, 2000000);
    for (int k = 0; k < 20000; ++k) {
        const float f = mhz(rng);
        const float l = feet(rng);
        const LineType line = static_cast<LineType>(k % 2);
        Working w;
        ASSERT_EQ(Compute(f, l, line, w), Outcome::Ok);
        // The first eight are the calculation's, bit for bit.
        for (std::int64_t i = 0; i < 8; ++i) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(ImaxAt(f, w, i)),
                      std::bit_cast<std::uint32_t>(w.imax[static_cast<std::size_t>(i)]))
                << f << " MHz " << l << " ft index " << i;
        }
        // Beyond them, behind the feed point, and the voltage maxima: the same rule in the
        // software form, so hardware and software agree.
        for (const std::int64_t i : {std::int64_t{-1}, std::int64_t{8}, far(rng)}) {
            ASSERT_EQ(ImaxAt(f, w, i), ByHand(f, w, static_cast<double>(i))) << i;
            ASSERT_EQ(VmaxAt(f, w, i), ByHand(f, w, static_cast<double>(i) + 0.5)) << i;
        }
    }
}

// 7.15 MHz, 135 ft, ladder line: half step 886 × 0.5 / 7.15 = 61.958 ft, first 30.172 ft.
TEST(LinePositions, WorkedCase) {
    Working w;
    ASSERT_EQ(Compute(7.15f, 135.0f, kLadderLine, w), Outcome::Ok);
    EXPECT_NEAR(ImaxAt(7.15f, w, -1), -31.786, 0.001);
    EXPECT_NEAR(ImaxAt(7.15f, w, 100), 6225.97, 0.01);
    EXPECT_NEAR(VmaxAt(7.15f, w, -1), -0.807, 0.001);
    EXPECT_NEAR(VmaxAt(7.15f, w, 0), 61.151, 0.001);
}

TEST(ScanUsed, CharactersOfTheNumberUsed) {
    struct Case {
        const char* text;
        bool scanned;
        std::size_t used;
    };
    const Case cases[] = {
        {"7.15", true, 4},  {" 7.15 MHz", true, 5}, {"7,15", true, 1}, {"1e", true, 1},
        {"2.5e+", true, 3}, {"1e5x", true, 3},      {"+.5", true, 3},  {"abc", false, 0},
        {"", false, 0},     {"-", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float f = -1.0f;
        std::size_t used = 99;
        EXPECT_EQ(ScanFrequency(c.text, f, used), c.scanned);
        EXPECT_EQ(used, c.used);
    }
}

} // namespace
} // namespace pelk::calc
