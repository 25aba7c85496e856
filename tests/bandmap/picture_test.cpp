// SPDX-License-Identifier: GPL-3.0-or-later
// The band map's picture over whole bands, parsed as XML: the strips agree with the profiles,
// the suggested intervals sit at their true ends and are all labelled or counted, RUN has its
// verdict on every band, and what cannot be drawn well is said in a note.
#include "bandmap/picture.h"

#include "bandmap/picture_parts.h"

#include "tests/common/readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace pelk::bandmap {
namespace {

using test::XmlNode;

Survey Drawn(const char* bands, double run, double from, double to, double tolerance = 0.0) {
    SurveyInput input;
    std::string reason;
    EXPECT_TRUE(ParseBands(bands, Region::Two, input.bands, reason)) << reason;
    input.runFeet = run;
    input.dipoleFeet = 135.0f;
    input.line = {886.0, tolerance};
    input.rangeFrom = from;
    input.rangeTo = to;
    input.draw = true;
    Survey survey;
    EXPECT_EQ(MakeSurvey(input, survey), SurveyOutcome::Ok);
    return survey;
}

XmlNode Parse(const std::string& svg) {
    XmlNode root;
    std::string error;
    EXPECT_TRUE(test::ParseXml(svg, root, error)) << error;
    return root;
}

std::vector<std::string> Notes(const XmlNode& svg) {
    std::vector<std::string> notes;
    for (const XmlNode* note : svg.Find("text", "note")) {
        notes.push_back(note->AllText());
    }
    return notes;
}

bool AnyNoteHas(const XmlNode& svg, std::string_view words) {
    const auto notes = Notes(svg);
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string& n) { return n.find(words) != std::string::npos; });
}

void ExpectStretches(const std::vector<Stretch>& got, const std::vector<Stretch>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].from, want[i].from, 1e-9);
        EXPECT_NEAR(got[i].to, want[i].to, 1e-9);
        EXPECT_EQ(got[i].kind, want[i].kind);
    }
}

TEST(Picture, StretchesFollowTheProfile) {
    // A made-up profile: 0 for a while, a tent above the margin, a touch of 0, a low tent.
    const Profile profile{{{0, 0}, {10, 0}, {20, 0.1}, {30, 0}, {40, 0.02}, {50, 0}}};
    const auto exact = [&](double run) { return profile.At(run); };
    const std::vector<Stretch> want = {
        {0, 10, StripClass::AtMaximum},  {10, 15, StripClass::Near},
        {15, 25, StripClass::Clear},     {25, 30, StripClass::Near},
        {30, 30, StripClass::AtMaximum}, {30, 50, StripClass::Near},
        {50, 50, StripClass::AtMaximum},
    };
    // The same whether the profile's figures are trusted or each stretch is looked up.
    for (const bool profileExact : {true, false}) {
        SCOPED_TRACE(profileExact);
        std::uint64_t left = 100;
        ExpectStretches(Stretches(profile, 0.05, {exact, profileExact, 1}, 100, left).value(),
                        want);
    }
}

