// SPDX-License-Identifier: GPL-3.0-or-later
// The dipole's description as typed (ground, wire), what the engine cannot model, and the
// deck: its segments and its geometry read back from the wire cards.
#include "antenna/antenna.h"
#include "antenna/deck.h"
#include "antenna/impedance_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace pelk::antenna {
namespace {

// Accepted texts come first, then refused ones, then the description. "AVERAGE " and " 4 , 0 "
// show that letter case and surrounding blanks do not matter, and that a conductivity of 0 is
// allowed.
TEST(GroundText, NamedAndTypedGrounds) {
    struct Row {
        const char* text;
        GroundKind kind;
        double permittivity;
        double conductivity;
    };
    const Row rows[] = {
        {"average", GroundKind::Real, 13.0, 0.005}, {"AVERAGE ", GroundKind::Real, 13.0, 0.005},
        {"poor", GroundKind::Real, 13.0, 0.002},    {"good", GroundKind::Real, 20.0, 0.0303},
        {"sea", GroundKind::Real, 81.0, 5.0},       {"free", GroundKind::Free, 1.0, 0.0},
        {"perfect", GroundKind::Perfect, 1.0, 0.0}, {"15,0.01", GroundKind::Real, 15.0, 0.01},
        {" 4 , 0 ", GroundKind::Real, 4.0, 0.0},
    };
    for (const Row& row : rows) {
        Ground ground;
        std::string reason;
        ASSERT_TRUE(ParseGround(row.text, ground, reason)) << row.text << ": " << reason;
        EXPECT_EQ(ground.kind, row.kind) << row.text;
        // The figures are compared for a Real ground alone; the 1.0 and 0.0 in the free and
        // perfect rows only fill the struct and are not checked.
        if (row.kind == GroundKind::Real) {
            EXPECT_DOUBLE_EQ(ground.permittivity, row.permittivity) << row.text;
            EXPECT_DOUBLE_EQ(ground.conductivity, row.conductivity) << row.text;
        }
    }
    // Refused are an empty or unknown name, a pair with a half missing, a permittivity of 0.5,
    // conductivities of -1 and 11, a third figure, a nan and a semicolon as separator. The sea row
    // above shows that a conductivity of 5 still passes.
    const char* refused[] = {"",      "mud",   "13",         "13,",   ",0.005",  "0.5,0.005",
                             "13,-1", "13,11", "13,0.005,1", "nan,1", "13;0.005"};
    for (const char* text : refused) {
        // A fresh Ground starts out named "average", which is what lets the name check below
        // notice a refused text that renamed it.
        Ground ground;
        std::string reason;
        EXPECT_FALSE(ParseGround(text, ground, reason)) << text;
        EXPECT_FALSE(reason.empty()) << text;
        EXPECT_EQ(ground.name, "average") << text; // left as it was
    }
    Ground typed;
    std::string reason;
    ASSERT_TRUE(ParseGround("15,0.01", typed, reason));
    // A typed pair has no name to show, so its description starts at "ground"; the default one
    // puts its name in front.
    EXPECT_EQ(DescribeGround(typed), "ground (relative permittivity 15, conductivity 0.01 S/m)");
    EXPECT_EQ(DescribeGround(Ground{}),
              "average ground (relative permittivity 13, conductivity 0.005 S/m)");
}

TEST(WireText, GaugesAndDiameters) {
    struct Row {
        const char* text;
        double millimetres;
        const char* label;
    };
    // The gauge diameters agree with the AWG rule, 0.127 mm times 92 to the power (36 - n) / 39:
    // gauge 14 gives 1.628 mm and gauge 0 gives 8.251 mm. An inch size is multiplied by 25.4, so
    // 0.064 in is 1.6256 mm. The label keeps the unit that was typed.
    const Row rows[] = {
        {"14", 1.628, "#14 AWG copper"},     {"#14", 1.628, "#14 AWG copper"},
        {"awg 12", 2.053, "#12 AWG copper"}, {"10awg", 2.588, "#10 AWG copper"},
        {"0", 8.251, "#0 AWG copper"},       {"2mm", 2.0, "2 mm copper"},
        {"1.6 mm", 1.6, "1.6 mm copper"},    {"0.064in", 1.6256, "0.064 in copper"},
    };
    for (const Row& row : rows) {
        Wire wire;
        std::string reason;
        ASSERT_TRUE(ParseWire(row.text, wire, reason)) << row.text << ": " << reason;
        // The tolerance of 0.001 mm covers the table's gauge figures, which are rounded to three
        // decimals.
        EXPECT_NEAR(wire.diameterMetres * 1e3, row.millimetres, 0.001) << row.text;
        EXPECT_EQ(wire.label, row.label) << row.text;
    }
    const char* refused[] = {"",    "41",    "-1",  "#",  "awg",   "14.5",
                             "0mm", "100mm", "2cm", "mm", "1e9in", "x14"};
    for (const char* text : refused) {
        Wire wire;
        std::string reason;
        EXPECT_FALSE(ParseWire(text, wire, reason)) << text;
        EXPECT_FALSE(reason.empty()) << text;
    }
}

// Lengths are in feet and the apex in degrees; the default of 180 is a flat top. The wire and the
// ground keep the defaults of Dipole.
Dipole Doublet(double feet, double height = 50.0, double apex = 180.0) {
    Dipole dipole;
    dipole.lengthFeet = feet;
    dipole.heightFeet = height;
    dipole.apexDegrees = apex;
    return dipole;
}

// CannotModel answers with an empty text when the dipole can be modelled and with the reason
// otherwise. The two 90 degree rows differ only in height: the ends hang about 67.5 ft * cos 45 =
// 47.7 ft below the feed point, which is underground from 30 ft but clears the ground from 50 ft.
TEST(Modelling, RefusesWhatTheEngineCannotModel) {
    struct Row {
        const char* name;
        Dipole dipole;
        double topMhz;
        const char* words; // part of the reason; nullptr when it can be modelled
    };
    Dipole inFreeSpace = Doublet(135.0, 0.0);
    inFreeSpace.ground.kind = GroundKind::Free;
    // At 300 MHz the wavelength is about 1 m, so the limits checked in the Segments test allow leg
    // segments of at most 0.025 m, half of this wire's 0.05 m diameter.
    Dipole thick = Doublet(10.0);
    thick.wire.diameterMetres = 0.05;
    const Row rows[] = {
        {"135 ft at 50 ft", Doublet(135.0), 29.7, nullptr},
        {"height 0", Doublet(135.0, 0.0), 7.3, "height of 0"},
        {"below the ground", Doublet(135.0, -5.0), 7.3, "height of 0"},
        {"height 0 in free space", inFreeSpace, 7.3, nullptr},
        {"V with its ends in the ground", Doublet(135.0, 30.0, 90.0), 7.3, "ends come"},
        {"V with its ends clear", Doublet(135.0, 50.0, 90.0), 7.3, nullptr},
        {"no length", Doublet(0.0), 7.3, "no length"},
        {"apex too sharp", Doublet(135.0, 50.0, 20.0), 7.3, "apex"},
        {"apex beyond flat", Doublet(135.0, 50.0, 200.0), 7.3, "apex"},
        {"wire too thick", thick, 300.0, "too thick"},
    };
    for (const Row& row : rows) {
        const std::string reason = CannotModel(row.dipole, row.topMhz);
        if (row.words == nullptr) {
            EXPECT_EQ(reason, "") << row.name;
        } else {
            // Only a fragment of the reason is matched, so the rest of its wording may change
            // without breaking the test.
            EXPECT_NE(reason.find(row.words), std::string::npos) << row.name << ": " << reason;
        }
    }
}

TEST(Segments, FollowTheGuidelinesAtTheTopFrequency) {
    struct Row {
        double feet;
        double topMhz;
    };
    const Row rows[] = {{135.0, 29.7}, {135.0, 2.0}, {88.0, 14.35}, {10.0, 10.0}, {500.0, 29.7}};
    for (const Row& row : rows) {
        const Dipole dipole = Doublet(row.feet);
        // The quotient is used as metres, so kSpeedOfLight has to be in millions of metres per
        // second to go with a frequency in MHz.
        const double wavelength = kSpeedOfLight / row.topMhz;
        const double length = row.feet * kMetresPerFoot;
        for (int refinement : {1, 2}) {
            const Segmentation s = SegmentsFor(dipole, row.topMhz, refinement);
            // The tighter of this limit and the next one governs. For 135 ft at 29.7 MHz they are
            // 0.505 m and 4.572 m, so the wavelength decides; for 10 ft at 10 MHz they are 1.499 m
            // and 0.339 m, so the length does.
            EXPECT_LE(s.feedMetres, wavelength / 20.0 + 1e-12) << row.feet << " " << row.topMhz;
            EXPECT_LE(s.feedMetres, length / 9.0 + 1e-12);
            EXPECT_LE(s.legSegmentMetres, s.feedMetres / 2.0 / refinement + 1e-12);
            // This follows from the limits above: a feed segment of at most 1/9 of the length
            // leaves at least 4/9 for a leg, and leg segments of at most 1/18 then number 8 or
            // more. Refinement 2 halves the segments and doubles the count to 16.
            EXPECT_GE(s.legSegments, 8 * refinement);
            EXPECT_NEAR(s.feedMetres + 2.0 * s.legSegments * s.legSegmentMetres, length, 1e-9);
            // Two equal legs and a single feed segment make an odd total, which keeps the source
            // at the exact centre.
            EXPECT_EQ(s.Total() % 2, 1);
        }
        // The count must be rounded up before it is multiplied by the refinement. If 8.3 segments
        // were needed, rounding first gives 9 and then 18, while rounding 16.6 would give 17 and
        // fail here.
        EXPECT_EQ(SegmentsFor(dipole, row.topMhz, 2).legSegments,
                  2 * SegmentsFor(dipole, row.topMhz).legSegments);
    }
}

// One deck line: its two-letter name and the numbers after it, so fields[0] is the first number
// and not the name.
struct Card {
    std::string name;
    std::vector<double> fields;
};

std::vector<Card> Cards(const std::string& deck) {
    std::vector<Card> cards;
    std::istringstream in(deck);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Card card;
        words >> card.name;
        // Comment cards hold free text, on which std::stod would throw. The other cards, CE
        // included, must carry nothing but numbers after the name.
        if (card.name == "CM") {
            continue;
        }
        std::string word;
        while (words >> word) {
            card.fields.push_back(std::stod(word));
        }
        cards.push_back(card);
    }
    return cards;
}

