// The band map's computation: where the maxima fall, the verdict and its margin, the runs
// that are ok on every band, metres at the edge.
#include "bandmap/bandmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace pelk::bandmap {
namespace {

constexpr Band k40m{"40", "7.150", 7.150f};

Pattern Make(const Band& band, float dipole, calc::LineType line = calc::kLadderLine) {
    Pattern pattern;
    EXPECT_EQ(Pattern::Make(band.mhz, dipole, line, pattern), calc::Outcome::Ok);
    return pattern;
}

// A 135 ft doublet on 40 m (7.150 MHz) with 450 ohm ladder line, worked by hand:
//   line wavelength  886 / 7.15 = 123.916 ft; half of it 61.958 ft, a quarter 30.979 ft
//   the calculation's first current maximum: 30.172 ft (its line "30.2  92.1  154.1 ...")
//   current maxima   30.172 + n * 61.958:  -31.786, 30.172, 92.130, 154.088, 216.046
//   voltage maxima   a quarter further:     -0.807, 61.151, 123.109, 185.067
//   margin           123.916 / 16 = 7.745 ft
//   near current     [22.43, 37.92]  [84.39, 99.87]  [146.34, 161.83]
//   near voltage     [-8.55, 6.94]   [53.41, 68.90]  [115.36, 130.85]  [177.32, 192.81]
//   ok between them  (6.94, 22.43)  (37.92, 53.41)  (68.90, 84.39)  (99.87, 115.36)
//                    (130.85, 146.34)
TEST(BandMapWorkedCase, DoubletOn40mWithLadderLine) {
    const Pattern pattern = Make(k40m, 135.0f);
    EXPECT_NEAR(pattern.Wavelength(), 123.916, 0.001);
    EXPECT_NEAR(pattern.CurrentMax(0), 30.172, 0.001);
    EXPECT_NEAR(pattern.CurrentMax(1), 92.130, 0.001);
    EXPECT_NEAR(pattern.CurrentMax(-1), -31.786, 0.001);
    EXPECT_NEAR(pattern.VoltageMax(-1), -0.807, 0.001);
    EXPECT_NEAR(pattern.VoltageMax(0), 61.151, 0.001);

    struct Case {
        const char* name;
        double run;
        Verdict verdict;
        double currentMax; // nearest, by hand
        double voltageMax;
    };
    const Case cases[] = {
        {"at the antenna: high impedance just behind it", 0.0, Verdict::NearVoltageMax, 30.172,
         -0.807},
        {"short run between V and I", 15.0, Verdict::Ok, 30.172, -0.807},
        {"on the first current max", 30.0, Verdict::NearCurrentMax, 30.172, -0.807},
        {"just inside the first current zone", 37.9, Verdict::NearCurrentMax, 30.172, 61.151},
        {"just outside the first current zone", 38.0, Verdict::Ok, 30.172, 61.151},
        {"between I and V", 45.0, Verdict::Ok, 30.172, 61.151},
        {"on a voltage max", 61.0, Verdict::NearVoltageMax, 30.172, 61.151},
        {"between V and I", 75.0, Verdict::Ok, 92.130, 61.151},
        {"on the second current max", 92.0, Verdict::NearCurrentMax, 92.130, 61.151},
        {"between I and V again", 107.0, Verdict::Ok, 92.130, 123.109},
        {"a wavelength out", 123.0, Verdict::NearVoltageMax, 123.109 - 30.979, 123.109},
        {"in the fifth ok stretch", 140.0, Verdict::Ok, 154.088, 123.109},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BandReport report = Classify(k40m, pattern, kDefaultMargin, c.run);
        EXPECT_EQ(report.verdict, c.verdict);
        EXPECT_NEAR(report.currentMax, c.currentMax, 0.001);
        EXPECT_NEAR(report.voltageMax, c.voltageMax, 0.001);
        EXPECT_NEAR(report.toCurrentMax, std::fabs(c.currentMax - c.run), 0.001);
        EXPECT_NEAR(report.marginFeet, 7.745, 0.001);
    }
}

TEST(BandMapWorkedCase, OkStretchesOn40m) {
    const std::vector<Interval> ok = OkIntervals({Make(k40m, 135.0f)}, kDefaultMargin, 0, 150);
    const double expected[][2] = {
        {6.94, 22.43}, {37.92, 53.41}, {68.90, 84.39}, {99.87, 115.36}, {130.85, 146.34}};
    ASSERT_EQ(ok.size(), std::size(expected));
    for (std::size_t i = 0; i < ok.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(ok[i].from, expected[i][0], 0.005);
        EXPECT_NEAR(ok[i].to, expected[i][1], 0.005);
        EXPECT_TRUE(ok[i].fromOpen); // a near zone's edge is near, not ok
        EXPECT_TRUE(ok[i].toOpen);
    }
}

TEST(BandMapWorkedCase, RangeEndsInsideAnOkStretchAreClosed) {
    const std::vector<Interval> ok = OkIntervals({Make(k40m, 135.0f)}, kDefaultMargin, 10, 45);
    ASSERT_EQ(ok.size(), 2u);
    EXPECT_EQ(ok[0].from, 10.0);
    EXPECT_FALSE(ok[0].fromOpen);
    EXPECT_NEAR(ok[0].to, 22.43, 0.005);
    EXPECT_NEAR(ok[1].from, 37.92, 0.005);
    EXPECT_EQ(ok[1].to, 45.0);
    EXPECT_FALSE(ok[1].toOpen);
    EXPECT_TRUE(OkIntervals({Make(k40m, 135.0f)}, kDefaultMargin, 25, 35).empty());
    EXPECT_TRUE(OkIntervals({Make(k40m, 135.0f)}, kDefaultMargin, 50, 40).empty());
}

// The calculation's eight positions are continued from the same first position with the
// same spacing: the n-th is the first plus n half-wavelengths, rounded once to 32 bits
// (not a sum that drifts), in both directions, and each voltage maximum the first plus
// n + 1/2 half-wavelengths.
TEST(BandMapPattern, ContinuesTheCalculationsPositions) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> length(1.0f, 600.0f);
    for (int trial = 0; trial < 2000; ++trial) {
        const Band& band = kBands[static_cast<std::size_t>(trial) % kBands.size()];
        const float dipole = length(random);
        const calc::LineType line = trial % 3 == 0 ? calc::kTwinlead : calc::kLadderLine;
        calc::Working working;
        ASSERT_EQ(calc::Compute(band.mhz, dipole, line, working), calc::Outcome::Ok);
        const Pattern pattern = Make(band, dipole, line);
        for (std::int64_t n = 0; n < 8; ++n)
            ASSERT_EQ(pattern.CurrentMax(n), working.imax[static_cast<std::size_t>(n)]);
        const double step = static_cast<double>(working.lineConstant) * 0.5 / band.mhz;
        for (std::int64_t n : {std::int64_t{-3}, std::int64_t{-1}, std::int64_t{8}, std::int64_t{9},
                               std::int64_t{57}, std::int64_t{4000}}) {
            const double exact = working.imax[0] + static_cast<double>(n) * step;
            const float at = static_cast<float>(pattern.CurrentMax(n));
            const double ulp = std::nextafter(std::fabs(at), INFINITY) - std::fabs(at);
            ASSERT_LE(std::fabs(at - exact), 0.5 * ulp + 1e-9 * std::fabs(exact))
                << band.name << " m, " << dipole << " ft, index " << n;
            // A voltage maximum is a quarter wavelength on, by the same rule: one rounding.
            const auto voltage = static_cast<float>(pattern.VoltageMax(n));
            const double voltageExact = exact + step / 2.0;
            const double voltageUlp =
                std::nextafter(std::fabs(voltage), INFINITY) - std::fabs(voltage);
            ASSERT_LE(std::fabs(voltage - voltageExact),
                      0.5 * voltageUlp + 1e-9 * std::fabs(voltageExact));
        }
    }
}