TEST(Picture, StretchesLookUpTheExactClearanceOnlyWhereTheProfileCannotTell) {
    // The profile's figures carry a residue where the exact clearance is 0 (at 10) or the
    // margin (at 30): those stretches take the exact class. Everywhere else an exact profile's
    // own figures are trusted: a long row of tents clear of the edges asks for no look-up.
    constexpr double kMargin = 0.05;
    Profile profile{{{0, 0.02}, {10, 3e-17}, {20, 0.02}, {30, kMargin - 1e-17}, {40, 0.1}}};
    for (int i = 1; i <= 100000; ++i) {
        profile.points.push_back({40.0 + i, i % 2 == 0 ? 0.1 : 0.08});
    }
    const auto exact = [&](double run) {
        if (run == 10) {
            return 0.0;
        }
        return run >= 25 && run <= 35 ? kMargin : profile.At(run);
    };
    std::uint64_t left = 1000;
    ExpectStretches(Stretches(profile, kMargin, {exact, true, 7}, 100, left).value(),
                    {{0, 10, StripClass::Near},
                     {10, 10, StripClass::AtMaximum},
                     {10, 30, StripClass::Near},
                     {30, 100040, StripClass::Clear}});
    EXPECT_GE(left, 1000U - 4 * 7); // each look-up counted at its cost, and only a few made

    // A sampled profile (the tuner's range) is looked up at every stretch: where it says
    // clear but the exact clearance is 0, the strip is at a maximum.
    const Profile sampled{{{0, 0.1}, {10, 0.1}, {20, 0.1}}};
    const auto beyond = [](double run) { return run > 10 ? 0.0 : 0.1; };
    left = 1000;
    ExpectStretches(Stretches(sampled, kMargin, {beyond, false, 1}, 100, left).value(),
                    {{0, 10, StripClass::Clear}, {10, 20, StripClass::AtMaximum}});

    // Past either limit there are no stretches: the strip goes per pixel.
    left = 1000;
    EXPECT_FALSE(Stretches(profile, 0.09, {exact, true, 1}, 100, left).has_value());
    const Profile residues{{{0, 1e-17}, {1, 2e-17}, {2, 1e-17}, {3, 2e-17}, {4, 1e-17}}};
    const StripLookup positive{[](double) { return 1e-17; }, true, 1};
    left = 100;
    EXPECT_TRUE(Stretches(residues, kMargin, positive, 100, left).has_value());
    left = 3;
    EXPECT_FALSE(Stretches(residues, kMargin, positive, 100, left).has_value());
}

// The class a strip shows for a verdict of the band table.
std::string ClassOfVerdict(BandVerdict verdict) {
    switch (verdict) {
    case BandVerdict::Ok:
        return "clear";
    case BandVerdict::NearCurrentMax:
    case BandVerdict::NearVoltageMax:
        return "near";
    case BandVerdict::AtCurrentMax:
    case BandVerdict::AtVoltageMax:
    case BandVerdict::BeyondTuner: // the model's strip takes the clearance there as 0
        return "at-max";
    }
    return "";
}

// Every stretch of every strip, at the run in its middle, against the verdict the band table
// gives that run (for the row of every band, the worst of the bands'). Returns the stretches
// checked.
std::size_t CheckStrips(const Survey& survey) {
    const XmlNode svg = Parse(SurveySvg(survey, Units{false}));
    const SurveyInput& input = survey.input;
    const auto runAt = [&](double x) {
        return input.rangeFrom + (x - picture::kLeft) / (picture::kRight - picture::kLeft) *
                                     (input.rangeTo - input.rangeFrom);
    };
    const auto verdictAt = [&](const BandFinding& band, double run) {
        return VerdictOf(ClearanceOf(band.sweep, run), input.margin);
    };
    std::vector<const XmlNode*> rows = svg.Find("g", "band");
    rows.push_back(svg.Find("g", "every-band").at(0));
    EXPECT_EQ(rows.size(), survey.bands.size() + 1);
    std::size_t checked = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const XmlNode* rect : rows[i]->Find("rect")) {
            const std::string kind = rect->Attribute("class");
            // Coordinates are written to a hundredth: a stretch narrower than 2 units (a
            // maximum met at one run is drawn 1.5 wide) has no middle to be sure of.
            if (kind == "row" || rect->Number("width") < 2.0) {
                continue;
            }
            const double run = runAt(rect->Number("x") + rect->Number("width") / 2);
            std::string want = "clear";
            for (std::size_t b = 0; b < survey.bands.size(); ++b) {
                if (i < survey.bands.size() && b != i) {
                    continue;
                }
                const std::string one = ClassOfVerdict(verdictAt(survey.bands[b], run));
                if (one == "at-max" || (one == "near" && want == "clear")) {
                    want = one;
                }
            }
            EXPECT_EQ(kind, want) << "row " << i << ", run " << run << " ft";
            ++checked;
        }
    }
    return checked;
}