TEST(Deck, HoldsTheGeometryGroundAndFrequencies) {
    struct Row {
        const char* name;
        double apex;
        const char* ground;
        std::vector<std::string> order;
    };
    const std::vector<std::string> real{"CE", "GW", "GW", "GW", "GE", "GN",
                                        "LD", "EX", "PT", "FR", "XQ", "EN"};
    // Free space has no GN card, so the cards after GE move up by one place. The checks below
    // therefore count from the front as far as GE and from the back for EX and FR.
    const std::vector<std::string> free{"CE", "GW", "GW", "GW", "GE", "LD",
                                        "EX", "PT", "FR", "XQ", "EN"};
    const Row rows[] = {{"flat top over average ground", 180.0, "average", real},
                        {"inverted V over perfect ground", 120.0, "perfect", real},
                        {"flat top in free space", 180.0, "free", free}};
    for (const Row& row : rows) {
        Dipole dipole = Doublet(135.0, 50.0, row.apex);
        std::string reason;
        ASSERT_TRUE(ParseGround(row.ground, dipole.ground, reason));
        const FrequencySweep sweep = SweepFor(3.5, 4.0, 135.0);
        const std::vector<Card> cards = Cards(WriteDeck(dipole, sweep));
        std::vector<std::string> names;
        for (const Card& card : cards) {
            names.push_back(card.name);
        }
        EXPECT_EQ(names, row.order) << row.name;

        // The wires: the source at the centre at the height, the legs from its ends to the
        // dipole's ends; end to end they measure the dipole.
        const double height = 50.0 * kMetresPerFoot;
        double length = 0.0;
        double lowest = height;
        for (std::size_t i = 1; i <= 3; ++i) {
            const std::vector<double>& f = cards[i].fields;
            // Fields 2 to 4 are one end's x, y, z, fields 5 to 7 the other end's, and field 8 the
            // radius. The dipole lies in the plane x = 0, so y and z alone give the wire's length.
            ASSERT_EQ(f.size(), 9u) << row.name;
            EXPECT_EQ(f[0], static_cast<double>(i));
            EXPECT_EQ(f[2], 0.0);
            EXPECT_EQ(f[5], 0.0);
            length += std::hypot(f[6] - f[3], f[7] - f[4]);
            lowest = std::min({lowest, f[4], f[7]});
            EXPECT_NEAR(f[8], dipole.wire.diameterMetres / 2.0, 1e-12);
            EXPECT_DOUBLE_EQ(f[4], height); // every wire starts at the feed point's height
        }
        EXPECT_EQ(cards[1].fields[1], 1.0);                 // the source: one segment
        EXPECT_EQ(cards[1].fields[3], -cards[1].fields[6]); // centred
        EXPECT_NEAR(length, 135.0 * kMetresPerFoot, 1e-6) << row.name;
        // A V's ends come down by half its length times the cosine of half the apex,
        // less the source's half, which stays level.
        const double drop = (135.0 * kMetresPerFoot - SegmentsFor(dipole, 4.0).feedMetres) / 2.0 *
                            std::cos(row.apex / 2.0 * std::acos(-1.0) / 180.0);
        EXPECT_NEAR(height - lowest, drop, 1e-6) << row.name;

        const Card& ge = cards[4];
        EXPECT_EQ(ge.fields[0], std::string(row.ground) == "free" ? 0.0 : 1.0);
        // Card 5 is GN only when there is a ground; in free space that place holds LD, so the
        // index is used under a check of the ground's name.
        if (std::string(row.ground) == "average") {
            EXPECT_EQ(cards[5].fields, (std::vector<double>{2, 0, 0, 0, 13, 0.005}));
        }
        if (std::string(row.ground) == "perfect") {
            EXPECT_EQ(cards[5].fields, (std::vector<double>{1}));
        }
        const Card& ex = cards[cards.size() - 5];
        EXPECT_EQ(ex.fields, (std::vector<double>{0, 1, 1, 0, 1, 0})); // tag 1, segment 1
        const Card& fr = cards[cards.size() - 3];
        ASSERT_EQ(fr.fields.size(), 6u);
        EXPECT_EQ(fr.fields[1], static_cast<double>(sweep.count));
        EXPECT_DOUBLE_EQ(fr.fields[4], 3.5);
        // Start plus step times one less than the count must land on the top: 3.5 + 0.25 * 2 = 4.0
        // for the three samples of this band.
        EXPECT_NEAR(fr.fields[4] + fr.fields[5] * (fr.fields[1] - 1), 4.0, 1e-12);
    }
}

