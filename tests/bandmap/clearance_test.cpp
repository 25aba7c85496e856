// SPDX-License-Identifier: GPL-3.0-or-later
// The clearance of a run over a whole band and a tolerance on the line: worked cases done by
// hand, the claim it rests on (the tuner end's position rises with the frequency but for a
// small step back at each fold) held against dense sampling of the calculation, and the
// exact figure held against the least distance that sampling finds.
#include "bandmap/clearance.h"

#include "calc/calc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace pelk::bandmap {
namespace {

constexpr float kDoublet = 135.0f;

BandSweep Sweep(float from, float to, float dipole, double constant, double tolerance) {
    BandSweep sweep;
    EXPECT_EQ(BandSweep::Make({from, to}, dipole, {constant, tolerance}, sweep), calc::Outcome::Ok);
    return sweep;
}

// Worked by hand, for a 135 ft doublet on 450 ohm ladder line (K = 886 ft x MHz). The tuner
// end sits at u = R F / K - P line wavelengths from the first current maximum; a current
// maximum lies at every multiple of 1/2, a voltage maximum at every odd multiple of 1/4.
//
// Whole band: 80 m in Region 2, 3.5 to 4.0 MHz, a run of 20 ft.
//   3.5 MHz: q = 135 x 3.5 / 936 = 0.50481, not lifted, no fold: W = 0.50481,
//            P = 0.25 - tan(2.5 x (0.50481 - 1)) / 12.02 = 0.25 + tan(1.23798) / 12.02
//              = 0.25 + 2.89330 / 12.02 = 0.49067 (the first maximum 124.2 ft down);
//            u = 20 x 3.5 / 886 - 0.49067 = 0.07901 - 0.49067 = -0.41167.
//   4.0 MHz: q = 0.57692 = W, P = 0.25 + tan(1.05769) / 12.02 = 0.39765 (88.1 ft);
//            u = 20 x 4 / 886 - 0.39765 = 0.09029 - 0.39765 = -0.30736.
//   No fold lies between (q stays below 1.5), so u takes every value in
//   [-0.41167, -0.30736], inside the gap from -1/2 (a current maximum) to -1/4 (a voltage
//   maximum): 0.08833 from the one at 3.5 MHz, 0.05736 from the other at 4.0 MHz. The
//   clearance is 0.05736 wl at 4.0 MHz, nearest a voltage maximum: below a margin of 1/16.
//   In feet, at 4.0 MHz (221.5 ft a wavelength): 12.71 ft, the voltage maximum at
//   221.5 x (-1/4 + 0.39765) = 32.70 ft.
//
// Segment: 80:3.5-3.6, a run of 100 ft.
//   3.5 MHz: u = 100 x 3.5 / 886 - 0.49067 = 0.39503 - 0.49067 = -0.09564.
//   3.6 MHz: q = 0.51923, P = 0.46521 (114.5 ft); u = 0.40632 - 0.46521 = -0.05889.
//   The gap is -1/4 to 0: 0.15436 from the voltage maximum, 0.05889 from the current
//   maximum at 0. Clearance 0.05889 wl at 3.6 MHz (246.11 ft a wavelength: 14.49 ft), the
//   current maximum at 246.11 x 0.46521 = 114.49 ft. The whole band (u up to
//   100 x 4 / 886 - 0.39765 = 0.05382) takes u through 0: a current maximum reaches the
//   tuner end, clearance 0.
//
// Spot frequency: 40:7.03, a run of 100 ft.
//   q = 1.01394 = W, P = 0.25 - tan(0.03486) / 12.02 = 0.24710;
//   u = 100 x 7.03 / 886 - 0.24710 = 0.79345 - 0.24710 = 0.54635: 0.04635 past the current
//   maximum at 1/2. 126.03 ft a wavelength: 5.84 ft, the maximum at
//   126.03 x (1/2 + 0.24710) = 94.16 ft.
//
// Tolerance: 20:14.175 with 3 %, a run of 100 ft.
//   q = 2.04447, folded once: W = 1.04447, P = 0.24071.
//   K from 859.42 to 912.58: u from 100 x 14.175 / 912.58 - 0.24071 = 1.31258 to
//   100 x 14.175 / 859.42 - 0.24071 = 1.40866. The gap is 5/4 (a voltage maximum) to 3/2:
//   0.06258 and 0.09134. Clearance 0.06258 wl at K = 912.58 (64.38 ft a wavelength:
//   4.03 ft), just at a margin of 1/16; without the tolerance u = 1.35918 and the clearance
//   is 0.10918, from the same voltage maximum (62.51 ft a wavelength: 6.82 ft).
TEST(Clearance, WorkedCases) {
    struct Case {
        const char* name;
        float from;
        float to;
        double run;
        double tolerance;
        double wavelengths;
        double mhz;
        double lineConstant;
        MaxKind nearest;
        double feet;
        double maximumFeet;
    };
    const Case cases[] = {
        {"whole band", 3.5f, 4.0f, 20.0, 0.0, 0.05736, 4.0, 886.0, MaxKind::Voltage, 12.71, 32.70},
        {"segment", 3.5f, 3.6f, 100.0, 0.0, 0.05889, 3.6, 886.0, MaxKind::Current, 14.49, 114.49},
        {"spot frequency", 7.03f, 7.03f, 100.0, 0.0, 0.04635, 7.03, 886.0, MaxKind::Current, 5.84,
         94.16},
        {"tolerance", 14.175f, 14.175f, 100.0, 0.03, 0.06258, 14.175, 912.58, MaxKind::Voltage,
         4.03, 95.97},
        {"spot without the tolerance", 14.175f, 14.175f, 100.0, 0.0, 0.10918, 14.175, 886.0,
         MaxKind::Voltage, 6.82, 93.18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Clearance clearance =
            ClearanceOf(Sweep(c.from, c.to, kDoublet, 886.0, c.tolerance), c.run);
        EXPECT_NEAR(clearance.wavelengths, c.wavelengths, 5e-5);
        EXPECT_NEAR(clearance.mhz, c.mhz, 1e-6);
        EXPECT_NEAR(clearance.lineConstant, c.lineConstant, 1e-9);
        EXPECT_EQ(clearance.nearest, c.nearest);
        EXPECT_NEAR(clearance.feet, c.feet, 0.006);
        EXPECT_NEAR(clearance.maximumFeet, c.maximumFeet, 0.006);
        EXPECT_NEAR(std::fabs(clearance.maximumFeet - c.run), clearance.feet, 1e-9);
    }
    // The segment's whole band: a current maximum reaches the tuner end inside 80 m.
    const Clearance whole = ClearanceOf(Sweep(3.5f, 4.0f, kDoublet, 886.0, 0.0), 100.0);
    EXPECT_TRUE(whole.AtMaximum());
    EXPECT_EQ(whole.nearest, MaxKind::Current);
    EXPECT_EQ(whole.lineConstant, 886.0);
    // There, the calculation's first current maximum is at the run itself.
    calc::Working working;
    ASSERT_EQ(calc::Compute(static_cast<float>(whole.mhz), kDoublet, calc::kLadderLine, working),
              calc::Outcome::Ok);
    EXPECT_NEAR(working.imax[0], 100.0, 0.001);
    EXPECT_EQ(whole.maximumFeet, 100.0);
}

TEST(Clearance, SpotWithoutToleranceIsTheCalculationsOwnDistance) {
    // At one frequency and one constant the clearance is the distance from the run to the
    // nearest of the calculation's positions or the points a quarter wavelength past them.
    for (float mhz : {1.9f, 3.75f, 7.15f, 10.125f, 14.175f, 28.5f}) {
        for (double run : {0.0, 33.3, 100.0, 319.9, 777.7}) {
            SCOPED_TRACE(testing::Message() << mhz << " MHz, " << run << " ft");
            calc::Working w;
            ASSERT_EQ(calc::Compute(mhz, kDoublet, calc::kTwinlead, w), calc::Outcome::Ok);
            const double wavelength = 787.0 / mhz;
            double best = 1e9;
            for (int n = -2; n < 200; ++n) {
                const double current = w.imax[0] + n * wavelength / 2;
                best = std::min(
                    {best, std::fabs(current - run), std::fabs(current + wavelength / 4 - run)});
            }
            const Clearance c = ClearanceOf(Sweep(mhz, mhz, kDoublet, 787.0, 0.0), run);
            EXPECT_NEAR(c.feet, best, 2e-4);
            EXPECT_NEAR(c.wavelengths, best / wavelength, 1e-6);
        }
    }
}

TEST(Clearance, FoldsSplitABandAndStepBackALittle) {
    // 135 ft folds where q = 135 F / 936 = 1.5, at 10.4 MHz: a range across it has two
    // pieces, and the position steps down by half a wavelength and 0.00076 more.
    const BandSweep sweep = Sweep(10.0f, 11.0f, kDoublet, 886.0, 0.0);
    ASSERT_EQ(sweep.Pieces().size(), 2u);
    const Piece& below = sweep.Pieces()[0];
    const Piece& above = sweep.Pieces()[1];
    EXPECT_DOUBLE_EQ(below.high.mhz, 10.4);
    EXPECT_DOUBLE_EQ(above.low.mhz, 10.4);
    for (double run : {0.0, 50.0, 500.0}) {
        const double step = below.high.Position(run) - above.low.Position(run);
        EXPECT_NEAR(step, 0.5 + 0.000761, 2e-6);
    }
    // A spot frequency and a band between folds have one piece; a band over three folds four.
    EXPECT_EQ(Sweep(10.4f, 10.4f, kDoublet, 886.0, 0.0).Pieces().size(), 1u);
    EXPECT_EQ(Sweep(28.0f, 29.7f, kDoublet, 886.0, 0.03).Pieces().size(), 1u);
    // 3 to 25 MHz starts lifted (q = 0.43) and folds at q = 0.5, 1.5, 2.5 and 3.5: the first
    // piece, a whole one (q 0.5 to 1.5, where a maximum reaches the tuner end at every run),
    // the rest of the whole ones as one, and the last.
    EXPECT_EQ(Sweep(3.0f, 25.0f, kDoublet, 886.0, 0.0).Pieces().size(), 4u);
    // So a dipole of a million feet over 1 to 300 MHz (320 000 folds) stays four pieces, and
    // is at a maximum at every run.
    const BandSweep wide = Sweep(1.0f, 300.0f, 1e6f, 886.0, 0.0);
    EXPECT_EQ(wide.Pieces().size(), 4u);
    for (double run : {0.0, 123.4, 99999.0}) {
        EXPECT_TRUE(ClearanceOf(wide, run).AtMaximum());
    }
    // A lifted short dipole folds into q = 0.5 the same way.
    EXPECT_EQ(Sweep(3.0f, 4.0f, 130.0f, 886.0, 0.0).Pieces().size(), 2u);
}

// The position of the tuner end the calculation gives, in line wavelengths from its first
// current maximum, for a line constant of `constant`.
struct Sampled {
    double position = 0.0;
    std::int64_t folds = 0;
};
Sampled Sample(float mhz, float dipole, double constant, double run) {
    calc::Working w;
    EXPECT_EQ(calc::Compute(mhz, dipole, calc::kLadderLine, w), calc::Outcome::Ok);
    const double wavelength = constant / mhz;
    const double first = wavelength * w.loopFraction; // the first current maximum, feet
    const double q = static_cast<double>(dipole) * mhz / 936.0;
    return {(run - first) / wavelength, std::llround(q - w.wavelengths)};
}

double ToGrid(double position) {
    return std::fabs(position - std::round(4.0 * position) / 4.0);
}

TEST(Clearance, PositionRisesWithFrequencyAndFallsWithTheConstant) {
    std::mt19937 random(12);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int folds = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const float dipole = static_cast<float>(20.0 + 480.0 * unit(random));
        const double run = 1000.0 * unit(random);
        const float from = static_cast<float>(1.8 + 50.0 * unit(random));
        const float to = static_cast<float>(from * (1.0 + 0.15 * unit(random)));
        const double constant = 600.0 + 380.0 * unit(random);
        SCOPED_TRACE(testing::Message() << dipole << " ft, " << run << " ft run, " << from << "-"
                                        << to << " MHz, K " << constant);
        Sampled previous = Sample(from, dipole, constant, run);
        float previousMhz = from;
        for (int i = 1; i <= 2000; ++i) {
            const float mhz = from + (to - from) * static_cast<float>(i) / 2000.0f;
            const Sampled now = Sample(mhz, dipole, constant, run);
            if (now.folds == previous.folds) {
                EXPECT_GE(now.position - previous.position, -1e-12) << mhz;
            } else {
                // One fold. Narrow it down to two neighbouring frequencies: there the
                // position drops by half a wavelength and 0.00076 more, never by less.
                ASSERT_EQ(now.folds, previous.folds + 1) << mhz;
                float below = previousMhz;
                float above = mhz;
                while (std::nextafter(below, above) < above) {
                    const float mid = below + (above - below) / 2.0f;
                    const float probe =
                        mid > below && mid < above ? mid : std::nextafter(below, above);
                    (Sample(probe, dipole, constant, run).folds == previous.folds ? below : above) =
                        probe;
                }
                const double back = Sample(above, dipole, constant, run).position -
                                    Sample(below, dipole, constant, run).position + 0.5;
                EXPECT_LT(back, 0.0) << below;
                EXPECT_GT(back, -0.001) << below;
                EXPECT_NEAR(back, -0.000761, 3e-5) << below;
                ++folds;
            }
            previous = now;
            previousMhz = mhz;
        }
        const double lower = Sample(from, dipole, constant * 1.01, run).position;
        EXPECT_LE(lower, Sample(from, dipole, constant, run).position);
    }
    EXPECT_GT(folds, 50); // the random cases do cross folds
}

TEST(Clearance, ExactFigureIsTheLeastThatDenseSamplingApproaches) {
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<MapBand> bands = DefaultBands(Region::Two);
    int atMaximum = 0;
    int clear = 0;
    int overFolds = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const float dipole = static_cast<float>(10.0 + 290.0 * unit(random));
        const double run = trial % 10 == 0 ? 0.0 : 600.0 * unit(random);
        const double constant = 650.0 + 330.0 * unit(random);
        const double tolerance = trial % 3 == 0 ? 0.0 : 0.05 * unit(random);
        FrequencyRange range = bands[static_cast<std::size_t>(trial) % bands.size()].range;
        if (trial % 4 == 1) { // a random stretch instead, often over a fold
            range.fromMhz = static_cast<float>(2.0 + 40.0 * unit(random));
            range.toMhz = static_cast<float>(range.fromMhz * (1.0 + 0.3 * unit(random)));
        }
        SCOPED_TRACE(testing::Message()
                     << dipole << " ft, run " << run << " ft, " << range.fromMhz << "-"
                     << range.toMhz << " MHz, K " << constant << " +-" << tolerance);
        const BandSweep sweep = Sweep(range.fromMhz, range.toMhz, dipole, constant, tolerance);
        const Clearance exact = ClearanceOf(sweep, run);
        (exact.AtMaximum() ? atMaximum : clear) += 1;
        overFolds += sweep.Pieces().size() > 1 ? 1 : 0;

        constexpr int kSteps = 3000;
        constexpr int kConstants = 6;
        double least = 1.0;
        double largestStep = 0.0;
        for (int k = 0; k <= kConstants; ++k) {
            const double K = constant * (1.0 - tolerance + 2.0 * tolerance * k / kConstants);
            Sampled previous = Sample(range.fromMhz, dipole, K, run);
            least = std::min(least, ToGrid(previous.position));
            for (int i = 1; i <= kSteps; ++i) {
                const float mhz =
                    range.fromMhz + (range.toMhz - range.fromMhz) * static_cast<float>(i) / kSteps;
                const Sampled now = Sample(mhz, dipole, K, run);
                least = std::min(least, ToGrid(now.position));
                if (now.folds == previous.folds) {
                    largestStep = std::max(largestStep, now.position - previous.position);
                }
                previous = now;
            }
        }
        // Neighbouring constants at one frequency lie this far apart at most.
        largestStep =
            std::max(largestStep, run * range.toMhz * (2.0 * tolerance * constant / kConstants) /
                                      std::pow(constant * (1.0 - tolerance), 2));
        // Sampling never gets below the exact figure, and comes within a step of it.
        EXPECT_GE(least, exact.wavelengths - 1e-5);
        EXPECT_LE(least, exact.wavelengths + largestStep + 2e-6);
        // The worst case lies where it is said to: inside the band and the tolerance, and
        // the calculation there gives the figure.
        EXPECT_TRUE(exact.mhz >= range.fromMhz && exact.mhz <= range.toMhz) << exact.mhz;
        EXPECT_GE(exact.lineConstant, constant * (1.0 - tolerance) - 1e-9);
        EXPECT_LE(exact.lineConstant, constant * (1.0 + tolerance) + 1e-9);
        // (At a fold the worst case is the limit from one side, which the calculation reaches
        // only nearly.)
        bool atFold = false;
        for (std::size_t i = 1; i < sweep.Pieces().size(); ++i) {
            atFold = atFold || sweep.Pieces()[i].low.mhz == exact.mhz;
        }
        if (!atFold) {
            const double there = ToGrid(
                Sample(static_cast<float>(exact.mhz), dipole, exact.lineConstant, run).position);
            EXPECT_NEAR(there, exact.wavelengths, exact.AtMaximum() ? 1e-4 : 2e-6);
        }
    }
    // Both kinds of answer, and bands over folds, among the random cases.
    EXPECT_GT(atMaximum, 30);
    EXPECT_GT(clear, 30);
    EXPECT_GT(overFolds, 20);
}

} // namespace
} // namespace pelk::bandmap