TEST(Picture, StripsDrawTheTablesVerdictAtEveryRun) {
    struct Case {
        const char* name;
        const char* bands;
        double run, from, to, tolerance, margin;
    };
    const Case cases[] = {
        {"the README's map with 160 m", "160,80,60,40,30,20,17,15,12,10", 100, 0, 400, 0, 1.0 / 16},
        {"the CW ends", "80:3.5-3.6,60,40:7.0-7.1,30,20:14.0-14.1,17,15:21.0-21.1,12,10:28.0-28.3",
         100, 0, 400, 0, 1.0 / 32},
        {"a tolerance", "160,80,40,20,10", 100, 0, 400, 0.03, 1.0 / 16},
        {"spots and a range", "80:3.75,40:7.03,10.1-10.15", 60, 20, 180, 0.01, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Survey survey = Drawn(c.bands, c.run, c.from, c.to, c.tolerance);
        survey.input.margin = c.margin;
        SurveyInput input = survey.input;
        ASSERT_EQ(MakeSurvey(input, survey), SurveyOutcome::Ok);
        EXPECT_GT(CheckStrips(survey), 20u);
    }
    // Random dipoles and ranges of runs.
    std::mt19937 rng(20);
    for (int i = 0; i < 25; ++i) {
        SurveyInput input = Drawn("160,80,60,40,30,20,17,15,12,10", 100, 0, 400).input;
        input.dipoleFeet = std::uniform_real_distribution<float>(30.0f, 300.0f)(rng);
        input.rangeFrom = std::uniform_real_distribution<double>(0.0, 200.0)(rng);
        input.rangeTo = input.rangeFrom + std::uniform_real_distribution<double>(20.0, 200.0)(rng);
        input.line.tolerance = (i % 3) * 0.01;
        Survey survey;
        ASSERT_EQ(MakeSurvey(input, survey), SurveyOutcome::Ok);
        SCOPED_TRACE(input.dipoleFeet);
        CheckStrips(survey);
    }
}

TEST(Picture, AMaximumRightAtTheTunerEndIsDrawnSo) {
    // The README's map: at 85 ft a current maximum reaches the tuner end on 160 m (at 1.898
    // MHz), and the strip says so there, not "near".
    const Survey survey = Drawn("160,80,60,40,30,20,17,15,12,10", 100, 0, 400);
    EXPECT_EQ(VerdictOf(ClearanceOf(survey.bands[0].sweep, 85.0), survey.input.margin),
              BandVerdict::AtCurrentMax);
    const XmlNode svg = Parse(SurveySvg(survey, Units{false}));
    const double x = picture::kLeft + 85.0 / 400.0 * (picture::kRight - picture::kLeft);
    std::string kind;
    for (const XmlNode* rect : svg.Find("g", "band").at(0)->Find("rect")) {
        const double from = rect->Number("x");
        if (rect->Attribute("class") != "row" && from <= x && x <= from + rect->Number("width")) {
            kind = rect->Attribute("class");
        }
    }
    EXPECT_EQ(kind, "at-max");
}

TEST(Picture, IntervalsAtTheirTrueEndsAllLabelledOrCounted) {
    const Survey survey = Drawn("80:3.75,40:7.15,20:14.175", 100.0, 0.0, 400.0);
    const auto& clear = survey.suggestions.clear;
    ASSERT_GE(clear.size(), 5u);
    const XmlNode svg = Parse(SurveySvg(survey, Units{false}));
    const auto bars = svg.Find("rect", "suggest");
    ASSERT_EQ(bars.size(), clear.size());
    const auto rows = svg.Find("rect", "row");
    ASSERT_FALSE(rows.empty());
    const double left = rows[0]->Number("x");
    const double width = rows[0]->Number("width");
    for (std::size_t i = 0; i < clear.size(); ++i) {
        SCOPED_TRACE(i);
        // The exact ends travel with the bar, and the bar starts where the true end falls.
        EXPECT_EQ(bars[i]->Number("data-from-ft"), clear[i].from);
        EXPECT_EQ(bars[i]->Number("data-to-ft"), clear[i].to);
        const double x = left + clear[i].from / 400.0 * width;
        if (bars[i]->Number("width") > 1.5) {
            EXPECT_NEAR(bars[i]->Number("x"), x, 0.006);
        }
    }
    const auto labels = svg.Find("text", "suggest-label");
    if (labels.size() == clear.size()) {
        EXPECT_TRUE(AnyNoteHas(svg, std::to_string(clear.size()) + " suggested intervals."));
    } else {
        EXPECT_TRUE(AnyNoteHas(svg, std::to_string(clear.size()) + " suggested intervals, " +
                                        std::to_string(labels.size()) + " of them labelled"));
    }
    // Labels never overlap within their row.
    std::map<double, std::vector<std::pair<double, double>>> byRow;
    for (const XmlNode* label : labels) {
        byRow[label->Number("y")].push_back(
            {label->Number("x"),
             label->Number("x") + 6.2 * static_cast<double>(label->AllText().size())});
    }
    for (auto& [y, spans] : byRow) {
        std::sort(spans.begin(), spans.end());
        for (std::size_t i = 1; i < spans.size(); ++i) {
            EXPECT_LE(spans[i - 1].second, spans[i].first) << y;
        }
    }
}

// A label's ends are runs that reach the margin as shown, an interval narrower than the
// tables' step (342.8031 to 342.8039 ft here) with the digits it needs.
TEST(Picture, IntervalLabelsAreTrueAsShown) {
    SurveyInput input;
    std::string reason;
    ASSERT_TRUE(ParseBands("80:3.75,40:7.15,20:14.175", Region::Two, input.bands, reason));
    input.runFeet = 342.0;
    input.dipoleFeet = 66.0f;
    input.margin = 1.0 / 64.0;
    input.rangeFrom = 340.0;
    input.rangeTo = 346.0;
    input.draw = true;
    Survey survey;
    ASSERT_EQ(MakeSurvey(input, survey), SurveyOutcome::Ok);
    const XmlNode svg = Parse(SurveySvg(survey, Units{false}));
    const auto labels = svg.Find("text", "suggest-label");
    ASSERT_EQ(labels.size(), survey.suggestions.clear.size());
    bool narrow = false;
    for (const XmlNode* label : labels) {
        const std::string text = label->AllText();
        SCOPED_TRACE(text);
        const std::size_t dash = text.find('-');
        ASSERT_NE(dash, std::string::npos);
        for (const std::string& end : {text.substr(0, dash), text.substr(dash + 1)}) {
            const float feet = std::stof(end);
            for (const BandFinding& band : survey.bands) {
                EXPECT_GE(LeastDistance(band.sweep, feet), input.margin) << end;
            }
        }
        narrow = narrow || text.rfind("342.80", 0) == 0;
    }
    EXPECT_TRUE(narrow) << "the fixture lost its narrow interval";
}

TEST(Picture, RunHasItsVerdictOnEveryBand) {
    const Survey survey = Drawn("80,40,20", 100.0, 50.0, 150.0, 0.03);
    const XmlNode svg = Parse(SurveySvg(survey, Units{false}));
    const auto bands = svg.Find("g", "band");
    ASSERT_EQ(bands.size(), 3u);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const auto verdict = bands[i]->Find("text", "run-verdict");
        ASSERT_EQ(verdict.size(), 1u);
        const std::string text = verdict[0]->AllText();
        switch (survey.bands[i].verdict) {
        case BandVerdict::Ok:
            EXPECT_EQ(text.rfind("ok, ", 0), 0u) << text;
            break;
        case BandVerdict::AtCurrentMax:
            EXPECT_EQ(text, "at I max");
            break;
        default:
            EXPECT_EQ(text.rfind("near ", 0), 0u) << text;
        }
    }
    EXPECT_EQ(svg.Find("line", "run").size(), 1u);
    EXPECT_NE(svg.Find("title").at(0)->AllText().find("velocity factor 0.901 \u00b13%"),
              std::string::npos);
}

