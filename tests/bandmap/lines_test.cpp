// SPDX-License-Identifier: GPL-3.0-or-later
// Feed lines: the program's two constants kept, the presets' velocity factors, and the
// readers of a velocity factor, a line constant (feet or metres) and a tolerance.
#include "bandmap/clearance.h"
#include "bandmap/lines.h"

#include <gtest/gtest.h>

namespace pelk::bandmap {
namespace {

// Checks that a line's constant, in feet times MHz, and its velocity factor stay two views of one
// number, the factor being the constant divided by kFreeSpaceConstant. The presets are looked up
// by name or by numeric text, and a table of cases drives the three text readers through accepted
// and refused input. The last two tests turn a constant and a tolerance into a LineRange, then
// carry a capped range through BandSweep into ClearanceOf, so the cap is checked where it is used
// as well as where it is computed.
TEST(Lines, TheProgramsConstantsStayAndPresetsCarryTheirFactors) {
    EXPECT_EQ(FindLinePreset("ladder")->constant, 886.0);
    EXPECT_EQ(FindLinePreset("twinlead")->constant, 787.0);
    EXPECT_EQ(FindLinePreset("0")->name, "ladder");
    EXPECT_EQ(FindLinePreset("-1")->name, "twinlead");
    // Compares addresses, so both lookups must hand out the same table entry; an equal copy would
    // fail.
    EXPECT_EQ(&PresetOf(calc::kTwinlead), FindLinePreset("twinlead"));
    EXPECT_NEAR((LineRange{886.0, 0.0}.VelocityFactor()), 0.9008, 1e-4);
    EXPECT_NEAR(FindLinePreset("wireman-554")->constant / kFreeSpaceConstant, 0.930, 1e-12);
    EXPECT_EQ(FindLinePreset("coax"), nullptr);
    for (const LinePreset& preset : LinePresets()) {
        SCOPED_TRACE(std::string(preset.name));
        EXPECT_FALSE(preset.source.empty());
        const double factor = preset.constant / kFreeSpaceConstant;
        EXPECT_GE(factor, kLowestVelocityFactor);
        EXPECT_LE(factor, kHighestVelocityFactor);
    }
}

TEST(Lines, ReadersTakeWhatTheySayAndRefuseTheRest) {
    struct Case {
        const char* name;
        // Picks the reader that the switch below calls for this row.
        enum { Vf, ConstantFeet, ConstantMetres, Tolerance } what;
        const char* text;
        bool ok;
        // For line constants this is in feet even when the text is in metres: 270.0528 / 0.3048 =
        // 886.
        double value;       // when ok
        const char* reason; // when not
    };
    const Case cases[] = {
        {"vf", Case::Vf, "0.91", true, 0.91, ""},
        {"vf of air", Case::Vf, "1", true, 1.0, ""},
        {"vf above 1", Case::Vf, "1.2", false, 0, "a velocity factor lies from 0.5 to 1"},
        {"vf as per cent", Case::Vf, "91", false, 0, "a velocity factor lies from 0.5 to 1"},
        {"vf not a number", Case::Vf, "fast", false, 0,
         "not a number (a velocity factor, as 0.91)"},
        {"vf nan", Case::Vf, "nan", false, 0, "not a number (a velocity factor, as 0.91)"},
        {"constant in feet", Case::ConstantFeet, "886", true, 886.0, ""},
        {"constant in metres", Case::ConstantMetres, "270.0528", true, 270.0528 / 0.3048, ""},
        {"feet constant given as metres", Case::ConstantMetres, "886", false, 0,
         "a line constant lies from 149.90 to 299.79 m x MHz (velocity factor 0.5 to 1)"},
        {"constant too small", Case::ConstantFeet, "300", false, 0,
         "a line constant lies from 491.79 to 983.57 ft x MHz (velocity factor 0.5 to 1)"},
        {"tolerance in per cent", Case::Tolerance, "3%", true, 0.03, ""},
        {"tolerance with a blank", Case::Tolerance, "2.5 %", true, 0.025, ""},
        {"tolerance as a fraction", Case::Tolerance, "0.03", true, 0.03, ""},
        {"no tolerance", Case::Tolerance, "0%", true, 0.0, ""},
        {"tolerance meant as per cent", Case::Tolerance, "3", false, 0,
         "a tolerance lies from 0 to 25% (write 3% for three per cent)"},
        {"tolerance too wide", Case::Tolerance, "30%", false, 0, "a tolerance lies from 0 to 25%"},
        {"tolerance negative", Case::Tolerance, "-1%", false, 0, "a tolerance lies from 0 to 25%"},
        {"tolerance empty", Case::Tolerance, "%", false, 0, "not a tolerance (as 3% or 0.03)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker outside the range of every reader here, so the check after a refusal can tell
        // that the reader left its output alone.
        double value = -1.0;
        std::string reason;
        bool ok = false;
        switch (c.what) {
        case Case::Vf:
            ok = ParseVelocityFactor(c.text, value, reason);
            break;
        case Case::ConstantFeet:
            // The flag says whether the text is in metres; the row with true expects its result
            // converted to feet.
            ok = ParseLineConstant(c.text, false, value, reason);
            break;
        case Case::ConstantMetres:
            ok = ParseLineConstant(c.text, true, value, reason);
            break;
        case Case::Tolerance:
            ok = ParseTolerance(c.text, value, reason);
            break;
        }
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            // Allows a few units in the last place, since converting from metres or per cent can
            // round.
            EXPECT_DOUBLE_EQ(value, c.value);
        } else {
            EXPECT_EQ(reason, c.reason);
            EXPECT_EQ(value, -1.0); // untouched
        }
    }
}

TEST(Lines, ToleranceWidensTheConstantBothWays) {
    const LineRange line{886.0, 0.03};
    // 886 x 0.97 = 859.42 and 886 x 1.03 = 912.58, which is still below the free-space constant of
    // about 983.57, so nothing is capped.
    EXPECT_DOUBLE_EQ(line.Low(), 859.42);
    EXPECT_DOUBLE_EQ(line.High(), 912.58);
    EXPECT_FALSE(line.Capped());
}

// No line is faster than light: a tolerance that would reach past a velocity factor of 1 stops
// there, and so does every worst case found within it.
TEST(Lines, ToleranceStopsAtAVelocityFactorOfOne) {
    // Both factors pass 1 once widened: 0.99 x 1.03 = 1.0197 and 1.0 x 1.03 = 1.03. The lower end
    // keeps its full 3% whatever happens to the upper one.
    for (const double factor : {0.99, 1.0}) {
        SCOPED_TRACE(factor);
        const LineRange line{factor * kFreeSpaceConstant, 0.03};
        EXPECT_TRUE(line.Capped());
        // Exact equality on purpose: the capped end has to be the constant itself, as the sweep
        // below is compared with it without any slack.
        EXPECT_EQ(line.High(), kFreeSpaceConstant);
        EXPECT_DOUBLE_EQ(line.Low(), 0.97 * factor * kFreeSpaceConstant);
        BandSweep sweep;
        // An ASSERT, because the loop below would otherwise read a sweep that was not made.
        ASSERT_EQ(BandSweep::Make({7.0f, 7.3f}, 135.0f, line, sweep), calc::Outcome::Ok);
        // A step of 0.5 is exact in binary, so the loop does reach 200.0.
        for (double run = 0.0; run <= 200.0; run += 0.5) {
            EXPECT_LE(ClearanceOf(sweep, run).lineConstant, kFreeSpaceConstant) << run;
        }
    }
}

} // namespace
} // namespace pelk::bandmap
