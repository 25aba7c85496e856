// SPDX-License-Identifier: GPL-3.0-or-later
// The current-loop calculation: the worked examples as typed texts and the exact result line,
// in both forms of the extended arithmetic; the inputs that have no result; and the rules
// themselves on many random inputs.

#include "calc/calc.h"
#include "calc/loop.h"
#include "tests/common/worked_examples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pelk::calc {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float Frequency(const char* text) {
    float f = 0.0f;
    EXPECT_TRUE(ScanFrequency(text, f)) << text;
    return f;
}

float Length(const char* text) {
    float l = 0.0f;
    EXPECT_TRUE(ParseLength(text, l)) << text;
    return l;
}

// A value printed with n decimals stands for every float within half a unit of its last digit.
::testing::AssertionResult Shows(float value, const char* printed) {
    const double expected = std::stod(printed);
    const char* point = std::strchr(printed, '.');
    const int decimals = point == nullptr ? 0 : static_cast<int>(std::strlen(point + 1));
    const double tolerance = 0.5 * std::pow(10.0, -decimals);
    if (std::fabs(static_cast<double>(value) - expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << value << " is not " << printed;
}

std::string ArithmeticTestName(const ::testing::TestParamInfo<Arithmetic>& info) {
    return info.param == Arithmetic::Hardware ? "Hardware" : "Software";
}

class ComputeForm : public ::testing::TestWithParam<Arithmetic> {
protected:
    void SetUp() override {
        if (GetParam() == Arithmetic::Hardware && !HasHardwareExtended()) {
            GTEST_SKIP() << "no x87 extended arithmetic here";
        }
    }

    Outcome Run(float f, float l, LineType line, Working& out) const {
        return ComputeWith(GetParam(), f, l, line, out);
    }
};

using pelk::test::kWorkedExamples;

TEST_P(ComputeForm, WorkedExamples) {
    for (const auto& e : kWorkedExamples) {
        SCOPED_TRACE(e.name);
        Working w;
        ASSERT_EQ(Run(Frequency(e.frequency), Length(e.length), e.line, w), Outcome::Ok);
        EXPECT_TRUE(Shows(w.wavelengths, e.wavelengths));
        EXPECT_TRUE(Shows(w.loopFraction, e.loopFraction));
        EXPECT_EQ(w.lineConstant, e.line == kLadderLine ? 886.0f : 787.0f);
        EXPECT_EQ(w.imaxIndex, 8);
        EXPECT_EQ(FormatImaxLine(w.imax), e.resultLine);
    }
}

// Inputs where plain 64-bit arithmetic gives another result line (found by
// bench/calc/binary64_search); the line here is the extended one, the program's.
struct Boundary {
    const char* name;
    const char* frequency;
    const char* length;
    LineType line;
    const char* resultLine;
};

const Boundary kBoundaries[] = {
    {"ladder_26_949_187", "26.949", "187", kLadderLine,
     "4.3  20.7  37.2  53.6  70.1  86.5  102.9  119.4"},
    {"ladder_3_524_255", "3.524", "255", kLadderLine,
     "64.9  190.7  316.4  442.1  567.8  693.5  819.2  944.9"},
    {"twinlead_25_349_273", "25.349", "273", kTwinlead,
     "3.9  19.4  34.9  50.4  66.0  81.5  97.0  112.5"},
    {"twinlead_20_3388_299", "20.3388", "299", kTwinlead,
     "0.2  19.6  38.9  58.3  77.6  97.0  116.3  135.6"},
    {"ladder_13_1_108_75", "13.1", "108.75", kLadderLine,
     "31.2  65.0  98.8  132.6  166.4  200.3  234.1  267.9"},
    {"ladder_23_617_146_75", "23.617", "146.75", kLadderLine,
     "12.2  31.0  49.8  68.5  87.3  106.0  124.8  143.6"},
};

TEST_P(ComputeForm, InputsWhere64BitArithmeticDiffers) {
    for (const Boundary& b : kBoundaries) {
        SCOPED_TRACE(b.name);
        const float f = Frequency(b.frequency);
        const float l = Length(b.length);
        Working extended;
        Working binary64;
        ASSERT_EQ(Run(f, l, b.line, extended), Outcome::Ok);
        ASSERT_EQ(ComputeWith(Arithmetic::Binary64, f, l, b.line, binary64), Outcome::Ok);
        EXPECT_EQ(FormatImaxLine(extended.imax), b.resultLine);
        EXPECT_NE(FormatImaxLine(binary64.imax), b.resultLine);
    }
}

// The worked examples do not depend on the extended format: 64-bit arithmetic gives them too.
TEST(Compute, WorkedExamplesHoldIn64BitArithmetic) {
    for (const auto& e : kWorkedExamples) {
        SCOPED_TRACE(e.name);
        Working w;
        ASSERT_EQ(
            ComputeWith(Arithmetic::Binary64, Frequency(e.frequency), Length(e.length), e.line, w),
            Outcome::Ok);
        EXPECT_EQ(FormatImaxLine(w.imax), e.resultLine);
    }
}

TEST(Compute, UsesTheDefaultArithmetic) {
    Working a;
    Working b;
    ASSERT_EQ(Compute(7.15f, 135.0f, kLadderLine, a), Outcome::Ok);
    ASSERT_EQ(ComputeWith(DefaultArithmetic(), 7.15f, 135.0f, kLadderLine, b), Outcome::Ok);
    EXPECT_EQ(a.imax, b.imax);
}

struct Refusal {
    const char* name;
    float frequency;
    float length;
    Outcome outcome;
};

const Refusal kRefusals[] = {
    {"no_frequency", 0.0f, 135.0f, Outcome::NoFrequency},
    {"negative_zero_frequency", -0.0f, 135.0f, Outcome::NoFrequency},
    {"no_frequency_before_a_bad_length", 0.0f, kInf, Outcome::NoFrequency},
    {"infinite_frequency", kInf, 135.0f, Outcome::OutOfRange},
    {"negative_infinite_frequency", -kInf, 135.0f, Outcome::OutOfRange},
    {"nan_frequency", std::numeric_limits<float>::quiet_NaN(), 135.0f, Outcome::OutOfRange},
    {"infinite_length", 7.15f, kInf, Outcome::OutOfRange},
    {"nan_length", 7.15f, std::numeric_limits<float>::quiet_NaN(), Outcome::OutOfRange},
    {"quotient_beyond_32_bits", 3e38f, 3e38f, Outcome::OutOfRange},
    {"negative_quotient_beyond_32_bits", -3e38f, 3e38f, Outcome::OutOfRange},
    {"count_of_2_24", 936.0f, 16777216.0f, Outcome::OutOfRange},
    {"count_far_beyond_2_24", 7.15f, 3e9f, Outcome::OutOfRange},
    {"positions_beyond_32_bits", 1e-40f, 135.0f, Outcome::OutOfRange},
};

TEST_P(ComputeForm, RefusesInputsWithoutResultAndKeepsTheOldOne) {
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.name);
        Working kept;
        ASSERT_EQ(Run(7.15f, 135.0f, kLadderLine, kept), Outcome::Ok);
        Working w = kept;
        EXPECT_EQ(Run(r.frequency, r.length, kLadderLine, w), r.outcome);
        EXPECT_EQ(w.imax, kept.imax);
        EXPECT_EQ(w.wavelengths, kept.wavelengths);
        EXPECT_EQ(w.loopFraction, kept.loopFraction);
    }
}