TEST(Picture, NoClearRunIsSaidWithTheBestThereIs) {
    const Survey survey = Drawn("80,60,40,30,20,17,15,12,10", 100.0, 0.0, 400.0);
    ASSERT_FALSE(survey.suggestions.Reached());
    const XmlNode svg = Parse(SurveySvg(survey, Units{false}));
    EXPECT_TRUE(svg.Find("rect", "suggest").empty());
    EXPECT_TRUE(AnyNoteHas(svg, "No run from 0.0 ft to 400.0 ft is clear on every band. The "
                                "best there is: "));
    EXPECT_EQ(svg.Find("path", "best-run").size(), 1u);
}

TEST(Picture, LongRangesAreDrawnPerPixelAndSaySo) {
    const Survey survey = Drawn("160:1.9,80:3.75,40:7.15,20:14.175,10:28.5", 100.0, 0.0, 20000.0);
    const std::string text = SurveySvg(survey, Units{true});
    EXPECT_LT(text.size(), 1000000u);
    const XmlNode svg = Parse(text);
    EXPECT_TRUE(AnyNoteHas(svg, "each pixel (8.35 m) shows the worst of the runs it spans"));
    // Every band row holds no more rectangles than there are pixels, and one at least.
    for (const XmlNode* band : svg.Find("g", "band")) {
        const std::size_t rects = band->Find("rect").size();
        EXPECT_GE(rects, 2u);
        EXPECT_LE(rects, 800u);
    }
    EXPECT_FALSE(AnyNoteHas(svg, "lies outside the drawn range"));
}

