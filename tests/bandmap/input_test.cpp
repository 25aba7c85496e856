// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of the band map's input texts: each text refused names its own field, an
// empty text that is given is refused like any other, and what is not given takes its
// default.
#include "bandmap/input.h"

#include <gtest/gtest.h>

#include <optional>

namespace pelk::bandmap {
namespace {

// A valid set with only the run and the dipole length given, read as feet unless a test asks for
// metric units. Every call builds a new object, so a test can change its copy without affecting
// another.
InputTexts Texts() {
    InputTexts texts;
    texts.run = "100";
    texts.length = "135";
    return texts;
}

TEST(BandMapInput, DefaultsWhereNothingIsGiven) {
    SurveyInput input;
    InputRefusal refusal;
    ASSERT_TRUE(ReadInput(Texts(), input, refusal)) << refusal.reason;
    EXPECT_EQ(input.runFeet, 100.0);
    EXPECT_EQ(input.dipoleFeet, 135.0f);
    EXPECT_EQ(input.region, kDefaultRegion);
    EXPECT_EQ(input.bands.size(), DefaultBands(kDefaultRegion).size());
    EXPECT_EQ(input.line.nominal, PresetOf(calc::kLadderLine).constant);
    EXPECT_EQ(input.line.tolerance, 0.0);
    EXPECT_EQ(input.lineName, "ladder");
    EXPECT_EQ(input.margin, kDefaultMargin);
    // With no range given, the span reaches 50 ft to either side of the run: 100 - 50 and 100 +
    // 50.
    EXPECT_EQ(input.rangeFrom, 50.0);
    EXPECT_EQ(input.rangeTo, 150.0);

    // For a run of 20 the lower end would be 20 - 50 = -30 and is cut to 0, while the upper end
    // stays at 20 + 50 = 70: the span gets shorter and is not shifted. The same input object is
    // filled again, so a second read has to replace both ends left by the first.
    InputTexts shortRun = Texts();
    shortRun.run = "20";
    ASSERT_TRUE(ReadInput(shortRun, input, refusal)) << refusal.reason;
    EXPECT_EQ(input.rangeFrom, 0.0); // never below 0
    EXPECT_EQ(input.rangeTo, 70.0);
}

TEST(BandMapInput, GivenTextsAreRead) {
    InputTexts texts = Texts();
    // Metric units apply to the range as well as to the run: 30.48 / 0.3048 = 100 ft, and likewise
    // 15.24 gives 50 and 45.72 gives 150.
    texts.units = Units{true};
    texts.run = "30.48";
    texts.line = FindLinePreset("twinlead");
    texts.region = "1";
    texts.bands = "40:7.0-7.1,20";
    texts.tolerance = "3%";
    texts.margin = "1/32";
    texts.range = "15.24:45.72";
    SurveyInput input;
    InputRefusal refusal;
    ASSERT_TRUE(ReadInput(texts, input, refusal)) << refusal.reason;
    EXPECT_EQ(input.runFeet, 100.0);
    EXPECT_EQ(input.region, Region::One);
    ASSERT_EQ(input.bands.size(), 2u);
    EXPECT_EQ(input.lineName, "twinlead");
    EXPECT_EQ(input.line.nominal, PresetOf(calc::kTwinlead).constant);
    EXPECT_DOUBLE_EQ(input.line.tolerance, 0.03);
    EXPECT_EQ(input.margin, 1.0 / 32.0);
    EXPECT_NEAR(input.rangeFrom, 50.0, 1e-9);
    EXPECT_NEAR(input.rangeTo, 150.0, 1e-9);

    // A velocity factor makes a line of one's own; a line constant overrides it.
    texts = Texts();
    texts.velocityFactor = "0.66";
    ASSERT_TRUE(ReadInput(texts, input, refusal)) << refusal.reason;
    EXPECT_EQ(input.lineName, "custom");
    EXPECT_EQ(input.lineLabel, "line of velocity factor 0.66");
    EXPECT_DOUBLE_EQ(input.line.VelocityFactor(), 0.66);
    // The velocity factor of 0.66 is still set, so both texts are present in this read, and the
    // label and the constant show which of them was used.
    texts.lineConstant = "800";
    ASSERT_TRUE(ReadInput(texts, input, refusal)) << refusal.reason;
    EXPECT_EQ(input.lineLabel, "line of constant 800 ft x MHz");
    EXPECT_EQ(input.line.nominal, 800.0);
}

// Each case spoils one field of an otherwise valid set, so the refusal has just one field it can
// rightly name.
TEST(BandMapInput, EachRefusalNamesItsField) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; one with a
        // capture would not convert to it.
        void (*set)(InputTexts&);
        InputField field;
        // The refusal hands back the field's whole text, not the part at fault: for 40,11 it is
        // the full list, although only 11 is unknown.
        std::string_view text;
        // An empty string here is found in any reason, so in those cases it is the separate check
        // for a non-empty reason that counts.
        const char* reason; // a part of it
    };
    // Several texts are well-formed numbers that fail on their limits: a velocity factor of 0.3
    // against 0.5 to 1, a tolerance of 30% against 25%, a margin of 0.3 against 0.25. In 90:50
    // both numbers are good and only their order is wrong.
    const Case cases[] = {
        {"run", [](InputTexts& t) { t.run = "x"; }, InputField::Run, "x", "Please enter"},
        {"empty run", [](InputTexts& t) { t.run = ""; }, InputField::Run, "", "Please enter"},
        {"run too long", [](InputTexts& t) { t.run = "200000"; }, InputField::Run, "200000",
         "longer than"},
        {"length", [](InputTexts& t) { t.length = "-1"; }, InputField::Length, "-1", "negative"},
        {"region", [](InputTexts& t) { t.region = "4"; }, InputField::Region, "4", "1, 2 or 3"},
        {"empty region", [](InputTexts& t) { t.region = ""; }, InputField::Region, "", "1, 2 or 3"},
        {"bands", [](InputTexts& t) { t.bands = "40,11"; }, InputField::Bands, "40,11",
         "unknown band"},
        {"empty bands", [](InputTexts& t) { t.bands = ""; }, InputField::Bands, "", ""},
        {"velocity factor", [](InputTexts& t) { t.velocityFactor = "0.3"; },
         InputField::VelocityFactor, "0.3", "0.5 to 1"},
        {"empty velocity factor", [](InputTexts& t) { t.velocityFactor = ""; },
         InputField::VelocityFactor, "", ""},
        {"line constant", [](InputTexts& t) { t.lineConstant = "100"; }, InputField::LineConstant,
         "100", ""},
        {"tolerance", [](InputTexts& t) { t.tolerance = "30%"; }, InputField::Tolerance, "30%",
         "25%"},
        {"empty tolerance", [](InputTexts& t) { t.tolerance = ""; }, InputField::Tolerance, "", ""},
        {"margin", [](InputTexts& t) { t.margin = "0.3"; }, InputField::Margin, "0.3",
         "below 0.25"},
        {"empty margin", [](InputTexts& t) { t.margin = ""; }, InputField::Margin, "",
         "not a number"},
        {"range", [](InputTexts& t) { t.range = "90:50"; }, InputField::Range, "90:50",
         "FROM is greater than TO"},
        {"empty range", [](InputTexts& t) { t.range = ""; }, InputField::Range, "",
         "expected FROM:TO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputTexts texts = Texts();
        c.set(texts);
        SurveyInput input;
        InputRefusal refusal;
        ASSERT_FALSE(ReadInput(texts, input, refusal));
        EXPECT_EQ(refusal.field, c.field);
        EXPECT_EQ(refusal.text, c.text);
        EXPECT_FALSE(refusal.reason.empty());
        EXPECT_NE(refusal.reason.find(c.reason), std::string::npos) << refusal.reason;
    }
}

} // namespace
} // namespace pelk::bandmap