// The last counts below 2^24 still have a result, after the lift on the negative side.
TEST_P(ComputeForm, CountsJustBelowTheLimit) {
    Working w;
    ASSERT_EQ(Run(936.0f, 16777215.0f, kLadderLine, w), Outcome::Ok);
    EXPECT_EQ(w.wavelengths, 1.0f); // 2^24 - 1 folds to exactly one wavelength
    ASSERT_EQ(Run(936.0f, -16777216.0f, kLadderLine, w), Outcome::Ok);
    EXPECT_EQ(w.wavelengths, -16777215.0f); // lifted once, not folded
}

// A negative count is never folded, so it has a result however far down it lies; from about
// -858,993,458 wavelengths on the tangent gives up, counts as 0, and the fraction is 0.25.
TEST_P(ComputeForm, NegativeCountsBeyondTheLimitRunOn) {
    Working w;
    ASSERT_EQ(Run(936.0f, -16777218.0f, kLadderLine, w), Outcome::Ok);
    EXPECT_EQ(w.wavelengths, -16777216.0f); // lifted once; 1.0 no longer changes it
    ASSERT_EQ(Run(936.0f, -1e9f, kLadderLine, w), Outcome::Ok);
    EXPECT_EQ(w.loopFraction, 0.25f);
    EXPECT_EQ(FormatImaxLine(w.imax), "0.2  0.7  1.2  1.7  2.1  2.6  3.1  3.5");
}

INSTANTIATE_TEST_SUITE_P(BothForms, ComputeForm,
                         ::testing::Values(Arithmetic::Hardware, Arithmetic::Software),
                         ArithmeticTestName);