// The picture as data says what the SVG draws: the same rows, words, strips, ticks and
// notes, the positions as fractions of the strip, for surveys that take each way of drawing.
TEST(Picture, AsDataSaysWhatTheSvgDraws) {
    struct Case {
        const char* name;
        Survey survey;
        bool metres;
    };
    const Case cases[] = {
        {"intervals labelled", Drawn("80:3.75,40:7.15,20:14.175", 100.0, 0.0, 400.0), false},
        {"no clear run, in metres", Drawn("80,60,40,30,20,17,15,12,10", 100.0, 0.0, 400.0), true},
        {"per pixel, RUN inside",
         Drawn("160:1.9,80:3.75,40:7.15,20:14.175,10:28.5", 100.0, 0.0, 20000.0), false},
        {"RUN outside, a tolerance", Drawn("80,40,20", 300.0, 50.0, 150.0, 0.03), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = SurveyPicture(c.survey, Units{c.metres});
        const XmlNode svg = Parse(SurveySvg(c.survey, Units{c.metres}));
        EXPECT_EQ(picture.title, svg.Find("title").at(0)->AllText());
        const auto strips = svg.Find("rect", "row");
        ASSERT_FALSE(strips.empty());
        const double left = strips[0]->Number("x");
        const double width = strips[0]->Number("width");
        // A part drawn wider than its true width (a maximum at one run) is left out here.
        const auto agree = [&](const PicturePart& part, const XmlNode& rect) {
            EXPECT_EQ(part.kind, rect.Attribute("class"));
            if (rect.Number("width") > 1.5) {
                EXPECT_NEAR(left + part.from * width, rect.Number("x"), 0.006);
                EXPECT_NEAR(left + part.to * width, rect.Number("x") + rect.Number("width"), 0.012);
            }
        };

        const auto bands = svg.Find("g", "band");
        ASSERT_EQ(picture.rows.size(), bands.size() + 2);
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const PictureRow& row = picture.rows[i];
            SCOPED_TRACE(row.label);
            EXPECT_EQ(row.kind, "band");
            EXPECT_EQ(row.label, bands[i]->Find("text", "band-label").at(0)->AllText());
            EXPECT_EQ(row.range, bands[i]->Find("text", "band-range").at(0)->AllText());
            const XmlNode* verdict = bands[i]->Find("text", "run-verdict").at(0);
            EXPECT_EQ(row.verdict, verdict->AllText());
            EXPECT_EQ(row.verdictFill, verdict->Attribute("fill"));
            std::vector<const XmlNode*> rects;
            for (const XmlNode* rect : bands[i]->Find("rect")) {
                if (rect->Attribute("class") != "row") {
                    rects.push_back(rect);
                }
            }
            ASSERT_EQ(row.parts.size(), rects.size());
            for (std::size_t k = 0; k < rects.size(); ++k) {
                agree(row.parts[k], *rects[k]);
            }
        }
        const PictureRow& every = picture.rows[bands.size()];
        const XmlNode* everySvg = svg.Find("g", "every-band").at(0);
        EXPECT_EQ(every.verdict, everySvg->Find("text", "run-verdict").at(0)->AllText());
        EXPECT_EQ(every.parts.size(), everySvg->Find("rect").size() - 1);

        const PictureRow& suggested = picture.rows.back();
        EXPECT_EQ(suggested.kind, "suggested");
        const auto bars = svg.Find("rect", "suggest");
        ASSERT_EQ(suggested.parts.size(), bars.size());
        for (std::size_t k = 0; k < bars.size(); ++k) {
            agree(suggested.parts[k], *bars[k]);
        }
        const auto labels = svg.Find("text", "suggest-label");
        ASSERT_EQ(suggested.notes.size(), labels.size());
        for (std::size_t k = 0; k < labels.size(); ++k) {
            EXPECT_EQ(suggested.notes[k].text, labels[k]->AllText());
            EXPECT_NEAR(left + suggested.notes[k].at * width, labels[k]->Number("x"), 0.006);
        }

        const auto runs = svg.Find("line", "run");
        ASSERT_EQ(picture.hasRun, !runs.empty());
        if (picture.hasRun) {
            EXPECT_NEAR(left + picture.runAt * width, runs[0]->Number("x1"), 0.006);
            EXPECT_EQ(picture.runLabel, svg.Find("text", "run-label").at(0)->AllText());
        }
        const auto ticks = svg.Find("text", "tick-label");
        ASSERT_EQ(picture.ticks.size(), ticks.size());
        for (std::size_t k = 0; k < ticks.size(); ++k) {
            EXPECT_EQ(picture.ticks[k].text, ticks[k]->AllText());
            EXPECT_NEAR(left + picture.ticks[k].at * width, ticks[k]->Number("x"), 0.006);
        }
        EXPECT_EQ(picture.axis, svg.Find("text", "axis-title").at(0)->AllText());
        EXPECT_EQ(picture.notes, Notes(svg));
        const auto legend = svg.Find("g", "legend").at(0)->Find("text");
        ASSERT_EQ(picture.legend.size(), legend.size());
        for (std::size_t k = 0; k < legend.size(); ++k) {
            EXPECT_EQ(picture.legend[k].text, legend[k]->AllText());
        }
    }
}