TEST(BandMapPattern, NearestMaximaOnALongLine) {
    // Far beyond the calculation's eight: 40 m, index 8 at 30.172 + 8 * 61.958 = 525.836.
    const Pattern pattern = Make(k40m, 135.0f);
    const BandReport report = Classify(k40m, pattern, kDefaultMargin, 525.0);
    EXPECT_NEAR(report.currentMax, 525.836, 0.001);
    EXPECT_EQ(report.verdict, Verdict::NearCurrentMax);
    // 20000 ft out: index 322 at 30.172 + 322 * 61.958 = 19980.661.
    const BandReport far = Classify(k40m, pattern, kDefaultMargin, 19985.0);
    EXPECT_NEAR(far.currentMax, 19980.661, 0.002);
    EXPECT_NEAR(far.voltageMax, 19980.661 + 30.979, 0.002);
    EXPECT_EQ(far.verdict, Verdict::NearCurrentMax);
}

// A point within the margin of a maximum counts as near it, the edge included.
TEST(BandMapMargin, ZoneEdgesAreNear) {
    const Pattern pattern = Make(k40m, 135.0f);
    const double wavelength = pattern.Wavelength();
    struct Case {
        const char* name;
        double maximum;
        Verdict near;
    };
    const Case cases[] = {
        {"current max", pattern.CurrentMax(1), Verdict::NearCurrentMax},
        {"voltage max", pattern.VoltageMax(1), Verdict::NearVoltageMax},
    };
    for (double margin : {kDefaultMargin, 0.01, 0.1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " margin " + std::to_string(margin));
            const Zone zone = NearZone(c.maximum, wavelength, margin);
            EXPECT_EQ(Classify(k40m, pattern, margin, zone.to).verdict, c.near);
            EXPECT_EQ(Classify(k40m, pattern, margin, zone.from).verdict, c.near);
            EXPECT_EQ(Classify(k40m, pattern, margin, std::nextafter(zone.to, 1e9)).verdict,
                      Verdict::Ok);
            EXPECT_EQ(Classify(k40m, pattern, margin, std::nextafter(zone.from, -1e9)).verdict,
                      Verdict::Ok);
        }
    }
}

