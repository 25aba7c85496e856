// SPDX-License-Identifier: GPL-3.0-or-later
// Suggestions over a range of runs: the profiles held against a brute-force scan of the
// clearance at fine steps, the intervals that reach the margin and their ends, the local
// bests and the bands that limit them, and the intervals listed apart by the way a run
// would have to change.
#include "bandmap/clearance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace pelk::bandmap {
namespace {

std::vector<BandSweep> Sweeps(const std::vector<MapBand>& bands, float dipole, LineRange line) {
    std::vector<BandSweep> sweeps;
    for (const MapBand& band : bands) {
        BandSweep sweep;
        EXPECT_EQ(BandSweep::Make(band.range, dipole, line, sweep), calc::Outcome::Ok);
        sweeps.push_back(sweep);
    }
    return sweeps;
}

std::vector<MapBand> Parse(const char* text, Region region = Region::Two) {
    std::vector<MapBand> bands;
    std::string reason;
    EXPECT_TRUE(ParseBands(text, region, bands, reason)) << reason;
    return bands;
}

double Least(const std::vector<BandSweep>& sweeps, double run) {
    double least = 1.0;
    for (const BandSweep& sweep : sweeps) {
        least = std::min(least, LeastDistance(sweep, run));
    }
    return least;
}

TEST(Suggest, AgreesWithABruteForceScan) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const Region regions[] = {Region::One, Region::Two, Region::Three};
    const double margins[] = {1.0 / 16.0, 1.0 / 32.0, 1.0 / 64.0};
    int reached = 0;
    int notReached = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const Region region = regions[trial % 3];
        // A few bands of the region, some whole, some pinned to a frequency or a segment.
        std::vector<MapBand> all = DefaultBands(region);
        std::vector<MapBand> bands;
        for (MapBand band : all) {
            const double pick = unit(random);
            if (pick < 0.5) {
                continue;
            }
            const float width = band.range.toMhz - band.range.fromMhz;
            if (pick < 0.7) {
                band.range.toMhz = band.range.fromMhz = band.range.fromMhz + width * 0.3f;
            } else if (pick < 0.85) {
                band.range.toMhz = band.range.fromMhz + width * 0.1f;
            }
            bands.push_back(band);
        }
        if (bands.empty()) {
            bands.push_back(all[3]);
        }
        const float dipole = static_cast<float>(30.0 + 270.0 * unit(random));
        const LineRange line{650.0 + 330.0 * unit(random),
                             trial % 2 == 0 ? 0.0 : 0.04 * unit(random)};
        const double margin = margins[trial % 3];
        const double from = trial % 5 == 0 ? 0.0 : 300.0 * unit(random);
        const double to = from + 20.0 + 180.0 * unit(random);
        const double run = from + (to - from) * unit(random);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << bands.size() << " bands, "
                                        << dipole << " ft, K " << line.nominal << " +-"
                                        << line.tolerance << ", runs " << from << "-" << to);
        const std::vector<BandSweep> sweeps = Sweeps(bands, dipole, line);
        const Suggestions s = Suggest(sweeps, margin, from, to, run);
        std::vector<Profile> profiles;
        for (const BandSweep& sweep : sweeps) {
            profiles.push_back(ProfileOf(sweep, from, to));
        }
        (s.Reached() ? reached : notReached) += 1;

        constexpr double kStep = 0.01;
        double scannedBest = 0.0;
        for (double x = from; x <= to; x += kStep) {
            const double least = Least(sweeps, x);
            scannedBest = std::max(scannedBest, least);
            ASSERT_NEAR(s.combined.At(x), least, 1e-9) << x;
            for (std::size_t b = 0; b < sweeps.size(); ++b) {
                ASSERT_NEAR(profiles[b].At(x), LeastDistance(sweeps[b], x), 1e-9) << x;
            }
            const bool inside = std::any_of(s.clear.begin(), s.clear.end(),
                                            [&](const RunInterval& i) { return i.Contains(x); });
            if (least >= margin + 1e-9) {
                ASSERT_TRUE(inside) << x;
            }
            if (least <= margin - 1e-9) {
                ASSERT_FALSE(inside) << x;
            }
        }
        for (const RunInterval& interval : s.clear) {
            // Ends inside the range lie where the clearance meets the margin; the best run is
            // inside and has the clearance it is said to have.
            EXPECT_LE(interval.from, interval.to);
            if (interval.from > from) {
                EXPECT_NEAR(Least(sweeps, interval.from), margin, 1e-9);
            }
            if (interval.to < to) {
                EXPECT_NEAR(Least(sweeps, interval.to), margin, 1e-9);
            }
            EXPECT_TRUE(interval.Contains(interval.bestRun));
            EXPECT_NEAR(Least(sweeps, interval.bestRun), interval.bestWavelengths, 1e-9);
        }
        // The best local best is the scan's best, to within a step's rise.
        if (scannedBest > 0.0) {
            ASSERT_FALSE(s.best.empty());
            EXPECT_GE(s.best.front().wavelengths, scannedBest - 1e-9);
            EXPECT_LE(s.best.front().wavelengths, scannedBest + 0.1 * kStep);
        }
        for (std::size_t i = 0; i < s.best.size(); ++i) {
            const BestRun& best = s.best[i];
            EXPECT_NEAR(Least(sweeps, best.run), best.wavelengths, 1e-9);
            if (i > 0) {
                EXPECT_LE(best.wavelengths, s.best[i - 1].wavelengths);
            }
            ASSERT_FALSE(best.limiting.empty());
            for (std::size_t b : best.limiting) {
                EXPECT_NEAR(LeastDistance(sweeps[b], best.run), best.wavelengths, 1e-8);
            }
            for (std::size_t b = 0; b < sweeps.size(); ++b) {
                if (std::find(best.limiting.begin(), best.limiting.end(), b) ==
                    best.limiting.end()) {
                    EXPECT_GT(LeastDistance(sweeps[b], best.run), best.wavelengths);
                }
            }
        }
    }
    EXPECT_GT(reached, 5);
    EXPECT_GT(notReached, 5);
}

