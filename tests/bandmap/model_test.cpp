// SPDX-License-Identifier: GPL-3.0-or-later
// The band map from the model's impedance: the clearance over a band and a tolerance against
// a brute-force search, its profile along the runs against the clearance run by run, and
// the impedance the tuner sees.
#include "bandmap/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace pelk::bandmap {
namespace {

using Z = std::complex<double>;

// An impedance that swings the way a dipole's does near a full wave, from 1200 - j1500
// through 5000 ohm to 1500 + j1200 across 28 to 29.7 MHz, sampled as the engine would be.
antenna::ImpedanceCurve Swinging(double from, double to) {
    std::vector<antenna::FeedPoint> samples;
    const antenna::FrequencySweep sweep = antenna::SweepFor(from, to, 135.0);
    for (std::size_t i = 0; i < sweep.count; ++i) {
        const double f = sweep.At(i);
        const double t = (f - from) / (to - from);
        samples.push_back({f, {1200.0 + 3800.0 * std::sin(M_PI * t), -1500.0 + 2700.0 * t}});
    }
    return antenna::ImpedanceCurve(samples);
}

double BruteForce(const ModelSweep& sweep, const antenna::ImpedanceCurve& curve, double run) {
    const LineRange& line = sweep.Line();
    double least = 1.0;
    const double from = sweep.Range().fromMhz;
    const double to = sweep.Range().toMhz;
    const int frequencies = from == to ? 0 : 2000;
    const int constants = line.tolerance > 0.0 ? 400 : 0;
    for (int i = 0; i <= frequencies; ++i) {
        const double f = frequencies == 0 ? from : from + (to - from) * i / frequencies;
        const double p = antenna::LoopFraction(antenna::Reflection(curve.At(f), 450.0));
        for (int k = 0; k <= constants; ++k) {
            const double constant = constants == 0
                                        ? line.nominal
                                        : line.Low() + (line.High() - line.Low()) * k / constants;
            const double u = run * f / constant - p;
            const double quarters = 4.0 * u;
            least = std::min(least, std::fabs(quarters - std::round(quarters)) / 4.0);
        }
    }
    return least;
}

struct Case {
    const char* name;
    FrequencyRange range;
    double tolerance;
};
const Case kCases[] = {
    {"10 m, no tolerance", {28.0f, 29.7f}, 0.0},
    {"10 m, 3 %", {28.0f, 29.7f}, 0.03},
    {"a narrow segment", {28.0f, 28.3f}, 0.0},
    {"one frequency", {28.5f, 28.5f}, 0.01},
};

TEST(ModelClearance, MatchesABruteForceSearch) {
    for (const Case& c : kCases) {
        const antenna::ImpedanceCurve curve = Swinging(28.0, 29.7);
        const LineRange line{886.0, c.tolerance};
        const ModelSweep sweep = ModelSweep::Make(c.range, curve, line, antenna::FeedLine{});
        for (double run : {0.0, 12.3, 37.0, 61.5, 100.0, 135.0, 222.2}) {
            const Clearance exact = ClearanceOf(sweep, run);
            const double brute = BruteForce(sweep, curve, run);
            // The brute force samples, so it can only find as much clearance or more; the
            // grid's straight steps may differ from the curve by a hair.
            EXPECT_NEAR(exact.wavelengths, brute, 2e-4) << c.name << " at " << run;
            if (exact.wavelengths > 0.0) {
                // The worst case is where it says: the tuner end that far from that maximum.
                const double wavelength = exact.lineConstant / exact.mhz;
                EXPECT_NEAR(std::fabs(run - exact.maximumFeet), exact.feet, 1e-9) << c.name;
                EXPECT_NEAR(exact.feet / wavelength, exact.wavelengths, 1e-12) << c.name;
            } else {
                EXPECT_EQ(exact.maximumFeet, run) << c.name;
            }
        }
    }
}

TEST(ModelClearance, ProfileIsTheClearanceRunByRun) {
    std::mt19937 random(21);
    for (const Case& c : kCases) {
        const antenna::ImpedanceCurve curve = Swinging(28.0, 29.7);
        const ModelSweep sweep =
            ModelSweep::Make(c.range, curve, LineRange{886.0, c.tolerance}, antenna::FeedLine{});
        const Profile profile = ProfileOf(sweep, 0.0, 400.0);
        ASSERT_GE(profile.points.size(), 2u);
        EXPECT_EQ(profile.points.front().run, 0.0);
        EXPECT_EQ(profile.points.back().run, 400.0);
        std::uniform_real_distribution<double> runs(0.0, 400.0);
        for (int i = 0; i < 2000; ++i) {
            const double run = runs(random);
            EXPECT_NEAR(profile.At(run), ClearanceOf(sweep, run).wavelengths, 1e-9)
                << c.name << " at " << run;
        }
    }
}

TEST(TunerEnd, ShowsTheFeedPointThroughTheLine) {
    // A flat 2025 ohm feed point on 450 ohm line: a quarter wave (22.15 ft at 10 MHz) shows
    // 100 ohm, a half wave 2025 again; the SWR is 4.5 everywhere.
    const antenna::ImpedanceCurve flat(
        std::vector<antenna::FeedPoint>{{10.0, {2025.0, 0.0}}, {10.2, {2025.0, 0.0}}});
    const ModelSweep sweep =
        ModelSweep::Make({10.0f, 10.0f}, flat, LineRange{886.0, 0.0}, antenna::FeedLine{});
    const TunerEnd quarter = TunerEndOf(sweep, 22.15);
    EXPECT_NEAR(quarter.least.ohms.real(), 100.0, 1e-6);
    EXPECT_NEAR(quarter.least.ohms.imag(), 0.0, 1e-6);
    EXPECT_NEAR(quarter.swrGreatest, 4.5, 1e-9);
    EXPECT_NEAR(std::abs(TunerEndOf(sweep, 44.3).greatest.ohms), 2025.0, 1e-6);
    EXPECT_TRUE(quarter.Within(50.0, 1000.0));
    EXPECT_FALSE(quarter.Within(150.0, 1000.0));

    // The mask along the runs: within 50 to 1000 ohm only near the odd quarter waves.
    const Profile mask = TunerMask(sweep, 0.0, 100.0, 50.0, 1000.0);
    EXPECT_EQ(mask.At(22.15), 1.0);
    EXPECT_EQ(mask.At(66.45), 1.0);
    EXPECT_EQ(mask.At(0.0), 0.0);
    EXPECT_EQ(mask.At(44.3), 0.0);
    for (double run = 0.0; run <= 100.0; run += 0.37) {
        // Away from a change by more than the mask's step, it says what the tuner sees.
        const bool ok = TunerEndOf(sweep, run).Within(50.0, 1000.0);
        if (TunerEndOf(sweep, run - 0.05).Within(50.0, 1000.0) == ok &&
            TunerEndOf(sweep, run + 0.05).Within(50.0, 1000.0) == ok) {
            EXPECT_EQ(mask.At(run), ok ? 1.0 : 0.0) << run;
        }
    }
}

} // namespace
} // namespace pelk::bandmap