TEST(Sampling, SpacesTheBandEvenlyWithinItsBound) {
    // The step is the larger of 1.5 % of the top frequency and 0.05 wavelength of the
    // dipole's length: 0.3643 MHz for 135 ft (41.148 m), 0.5588 MHz for 88 ft (26.822 m).
    struct Row {
        double from;
        double to;
        double feet;
        std::size_t count;
    };
    const Row rows[] = {
        {3.5, 4.0, 135.0, 3},   // 0.5 / 0.3643: two steps
        {1.8, 2.0, 135.0, 3},   // never fewer than three
        {28.0, 29.7, 135.0, 5}, // 1.5 % of 29.7 = 0.4455: four steps
        {28.0, 29.7, 88.0, 5},  // 1.7 / 0.5588: four steps
        {50.0, 54.0, 135.0, 6}, // 1.5 % of 54 = 0.81: five steps
        {10.1, 10.15, 135.0, 3},
    };
    for (const Row& row : rows) {
        const FrequencySweep sweep = SweepFor(row.from, row.to, row.feet);
        EXPECT_EQ(sweep.count, row.count) << row.from << " " << row.feet;
        EXPECT_DOUBLE_EQ(sweep.At(0), row.from);
        EXPECT_NEAR(sweep.TopMhz(), row.to, 1e-12);
        EXPECT_EQ(sweep.SegmentMhz(), sweep.TopMhz());
    }
    // Equal ends give a single sample, the one exception to the minimum of three.
    const FrequencySweep one = SweepFor(7.03, 7.03, 135.0);
    EXPECT_EQ(one.count, 1u);
    EXPECT_EQ(one.At(0), 7.03);
    // A piece of a band is cut for the band's top.
    const FrequencySweep piece{3.5, 0.0, 1, 4.0};
    EXPECT_EQ(piece.SegmentMhz(), 4.0);
    const Dipole dipole = Doublet(135.0);
    const Segmentation forTop = SegmentsFor(dipole, 4.0);
    // Tag 2 is the first leg, after the source wire with tag 1. The blank after the count keeps 10
    // from matching the start of 100.
    EXPECT_NE(WriteDeck(dipole, piece).find("GW 2 " + std::to_string(forTop.legSegments) + " "),
              std::string::npos);
}