TEST(BandMapXmlEscape, CharactersXmlReserves) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view escaped;
    };
    const Case cases[] = {
        {"markup", "<a & b>", "&lt;a &amp; b&gt;"},
        {"quotes", "\"'", "&quot;&apos;"},
        {"a reference stays text", "&amp;", "&amp;amp;"},
        {"control character", std::string_view("a\x01z\0", 4), "a?z?"},
        {"white space kept", "a\tb\nc", "a\tb\nc"},
        {"UTF-8 kept", "\xce\xbb", "\xce\xbb"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XmlEscape(c.text), c.escaped);
    }
}

TEST(BandMapXmlEscape, ReadsBackAsTheSameText) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> printable(0x20, 0x7e);
    for (int trial = 0; trial < 500; ++trial) {
        std::string text;
        for (int i = trial % 40; i > 0; --i) {
            text += static_cast<char>(printable(random));
        }
        const std::string escaped = XmlEscape(text);
        XmlNode node;
        std::string error;
        ASSERT_TRUE(test::ParseXml(
            "<t a=\"" + escaped + "\" b='" + escaped + "'>" + escaped + "</t>", node, error))
            << error << " for " << text;
        EXPECT_EQ(node.Attribute("a"), text);
        EXPECT_EQ(node.Attribute("b"), text);
        EXPECT_EQ(node.text, text);
    }
}

} // namespace
} // namespace pelk::bandmap