TEST(LoopTangent, GivesZeroFromTwoToTheThirtyOneOn) {
    struct Case {
        const char* name;
        double argument;
        double tangent;
    };
    const Case cases[] = {
        {"two_to_the_31", 2147483648.0, 0.0},
        {"minus_two_to_the_31", -2147483648.0, 0.0},
        {"far_beyond", 1e300, 0.0},
        {"infinity", std::numeric_limits<double>::infinity(), 0.0},
        {"minus_infinity", -std::numeric_limits<double>::infinity(), 0.0},
        {"just_below", 2147483647.0, std::tan(2147483647.0)},
        {"two_to_the_27_still_evaluated", 134217728.0, std::tan(134217728.0)},
        {"the_7_15_mhz_argument", 0.078125, std::tan(0.078125)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoopTangent(c.argument), c.tangent);
    }
}

// The fields of a result line.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t gap = line.find("  ", start);
        fields.push_back(line.substr(start, gap - start));
        if (gap == std::string::npos) {
            return fields;
        }
        start = gap + 2;
    }
}

// Random frequencies and lengths over the whole range a float can hold, both signs.
class RandomInputs : public ::testing::Test {
protected:
    float Magnitude(float low, float high) {
        return std::exp2(
            std::uniform_real_distribution<float>(std::log2(low), std::log2(high))(m_rng));
    }
    float Sign() { return (m_rng() & 1) != 0 ? -1.0f : 1.0f; }
    std::mt19937_64 m_rng{0xF01Du};
};

TEST_F(RandomInputs, FoldKeepsTheCountInItsBandForInputsOfOneSign) {
    for (int i = 0; i < 200000; ++i) {
        const float sign = Sign();
        const float f = sign * Magnitude(1e-3f, 1e4f);
        const float l = sign * Magnitude(1e-3f, 1e7f);
        Working w;
        if (Compute(f, l, kLadderLine, w) != Outcome::Ok) {
            continue;
        }
        ASSERT_GE(w.wavelengths, 0.5f) << f << " MHz, " << l << " ft";
        ASSERT_LT(w.wavelengths, 1.5f) << f << " MHz, " << l << " ft";
        ASSERT_GE(w.loopFraction, -0.0005f);
        ASSERT_LE(w.loopFraction, 0.5005f);
    }
}

TEST_F(RandomInputs, PositionsFollowEveryHalfLineWavelength) {
    for (int i = 0; i < 200000; ++i) {
        const float f = Sign() * Magnitude(0.5f, 100.0f);
        const float l = Sign() * Magnitude(1.0f, 1e5f);
        const LineType line = static_cast<LineType>(i & 1);
        Working w;
        ASSERT_EQ(Compute(f, l, line, w), Outcome::Ok);
        const double half = w.lineConstant * 0.5 / static_cast<double>(f);
        ASSERT_NEAR(w.imax[0], w.lineConstant / static_cast<double>(f) * w.loopFraction,
                    std::fabs(static_cast<double>(w.imax[0])) * 1e-7 + 1e-30);
        for (std::size_t k = 0; k + 1 < w.imax.size(); ++k) {
            // Each position is rounded once to 32 bits: half a unit of its last place.
            const double a = w.imax[k];
            const double b = w.imax[k + 1];
            const double rounding = (std::fabs(a) + std::fabs(b)) * 0x1p-24 * 1.000001;
            ASSERT_NEAR(b - a, half, rounding) << f << " MHz, " << l << " ft, position " << k;
        }
    }
}

// A line of one's own: with the two lines' constants it is Compute bit for bit; with any
// other constant the count and the loop fraction stay as they are (they do not depend on the
// line), the first position is that fraction of this line's wavelength, and the others follow
// by the calculation's own rule.
TEST_F(RandomInputs, ComputeOnLineIsComputeWithItsConstant) {
    for (int i = 0; i < 100000; ++i) {
        const float f = Sign() * Magnitude(0.5f, 100.0f);
        const float l = Sign() * Magnitude(1.0f, 1e5f);
        const LineType line = static_cast<LineType>(i & 1);
        Working preset;
        Working own;
        ASSERT_EQ(Compute(f, l, line, preset), Outcome::Ok);
        ASSERT_EQ(ComputeOnLine(f, l, line == kLadderLine ? 886.0f : 787.0f, own), Outcome::Ok);
        ASSERT_EQ(own.lineConstant, preset.lineConstant);
        ASSERT_EQ(own.loopFraction, preset.loopFraction);
        ASSERT_EQ(own.imaxIndex, preset.imaxIndex);
        for (std::size_t k = 0; k < own.imax.size(); ++k) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(own.imax[k]),
                      std::bit_cast<std::uint32_t>(preset.imax[k]))
                << f << " MHz, " << l << " ft, position " << k;
        }

        const float constant = std::uniform_real_distribution<float>(491.0f, 984.0f)(m_rng);
        ASSERT_EQ(ComputeOnLine(f, l, constant, own), Outcome::Ok);
        EXPECT_EQ(own.lineConstant, constant);
        ASSERT_EQ(own.wavelengths, preset.wavelengths);
        ASSERT_EQ(own.loopFraction, preset.loopFraction);
        ASSERT_NEAR(own.imax[0], constant / static_cast<double>(f) * own.loopFraction,
                    std::fabs(static_cast<double>(own.imax[0])) * 1e-7 + 1e-30);
        for (std::size_t k = 0; k < own.imax.size(); ++k) {
            ASSERT_EQ(own.imax[k], ImaxAt(f, own, static_cast<std::int64_t>(k)));
        }
    }
}