TEST(Interpolation, IsExactForCubicsAndKeepsTheSamples) {
    // R and X cubic in the frequency: the four-point cubic gives them back everywhere.
    auto r = [](double f) { return 50.0 + 3.0 * f - 0.5 * f * f + 0.02 * f * f * f; };
    auto x = [](double f) { return -400.0 + 60.0 * f - 0.1 * f * f * f; };
    std::vector<FeedPoint> samples;
    for (int i = 0; i <= 8; ++i) {
        const double f = 3.5 + 0.0625 * i;
        samples.push_back({f, {r(f), x(f)}});
    }
    const ImpedanceCurve curve(samples);
    // This range includes the end intervals, where four samples cannot lie two on either side.
    // Most of its steps fall between samples, so the loop after it checks the samples themselves.
    for (double f = 3.5; f <= 4.0; f += 0.01) {
        EXPECT_NEAR(curve.At(f).real(), r(f), 1e-9) << f;
        EXPECT_NEAR(curve.At(f).imag(), x(f), 1e-9) << f;
    }
    for (const FeedPoint& p : samples) {
        EXPECT_NEAR(std::abs(curve.At(p.mhz) - p.ohms), 0.0, 1e-9);
    }
    // Three samples: the parabola through them; one: that value.
    const ImpedanceCurve three(
        std::vector<FeedPoint>{{1.0, {1.0, 0.0}}, {2.0, {4.0, 0.0}}, {3.0, {9.0, 0.0}}});
    // The samples are the squares of 1, 2 and 3, so the parabola gives 2.5 * 2.5 = 6.25, where a
    // straight line from 4 to 9 would give 6.5.
    EXPECT_NEAR(three.At(2.5).real(), 6.25, 1e-12);
    const ImpedanceCurve single(std::vector<FeedPoint>{{7.0, {70.0, 5.0}}});
    // A lone sample is returned unchanged at another frequency too, hence the exact comparison.
    EXPECT_EQ(single.At(7.2), std::complex<double>(70.0, 5.0));
}

} // namespace
} // namespace pelk::antenna
