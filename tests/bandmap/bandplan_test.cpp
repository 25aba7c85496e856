// SPDX-License-Identifier: GPL-3.0-or-later
// The band plan and the band list: each region's allocations at their edges, and every
// spelling of a band list read into the ranges it stands for or refused with its reason.
#include "bandmap/bandplan.h"

#include <gtest/gtest.h>

namespace pelk::bandmap {
namespace {

// Both limits are compared for exact equality, so an entry in the plan has to hold the same value
// as the float literal here; one that is merely close fails its case.
TEST(BandPlan, RegionsDifferWhereTheirAllocationsDo) {
    struct Case {
        const char* name;
        Region region;
        const char* band;
        float from;
        float to;
    };
    // The 80 m rows are the sharpest check on the region: the upper edge is 3.8, 4.0 and 3.9 MHz
    // in Regions 1, 2 and 3, so a lookup that mixed up two regions would fail. The last row shows
    // that a name may carry its unit.
    const Case cases[] = {
        {"160 m Region 1", Region::One, "160", 1.810f, 2.000f},
        {"160 m Region 2", Region::Two, "160", 1.800f, 2.000f},
        {"80 m Region 1", Region::One, "80", 3.500f, 3.800f},
        {"80 m Region 2", Region::Two, "80", 3.500f, 4.000f},
        {"80 m Region 3", Region::Three, "80", 3.500f, 3.900f},
        {"60 m the same everywhere", Region::Three, "60", 5.3515f, 5.3665f},
        {"40 m Region 1", Region::One, "40", 7.000f, 7.200f},
        {"40 m Region 2", Region::Two, "40", 7.000f, 7.300f},
        {"40 m Region 3", Region::Three, "40", 7.000f, 7.200f},
        {"10 m", Region::Two, "10", 28.000f, 29.700f},
        {"6 m Region 1", Region::One, "6", 50.000f, 52.000f},
        {"6 m Region 2", Region::Two, "6", 50.000f, 54.000f},
        {"630 m on request", Region::One, "630", 0.472f, 0.479f},
        {"2200 m on request", Region::Three, "2200", 0.1357f, 0.1378f},
        {"written with its unit", Region::Two, "20 m", 14.000f, 14.350f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Allocation* allocation = FindAllocation(c.region, c.band);
        // ASSERT and not EXPECT, because the next two lines dereference the pointer. A failure
        // leaves the test function, so the cases after it do not run.
        ASSERT_NE(allocation, nullptr);
        EXPECT_EQ(allocation->range.fromMhz, c.from);
        EXPECT_EQ(allocation->range.toMhz, c.to);
    }
    // A name outside the plan gives a null pointer, which a caller has to test for before using
    // the result.
    EXPECT_EQ(FindAllocation(Region::Two, "11"), nullptr);
}

// Region 2 knows thirteen band names, as the unknown band message further down spells out. Without
// 630 and 2200 eleven are left, the size expected in each region.
TEST(BandPlan, DefaultListRuns160To6mWithout630And2200) {
    for (Region region : {Region::One, Region::Two, Region::Three}) {
        const std::vector<MapBand> bands = DefaultBands(region);
        ASSERT_EQ(bands.size(), 11u);
        EXPECT_EQ(bands.front().name, "160");
        EXPECT_EQ(bands.back().name, "6");
        for (std::size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands[i].kind, MapBand::Kind::Whole);
            // At i = 0 there is no band before, and the unsigned i - 1 would wrap round. From then
            // on each band must begin strictly above the end of the last, so the list ascends
            // without overlaps.
            if (i > 0) {
                EXPECT_LT(bands[i - 1].range.toMhz, bands[i].range.fromMhz);
            }
        }
    }
    EXPECT_EQ(kDefaultRegion, Region::Two);
}

// Rows are compared by position, so the order is part of the check: ascending frequency, not the
// order of the text. In the first case 10.1-10.15 is written last but comes out before 20:14.03.
TEST(BandList, SpellingsBecomeRanges) {
    struct Expected {
        const char* name;
        // Whole is a band name alone, Segment and Spot are a range and a single frequency within a
        // named band, and Range has no band name. A bare 14.03 is therefore a Range from 14.03 to
        // 14.03, not a Spot.
        MapBand::Kind kind;
        float from;
        float to;
    };
    struct Case {
        const char* name;
        const char* text;
        Region region;
        std::vector<Expected> bands;
    };
    using K = MapBand::Kind;
    // Rows merge only when they cover the same stretch: 20,20,20:14.1 leaves two, the whole band
    // and the spot. Among different spellings of one stretch the whole band wins over the segment
    // and the bare range, so 7-7.3,40:7-7.3,40 becomes a single Whole row named 40. A segment that
    // fills its band, such as 80:3.5-4.0 in Region 2, stays a Segment when the band itself is not
    // listed.
    const Case cases[] = {
        {"the issue's example",
         "80,40:7.0-7.1,20:14.03,10.1-10.15",
         Region::Two,
         {{"80", K::Whole, 3.5f, 4.0f},
          {"40", K::Segment, 7.0f, 7.1f},
          {"10.1-10.15", K::Range, 10.1f, 10.15f},
          {"20", K::Spot, 14.03f, 14.03f}}},
        {"whole band follows the region", "80", Region::One, {{"80", K::Whole, 3.5f, 3.8f}}},
        {"blanks and units",
         " 40 m : 7.0 - 7.1 , 160m",
         Region::Two,
         {{"160", K::Whole, 1.8f, 2.0f}, {"40", K::Segment, 7.0f, 7.1f}}},
        {"a bare frequency", "14.03", Region::Two, {{"14.03", K::Range, 14.03f, 14.03f}}},
        {"exact repeats once",
         "20,20,20:14.1",
         Region::Two,
         {{"20", K::Whole, 14.0f, 14.35f}, {"20", K::Spot, 14.1f, 14.1f}}},
        {"a band written three ways is one row, by its name",
         "7-7.3,40:7-7.3,40,14.03,20:14.03",
         Region::Two,
         {{"40", K::Whole, 7.0f, 7.3f}, {"20", K::Spot, 14.03f, 14.03f}}},
        {"band edges themselves",
         "80:3.5-4.0,40:7.3",
         Region::Two,
         {{"80", K::Segment, 3.5f, 4.0f}, {"40", K::Spot, 7.3f, 7.3f}}},
        {"630 m by name",
         "630,2200",
         Region::Two,
         {{"2200", K::Whole, 0.1357f, 0.1378f}, {"630", K::Whole, 0.472f, 0.479f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MapBand> bands;
        std::string reason;
        ASSERT_TRUE(ParseBands(c.text, c.region, bands, reason)) << reason;
        ASSERT_EQ(bands.size(), c.bands.size());
        for (std::size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands[i].name, c.bands[i].name);
            EXPECT_EQ(bands[i].kind, c.bands[i].kind);
            EXPECT_EQ(bands[i].range.fromMhz, c.bands[i].from);
            EXPECT_EQ(bands[i].range.toMhz, c.bands[i].to);
        }
    }
}

TEST(BandList, BadItemsAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        const char* text;
        Region region;
        const char* reason;
    };
    // A segment is refused, not cut to fit: 80:3.7-3.9 begins inside Region 1's 3.5 to 3.8 MHz but
    // ends past it. A leading minus belongs to the number, so -7.0 is quoted whole and not split
    // as a range. Where both ends are too high, as in 1e9-2e9, the first is named. A control
    // character is quoted as a visible escape, which keeps it out of the message in raw form.
    const Case cases[] = {
        {"empty", "", Region::Two, "a band is missing in the list"},
        {"trailing comma", "80,", Region::Two, "a band is missing in the list"},
        {"unknown band", "11", Region::Two,
         "unknown band \"11\"; the bands of Region 2 are 2200, 630, 160, 80, 60, 40, 30, 20, "
         "17, 15, 12, 10 and 6, a range in MHz is written as 10.1-10.15"},
        {"outside the band in this region", "40:7.25", Region::One,
         "\"7.25\" lies outside 40 m in Region 1 (7-7.2 MHz)"},
        {"segment running past the edge", "80:3.7-3.9", Region::One,
         "\"3.7-3.9\" lies outside 80 m in Region 1 (3.5-3.8 MHz)"},
        {"downwards", "7.1-7.0", Region::Two, "the range \"7.1-7.0\" runs downwards"},
        {"not a number", "40:abc", Region::Two, "\"abc\" is not a frequency in MHz"},
        {"nothing after the colon", "40:", Region::Two, "\"\" is not a frequency in MHz"},
        {"zero", "0.0-1.0", Region::Two,
         "the frequency \"0.0\" must lie above 0 and not above 300 MHz"},
        {"negative", "-7.0", Region::Two,
         "the frequency \"-7.0\" must lie above 0 and not above 300 MHz"},
        {"too high", "1e9-2e9", Region::Two,
         "the frequency \"1e9\" must lie above 0 and not above 300 MHz"},
        {"control character shown", "4\x1b", Region::Two,
         "unknown band \"4\\x1b\"; the bands of Region 2 are 2200, 630, 160, 80, 60, 40, 30, "
         "20, 17, 15, 12, 10 and 6, a range in MHz is written as 10.1-10.15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One element goes in beforehand, so that clearing the vector or appending to it would
        // show in the size check. In "80," the first item is good and the fault comes later, so a
        // band already read must not be left behind in the caller's vector.
        std::vector<MapBand> bands{MapBand{}};
        std::string reason;
        EXPECT_FALSE(ParseBands(c.text, c.region, bands, reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(bands.size(), 1u); // untouched
    }
}

TEST(BandList, RegionSpellings) {
    Region region = Region::Two;
    EXPECT_TRUE(ParseRegion("1", region));
    EXPECT_EQ(region, Region::One);
    EXPECT_TRUE(ParseRegion("3", region));
    EXPECT_EQ(region, Region::Three);
    for (const char* bad : {"", "0", "4", "2x", "II"}) {
        EXPECT_FALSE(ParseRegion(bad, region)) << bad;
    }
    // After five refusals the value is still the one read from "3", so a failed ParseRegion leaves
    // its output alone.
    EXPECT_EQ(region, Region::Three);
}

} // namespace
} // namespace pelk::bandmap