TEST_F(RandomInputs, NegativeFrequencyMirrorsNegativeLength) {
    for (int i = 0; i < 100000; ++i) {
        const float f = Magnitude(0.5f, 100.0f);
        const float l = Magnitude(0.01f, 1e5f);
        Working negativeFrequency;
        Working negativeLength;
        ASSERT_EQ(Compute(-f, l, kLadderLine, negativeFrequency), Outcome::Ok);
        ASSERT_EQ(Compute(f, -l, kLadderLine, negativeLength), Outcome::Ok);
        ASSERT_EQ(negativeFrequency.wavelengths, negativeLength.wavelengths);
        ASSERT_EQ(negativeFrequency.loopFraction, negativeLength.loopFraction);
        for (std::size_t k = 0; k < 8; ++k) {
            ASSERT_EQ(negativeFrequency.imax[k], -negativeLength.imax[k]) << f << ", " << l;
        }
        // So each field of one line is the other's with its sign turned ("-0.0" included;
        // only a zero position is "0.0" on both).
        const std::vector<std::string> mirror = Fields(FormatImaxLine(negativeFrequency.imax));
        const std::vector<std::string> fields = Fields(FormatImaxLine(negativeLength.imax));
        ASSERT_EQ(mirror.size(), 8u);
        ASSERT_EQ(fields.size(), 8u);
        for (std::size_t k = 0; k < 8; ++k) {
            const std::string& b = fields[k];
            const std::string expected = negativeLength.imax[k] == 0.0f ? b
                                         : b[0] == '-'                  ? b.substr(1)
                                                                        : "-" + b;
            ASSERT_EQ(mirror[k], expected) << f << " MHz, " << l << " ft";
        }
    }
}

TEST_F(RandomInputs, OneStepFoldEqualsTheLoop) {
    for (int i = 0; i < 200000; ++i) {
        // Every binade from 1.5 up to 2^24, and the integers and halves among them.
        float w = Magnitude(1.5f, 16777215.0f);
        if (i % 4 == 0) {
            w = std::floor(w) + (i % 8 == 0 ? 0.5f : 0.0f);
        }
        if (w < 1.5f) {
            w = 1.5f;
        }
        float looped = w;
        // The loop is long only for large counts; step down by whole binades of 2^k to keep
        // the test quick, each step exact below 2^24 as the single subtractions are.
        while (looped >= 1.5f) {
            float step = 1.0f;
            while (looped - step * 2.0f >= 1.5f) {
                step *= 2.0f;
            }
            looped -= step;
        }
        ASSERT_EQ(FoldWavelengths(w), looped) << w;
    }
    EXPECT_EQ(FoldWavelengths(1.5f), 0.5f);
    EXPECT_EQ(FoldWavelengths(2.5f), 0.5f);
    EXPECT_EQ(FoldWavelengths(16777215.0f), 1.0f);
    EXPECT_EQ(FoldWavelengths(std::nextafter(1.5f, 0.0f)), std::nextafter(1.5f, 0.0f));
}

TEST(Compute, EveryLineTypeButZeroIsTwinlead) {
    Working twinlead;
    ASSERT_EQ(Compute(7.15f, 135.0f, kTwinlead, twinlead), Outcome::Ok);
    for (const LineType line : {LineType{-1}, LineType{2}, LineType{-32768}, LineType{32767}}) {
        Working w;
        ASSERT_EQ(Compute(7.15f, 135.0f, line, w), Outcome::Ok);
        EXPECT_EQ(w.lineConstant, 787.0f) << line;
        EXPECT_EQ(w.imax, twinlead.imax) << line;
    }
}

} // namespace
} // namespace pelk::calc