TEST(Suggest, LengthenAndShortenListedApartNearestFirst) {
    // Two spot frequencies leave many clear stretches on either side of a 150 ft run.
    const std::vector<BandSweep> sweeps = Sweeps(Parse("40:7.15,20:14.175"), 135.0f, {886.0});
    const Suggestions s = Suggest(sweeps, 1.0 / 16.0, 0.0, 300.0, 150.0);
    ASSERT_GE(s.longer.size(), 2u);
    ASSERT_GE(s.shorter.size(), 2u);
    for (std::size_t i = 0; i < s.longer.size(); ++i) {
        EXPECT_GT(s.longer[i].from, 150.0);
        if (i > 0) {
            EXPECT_GT(s.longer[i].from, s.longer[i - 1].to);
        }
    }
    for (std::size_t i = 0; i < s.shorter.size(); ++i) {
        EXPECT_LT(s.shorter[i].to, 150.0);
        if (i > 0) {
            EXPECT_LT(s.shorter[i].to, s.shorter[i - 1].from);
        }
    }
    EXPECT_EQ(s.longer.size() + s.shorter.size() + (s.around ? 1u : 0u), s.clear.size());
    // A run inside a clear stretch is listed as around, and nowhere else.
    const RunInterval inside = s.longer.front();
    const double middle = 0.5 * (inside.from + inside.to);
    const Suggestions again = Suggest(sweeps, 1.0 / 16.0, 0.0, 300.0, middle);
    ASSERT_TRUE(again.around.has_value());
    EXPECT_EQ(again.around->from, inside.from);
    EXPECT_EQ(again.around->to, inside.to);
    EXPECT_EQ(again.longer.size() + again.shorter.size() + 1, again.clear.size());
}

TEST(Suggest, WholeBandsOfA135FtDoubletLeaveNoRunThatReachesTheMargin) {
    // 80 to 10 m of Region 2 on ladder line: no run up to 400 ft keeps 1/16 wavelength from
    // every maximum at every frequency; the best there is, and the bands that hold it down.
    const std::vector<MapBand> bands = Parse("80,60,40,30,20,17,15,12,10");
    const std::vector<BandSweep> sweeps = Sweeps(bands, 135.0f, {886.0});
    SuggestLimits threeBest;
    threeBest.best = 3;
    const Suggestions s = Suggest(sweeps, 1.0 / 16.0, 0.0, 400.0, 100.0, threeBest);
    EXPECT_FALSE(s.Reached());
    EXPECT_FALSE(s.around.has_value());
    ASSERT_EQ(s.best.size(), 3u);
    EXPECT_GT(s.best.front().wavelengths, 0.0);
    EXPECT_LT(s.best.front().wavelengths, 1.0 / 16.0);
    EXPECT_GE(s.best.front().limiting.size(), 1u);
    // The old single-frequency answer, 319.9 to 320.3 ft, meets a current maximum inside 80 m,
    // 15 m and 10 m.
    for (const char* name : {"80", "15", "10"}) {
        const auto band = std::find_if(bands.begin(), bands.end(),
                                       [&](const MapBand& b) { return b.name == name; });
        EXPECT_TRUE(
            ClearanceOf(sweeps[static_cast<std::size_t>(band - bands.begin())], 320.0).AtMaximum())
            << name;
    }
}

TEST(Suggest, ARangeOfOneRunAndARangeWithoutBands) {
    const std::vector<BandSweep> sweeps = Sweeps(Parse("40:7.15"), 135.0f, {886.0});
    const Suggestions one = Suggest(sweeps, 1.0 / 16.0, 100.0, 100.0, 100.0);
    ASSERT_EQ(one.combined.points.size(), 1u);
    EXPECT_NEAR(one.combined.points[0].wavelengths, LeastDistance(sweeps[0], 100.0), 1e-12);
    EXPECT_EQ(one.clear.size(), one.combined.points[0].wavelengths >= 1.0 / 16.0 ? 1u : 0u);
    const Suggestions none = Suggest({}, 1.0 / 16.0, 0.0, 100.0, 50.0);
    EXPECT_TRUE(none.combined.points.empty());
    EXPECT_FALSE(none.Reached());
    EXPECT_TRUE(none.best.empty());
}

} // namespace
} // namespace pelk::bandmap