TEST(BandMapMargin, WideMarginsLeaveNoRoomAndTheNearerMaximumDecides) {
    const Pattern pattern = Make(k40m, 135.0f);
    // Zones of 0.12 wl leave 0.01 wl (1.24 ft) between a current and a voltage zone.
    const std::vector<Interval> narrow = OkIntervals({pattern}, 0.12, 0, 150);
    ASSERT_EQ(narrow.size(), 5u);
    for (const Interval& ok : narrow)
        EXPECT_NEAR(ok.to - ok.from, 0.01 * pattern.Wavelength(), 1e-4);
    // From 1/8 on they meet: nothing is left of the stretch longer than a rounding.
    for (const Interval& ok : OkIntervals({pattern}, 0.2, 0, 150))
        ADD_FAILURE() << "ok at " << ok.from << " to " << ok.to;
    // Within both zones, the nearer maximum gives the verdict. 61.151 - 30.979 / 2 midway.
    EXPECT_EQ(Classify(k40m, pattern, 0.2, 40.0).verdict, Verdict::NearCurrentMax);
    EXPECT_EQ(Classify(k40m, pattern, 0.2, 50.0).verdict, Verdict::NearVoltageMax);
}

// The verdicts and the suggestions come from the same zones: a run is ok on every band
// exactly when an ok interval holds it.
TEST(BandMapSuggest, AgreesWithTheVerdictsEverywhere) {
    struct Case {
        const char* name;
        double margin;
        std::vector<Band> bands;
    };
    // At 1/16 the ten bands leave no run up to 300 ft ok on all of them; three do.
    const Case cases[] = {
        {"80, 40 and 20 m at 1/16", kDefaultMargin, {kBands[1], kBands[3], kBands[5]}},
        {"all bands at 0.03", 0.03, {kBands.begin(), kBands.end()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pattern> patterns;
        for (const Band& band : c.bands)
            patterns.push_back(Make(band, 135.0f));
        const std::vector<Interval> ok = OkIntervals(patterns, c.margin, 0, 300);
        std::size_t okRuns = 0;
        for (int tenth = 0; tenth <= 3000; ++tenth) {
            const double run = tenth / 10.0;
            bool everywhere = true;
            for (std::size_t b = 0; b < c.bands.size(); ++b)
                everywhere &=
                    Classify(c.bands[b], patterns[b], c.margin, run).verdict == Verdict::Ok;
            bool inside = false;
            for (const Interval& interval : ok)
                inside |= interval.Contains(run);
            ASSERT_EQ(everywhere, inside) << "run " << run;
            okRuns += inside ? 1 : 0;
        }
        EXPECT_GT(okRuns, 0u) << "the check saw no ok run";
        // Ascending and apart.
        for (std::size_t i = 1; i < ok.size(); ++i)
            EXPECT_LT(ok[i - 1].to, ok[i].from);
    }
}

// Shown bounds lie on the printed grid and inside the interval; typed back as a run they
// are ok; one grid step further out they are not.
TEST(BandMapSuggest, ShownBoundsAreOkRunsOnTheGrid) {
    std::vector<Pattern> patterns;
    for (const Band& band : kBands)
        patterns.push_back(Make(band, 135.0f));
    const std::vector<Interval> ok = OkIntervals(patterns, 0.03, 0, 400);
    for (bool metres : {false, true}) {
        const Units units{metres};
        const double step = metres ? 0.01 : 0.1;
        const std::vector<ShownInterval> shown = ShowIntervals(ok, 100.0, units);
        ASSERT_FALSE(shown.empty());
        auto okEverywhere = [&](double feet) {
            for (std::size_t b = 0; b < kBands.size(); ++b)
                if (Classify(kBands[b], patterns[b], 0.03, feet).verdict != Verdict::Ok)
                    return false;
            return feet >= 0.0 && feet <= 400.0;
        };
        for (const ShownInterval& item : shown) {
            SCOPED_TRACE(std::to_string(item.from) + " to " + std::to_string(item.to));
            EXPECT_NEAR(item.from / step, std::round(item.from / step), 1e-6);
            EXPECT_NEAR(item.to / step, std::round(item.to / step), 1e-6);
            EXPECT_TRUE(okEverywhere(units.FeetOfShown(item.from)));
            EXPECT_TRUE(okEverywhere(units.FeetOfShown(item.to)));
            EXPECT_FALSE(okEverywhere(units.FeetOfShown(item.from - step)));
            EXPECT_FALSE(okEverywhere(units.FeetOfShown(item.to + step)));
        }
        for (std::size_t i = 1; i < shown.size(); ++i) {
            EXPECT_LE(std::fabs(shown[i - 1].change), std::fabs(shown[i].change));
        }
    }
}

TEST(BandMapSuggest, SmallestChangeFirst) {
    // 40 m alone from RUN 100 (hand values above): 100 sits in (99.87, 115.36), then
    // 84.3 is 15.7 shorter, 130.9 is 30.9 longer, 53.4 is 46.6 shorter.
    const std::vector<Interval> ok = OkIntervals({Make(k40m, 135.0f)}, kDefaultMargin, 50, 150);
    const std::vector<ShownInterval> shown = ShowIntervals(ok, 100.0, Units{});
    const ShownInterval expected[] = {
        {99.9, 115.3, 0.0}, {68.9, 84.3, -15.7}, {130.9, 146.3, 30.9}, {50.0, 53.4, -46.6}};
    ASSERT_EQ(shown.size(), std::size(expected));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shown[i].from, expected[i].from, 1e-9);
        EXPECT_NEAR(shown[i].to, expected[i].to, 1e-9);
        EXPECT_NEAR(shown[i].change, expected[i].change, 1e-9);
    }
    // A stretch with no point on the grid is not shown.
    EXPECT_TRUE(ShowIntervals({{61.41, 61.49, true, true}}, 0.0, Units{}).empty());
    const auto single = ShowIntervals({{61.45, 61.55, true, true}}, 0.0, Units{});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].from, single[0].to);
}

