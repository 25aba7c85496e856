// SPDX-License-Identifier: GPL-3.0-or-later
// The line's equations against hand-worked cases: a short, an open, a matched line, a
// quarter-wave inverter, a half-wave repeater, and the loss.
#include "antenna/feedline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace pelk::antenna {
namespace {

using Z = std::complex<double>;

// 450 ohm line of velocity factor 0.9: at 10 MHz its wavelength is 88.6 ft.
const FeedLine kLadder{450.0, 886.0, 0.0, 10.0};
constexpr double kWavelength = 88.6;

TEST(StandingWave, MaximaFromTheReflection) {
    struct Row {
        const char* name;
        Z load;
        double firstCurrentMax; // line wavelengths from the feed point
        double swr;
    };
    const Row rows[] = {
        // A short: the current is greatest at the feed point itself.
        {"short", {0.0, 0.0}, 0.0, INFINITY},
        // An open: the voltage is greatest there, the current a quarter wave on.
        {"open", {1e15, 0.0}, 0.25, INFINITY},
        // Resistive below Z0: G = (73 - 450) / 523 < 0, as a short; SWR 450 / 73.
        {"73 ohm resonant half wave", {73.0, 0.0}, 0.0, 450.0 / 73.0},
        // Resistive above Z0: G > 0, as an open; SWR 4500 / 450.
        {"4500 ohm full wave", {4500.0, 0.0}, 0.25, 10.0},
        // Z = j Z0: G = j, theta = pi/2: current max at 1/8 + 1/4 = 3/8.
        {"inductive j Z0", {0.0, 450.0}, 0.375, INFINITY},
        // Z = -j Z0: G = -j, theta = -pi/2: current max at -1/8 + 1/4 = 1/8.
        {"capacitive -j Z0", {0.0, -450.0}, 0.125, INFINITY},
        // Z = Z0 (1 + j): G = j / (2 + j) = (1 + 2j) / 5, |G| = 1/sqrt(5).
        {"Z0 (1 + j)",
         {450.0, 450.0},
         std::atan2(2.0, 1.0) / (4.0 * M_PI) + 0.25,
         (1.0 + 1.0 / std::sqrt(5.0)) / (1.0 - 1.0 / std::sqrt(5.0))},
        // Matched: no standing wave; the convention places it a quarter wave on.
        {"matched", {450.0, 0.0}, 0.25, 1.0},
    };
    for (const Row& row : rows) {
        const Z g = Reflection(row.load, 450.0);
        EXPECT_NEAR(LoopFraction(g), row.firstCurrentMax, 1e-9) << row.name;
        if (std::isinf(row.swr)) {
            EXPECT_GT(Swr(g), 1e6) << row.name;
        } else {
            EXPECT_NEAR(Swr(g), row.swr, 1e-9 * row.swr) << row.name;
        }
        // The current is greatest at that position: |1 - G e^(-2jbd)| peaks there.
        if (std::abs(g) > 0.0) {
            auto current = [&](double wl) {
                return std::abs(1.0 - g * std::exp(Z(0.0, -4.0 * M_PI * wl)));
            };
            const double at = LoopFraction(g);
            EXPECT_GE(current(at) + 1e-12, current(at + 0.01)) << row.name;
            EXPECT_GE(current(at) + 1e-12, current(at - 0.01)) << row.name;
        }
    }
}

TEST(Transformation, HandWorkedLosslessCases) {
    struct Row {
        const char* name;
        Z load;
        double wavelengths;
        Z expected;
    };
    const Row rows[] = {
        {"matched line shows Z0", {450.0, 0.0}, 0.37, {450.0, 0.0}},
        {"quarter wave inverts", {100.0, 0.0}, 0.25, {2025.0, 0.0}},               // 450^2 / 100
        {"quarter wave inverts complex", {100.0, 100.0}, 0.25, {1012.5, -1012.5}}, // Z0^2 / ZL
        {"half wave repeats", {73.0, 42.5}, 0.5, {73.0, 42.5}},
        {"two half waves repeat", {3000.0, -1500.0}, 1.0, {3000.0, -1500.0}},
        {"short, eighth wave: j Z0 tan(pi/4)", {0.0, 0.0}, 0.125, {0.0, 450.0}},
        {"open, eighth wave: -j Z0 cot(pi/4)", {1e15, 0.0}, 0.125, {0.0, -450.0}},
        {"short, quarter wave: an open", {0.0, 0.0}, 0.25, {INFINITY, 0.0}},
        {"zero length", {73.0, 42.5}, 0.0, {73.0, 42.5}},
    };
    for (const Row& row : rows) {
        const Z z = ImpedanceAt(kLadder, row.load, 10.0, row.wavelengths * kWavelength);
        if (std::isinf(row.expected.real())) {
            EXPECT_GT(std::abs(z), 1e9) << row.name;
            continue;
        }
        EXPECT_NEAR(z.real(), row.expected.real(), 1e-6 * (1.0 + std::abs(row.expected)))
            << row.name;
        EXPECT_NEAR(z.imag(), row.expected.imag(), 1e-6 * (1.0 + std::abs(row.expected)))
            << row.name;
    }
}

TEST(Transformation, LossScalesAsConductorLossAndDampsTheLine) {
    const FeedLine lossy{450.0, 886.0, 1.0, 10.0}; // 1 dB per 100 ft at 10 MHz
    // ln(10) / 20 nepers a dB: 0.0011513 Np/ft at 10 MHz, twice that at 40 MHz.
    EXPECT_NEAR(lossy.Attenuation(10.0), 0.0011512925, 1e-9);
    EXPECT_NEAR(lossy.Attenuation(40.0), 2.0 * lossy.Attenuation(10.0), 1e-15);
    EXPECT_NEAR(lossy.Attenuation(2.5), 0.5 * lossy.Attenuation(10.0), 1e-15);
    EXPECT_EQ(kLadder.Attenuation(10.0), 0.0);

    // A matched line stays matched however lossy.
    const Z matched = ImpedanceAt(lossy, {450.0, 0.0}, 10.0, 300.0);
    EXPECT_NEAR(std::abs(matched - Z(450.0, 0.0)), 0.0, 1e-9);

    // A shorted quarter wave of lossy line: Z0 tanh(al + j pi/2) = Z0 coth(al). With
    // al = 22.15 ft x 0.0011513 = 0.025501 Np, coth(al) = 1/al + al/3 = 39.2227, so
    // 17650 ohm instead of an open; the lossless line would show no finite figure.
    const Z shorted = ImpedanceAt(lossy, {0.0, 0.0}, 10.0, kWavelength / 4.0);
    EXPECT_NEAR(shorted.real(), 17650.0, 1.0);
    EXPECT_NEAR(shorted.imag(), 0.0, 1e-6);

    // Far down a lossy line every load looks like Z0: 2000 ft is 20 dB each way.
    const Z far = ImpedanceAt(lossy, {5000.0, 3000.0}, 10.0, 2000.0);
    EXPECT_NEAR(far.real(), 450.0, 10.0);
    EXPECT_NEAR(far.imag(), 0.0, 10.0);
}

} // namespace
} // namespace pelk::antenna