TEST(BandMapMetres, ConvertedAtTheEdge) {
    struct Case {
        const char* name;
        float metres;
        float feet;
    };
    const Case cases[] = {
        {"100 ft", 30.48f, 100.0f},
        {"135 ft", 41.148f, 135.0f},
        {"0", 0.0f, 0.0f},
        {"1 m", 1.0f, 3.2808399f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FeetFromMetres(c.metres), c.feet);
        EXPECT_EQ(Units{true}.FeetOfShown(c.metres), c.feet);
    }
    EXPECT_NEAR(Units{true}.Show(100.0), 30.48, 1e-12);
    EXPECT_EQ(Units{false}.Show(100.0), 100.0);
    EXPECT_EQ(Units{true}.Symbol(), "m");
    EXPECT_EQ(Units{true}.Decimals(), 2);
}

TEST(BandMapReport, EveryBandOrNone) {
    Input input;
    input.runFeet = 100.0;
    input.dipoleFeet = 135.0f;
    input.rangeFrom = 50.0;
    input.rangeTo = 150.0;
    input.suggest = true;
    Report report;
    ASSERT_EQ(MakeReport(input, report), calc::Outcome::Ok);
    ASSERT_EQ(report.bands.size(), kBands.size());
    ASSERT_EQ(report.patterns.size(), kBands.size());
    EXPECT_EQ(report.bands[3].band.name, "40");
    EXPECT_NEAR(report.bands[3].currentMax, 92.130, 0.001);
    EXPECT_EQ(report.bands[3].verdict, Verdict::Ok); // 7.87 ft from it, beyond 7.745
    for (const Interval& ok : report.ok) {
        EXPECT_GE(ok.from, 50.0);
        EXPECT_LE(ok.to, 150.0);
    }

    // A dipole of 10^12 ft is 3 * 10^10 wavelengths on 10 m: the calculation has no
    // result, and the report stays as it was.
    Input tooLong = input;
    tooLong.dipoleFeet = 1e12f;
    EXPECT_EQ(MakeReport(tooLong, report), calc::Outcome::OutOfRange);
    EXPECT_EQ(report.input.dipoleFeet, 135.0f);
    EXPECT_EQ(report.bands.size(), kBands.size());
}

TEST(BandMapReport, TwinleadShortensTheLineWavelength) {
    // 787 / 7.15 = 110.070 ft; the first current max 26.8 as the calculation prints it.
    const Pattern pattern = Make(k40m, 135.0f, calc::kTwinlead);
    EXPECT_NEAR(pattern.Wavelength(), 110.070, 0.001);
    EXPECT_NEAR(pattern.CurrentMax(0), 26.8, 0.05);
    EXPECT_EQ(LineLabel(calc::kTwinlead), "300 ohm twinlead");
    EXPECT_EQ(LineLabel(-1), "300 ohm twinlead");
    EXPECT_EQ(LineLabel(calc::kLadderLine), "450 ohm ladder line");
}

} // namespace
} // namespace pelk::bandmap
