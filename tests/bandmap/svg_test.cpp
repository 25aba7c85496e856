// The band map's picture, parsed as XML and checked for its parts and their places.
#include "bandmap/svg.h"

#include "mini_parsers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pelk::bandmap {
namespace {

using test::XmlNode;

// Builds the report each picture test draws from, through MakeReport with a 135 ft dipole. The run
// and the range are in feet even when the picture is later asked for in metres. The outcome is
// checked with EXPECT because an ASSERT cannot be used in a function that returns a value; a
// failure is therefore recorded and the test goes on with whatever the report holds.
Report Drawn(double run, double from, double to, std::vector<Band> bands) {
    Input input;
    input.runFeet = run;
    input.dipoleFeet = 135.0f;
    input.bands = std::move(bands);
    input.rangeFrom = from;
    input.rangeTo = to;
    input.draw = true;
    Report report;
    EXPECT_EQ(MakeReport(input, report), calc::Outcome::Ok);
    return report;
}

// The parse error is added to the failure message. The root is returned even after a failed parse,
// so a caller's later checks may fail as a consequence.
XmlNode Parse(const std::string& svg) {
    XmlNode root;
    std::string error;
    EXPECT_TRUE(test::ParseXml(svg, root, error)) << error;
    return root;
}

// Every number in the picture is finite and every length-derived x within the plot.
void ExpectSaneNumbers(const XmlNode& node) {
    // Only these eight attributes are read as numbers; the others are passed over. The bounds are
    // coarse, and the tighter check against the plot's own edges is made in the rows test.
    for (const auto& [key, value] : node.attributes) {
        if (key == "x" || key == "y" || key == "width" || key == "height" || key == "x1" ||
            key == "x2" || key == "y1" || key == "y2") {
            const double number = node.Number(key);
            EXPECT_TRUE(std::isfinite(number) && number > -1 && number < 5000)
                << node.name << ' ' << key << '=' << value;
        }
    }
    for (const XmlNode& child : node.children)
        ExpectSaneNumbers(child);
}

// Maps a run to the picture's x the way the tests expect the drawing to: linearly, from the left
// edge at `from` to left + width at `to`. Both ends and the value must share one unit, and the
// ends must differ or X divides by zero.
struct Plot {
    double left = 0;
    double width = 0;
    double from = 0;
    double to = 0;
    double X(double value) const { return left + (value - from) / (to - from) * width; }
};

// Takes the plot's edges from the band's own row rectangle, so the tests hold positions relative
// to it and need no fixed margins or sizes.
Plot PlotOf(const XmlNode& band, double from, double to) {
    const auto rows = band.Find("rect", "row");
    EXPECT_EQ(rows.size(), 1u);
    return rows.empty() ? Plot{} : Plot{rows[0]->Number("x"), rows[0]->Number("width"), from, to};
}

TEST(BandMapSvg, RowsZonesMaximaRunAxisAndLegend) {
    // 40 m and 20 m, 50 to 150 ft. On 40 m (the worked case): current max 92.13 in range;
    // voltage max 61.15 and 123.11; near current [84.39, 99.87] and [146.34, 161.83],
    // near voltage [53.41, 68.90] and [115.36, 130.85].
    const Report report = Drawn(100.0, 50.0, 150.0, {kBands[3], kBands[5]});
    const XmlNode svg = Parse(BandMapSvg(report, Units{}));
    EXPECT_EQ(svg.name, "svg");
    EXPECT_EQ(svg.Attribute("xmlns"), "http://www.w3.org/2000/svg");
    // Compared as text, so the width and height must be written the same way in both places.
    EXPECT_EQ(svg.Attribute("viewBox"),
              "0 0 " + svg.Attribute("width") + " " + svg.Attribute("height"));
    ExpectSaneNumbers(svg);
    const auto titles = svg.Find("title");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_NE(titles[0]->text.find("135.0 ft dipole, 450 ohm ladder line"), std::string::npos);

    const auto bands = svg.Find("g", "band");
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0]->Attribute("data-band"), "40 m");
    EXPECT_EQ(bands[1]->Attribute("data-band"), "20 m");
    EXPECT_EQ(bands[0]->Find("text", "band-label").at(0)->text, "40 m");

    const XmlNode& band40 = *bands[0];
    const Plot plot = PlotOf(band40, 50.0, 150.0);
    const auto current = band40.Find("line", "current-max");
    const auto voltage = band40.Find("line", "voltage-max");
    // One line but two zones below: the next current maximum is half a wavelength on, at 92.13 +
    // 61.96 = 154.09 ft, past the range, while its zone already starts at 146.34 ft.
    ASSERT_EQ(current.size(), 1u);
    ASSERT_EQ(voltage.size(), 2u);
    EXPECT_NEAR(current[0]->Number("x1"), plot.X(92.13), 0.01);
    EXPECT_NEAR(voltage[0]->Number("x1"), plot.X(61.151), 0.01);
    EXPECT_NEAR(voltage[1]->Number("x1"), plot.X(123.109), 0.01);
    const auto nearCurrent = band40.Find("rect", "near-current");
    const auto nearVoltage = band40.Find("rect", "near-voltage");
    ASSERT_EQ(nearCurrent.size(), 2u);
    ASSERT_EQ(nearVoltage.size(), 2u);
    EXPECT_NEAR(nearCurrent[0]->Number("x"), plot.X(84.385), 0.01);
    // A width is compared with the difference of two positions, hence twice the tolerance of a
    // single one.
    EXPECT_NEAR(nearCurrent[0]->Number("width"), plot.X(99.875) - plot.X(84.385), 0.02);
    // Clipped at the range's end.
    EXPECT_NEAR(nearCurrent[1]->Number("x") + nearCurrent[1]->Number("width"), plot.X(150.0), 0.01);
    EXPECT_NEAR(nearVoltage[0]->Number("x"), plot.X(53.406), 0.01);
    for (const XmlNode* zone : band40.Find("rect")) {
        EXPECT_GE(zone->Number("x"), plot.left - 0.01);
        EXPECT_LE(zone->Number("x") + zone->Number("width"), plot.left + plot.width + 0.01);
    }

    // RUN at 100 ft is the middle of the plot.
    const auto run = svg.Find("line", "run");
    ASSERT_EQ(run.size(), 1u);
    EXPECT_NEAR(run[0]->Number("x1"), plot.X(100.0), 0.01);
    EXPECT_EQ(svg.Find("text", "run-label").at(0)->text, "RUN 100.0 ft");

    // The ok row holds the suggestion's intervals.
    const auto ok = svg.Find("rect", "ok");
    // The expected stretches come from ShowIntervals on the same report, so this holds the picture
    // to that list and does not check the intervals themselves.
    const auto shown = ShowIntervals(report.ok, 100.0, Units{});
    ASSERT_EQ(ok.size(), shown.size());
    ASSERT_FALSE(ok.empty());
    EXPECT_EQ(svg.Find("rect", "ok-column").size(), shown.size());
    std::vector<double> starts;
    for (const XmlNode* rect : ok)
        starts.push_back(rect->Number("x"));
    // Each stretch is looked for among all the left edges, so the order in which the rectangles
    // are drawn does not matter.
    for (const ShownInterval& item : shown)
        EXPECT_NE(std::find_if(starts.begin(), starts.end(),
                               [&](double x) { return std::fabs(x - plot.X(item.from)) < 0.01; }),
                  starts.end())
            << item.from;

    // Labels beside the stretches name one each, clear of every other stretch.
    const auto labels = svg.Find("text", "ok-label");
    // At least one label is required, not one for each stretch.
    EXPECT_FALSE(labels.empty());
    for (const XmlNode* label : labels) {
        const auto named = std::find_if(shown.begin(), shown.end(), [&](const ShownInterval& i) {
            return label->text == Fixed(i.from, 1) + " to " + Fixed(i.to, 1);
        });
        EXPECT_NE(named, shown.end()) << label->text;
        const double x = label->Number("x");
        // Only the label's anchor point is tested, and strictly, so it may lie exactly on an edge.
        // The stretch it names is tested along with the others.
        for (const ShownInterval& item : shown)
            EXPECT_FALSE(x < plot.X(item.to) && x > plot.X(item.from)) << label->text;
    }

    // Axis: ascending tick labels within the range, a title with the unit.
    const auto ticks = svg.Find("text", "tick-label");
    ASSERT_GE(ticks.size(), 5u);
    // Starts below the range so that the first tick passes the ascending check.
    double previous = -1;
    for (const XmlNode* tick : ticks) {
        const double value = std::stod(tick->text);
        EXPECT_GT(value, previous);
        EXPECT_GE(value, 50.0);
        EXPECT_LE(value, 150.0);
        // The place is worked out from the number as printed, so a label rounded away from the
        // value its tick is drawn at would fail.
        EXPECT_NEAR(tick->Number("x"), plot.X(value), 0.01);
        previous = value;
    }
    EXPECT_NE(svg.Find("text", "axis-title").at(0)->text.find("(ft)"), std::string::npos);

    const auto legend = svg.Find("g", "legend");
    ASSERT_EQ(legend.size(), 1u);
    const std::string words = legend[0]->AllText();
    for (const char* item : {"near a current max", "near a voltage max", "ok on every band",
                             "current maximum", "voltage maximum", "RUN"})
        EXPECT_NE(words.find(item), std::string::npos) << item;
    EXPECT_EQ(legend[0]->Find("g", "legend-item").size(), 6u);
}

TEST(BandMapSvg, MetresOnTheAxisAndInTheLabels) {
    const Report report = Drawn(100.0, 50.0, 150.0, {kBands[3]});
    const XmlNode svg = Parse(BandMapSvg(report, Units{true}));
    ExpectSaneNumbers(svg);
    EXPECT_EQ(svg.Find("text", "run-label").at(0)->text, "RUN 30.48 m");
    EXPECT_NE(svg.Find("text", "axis-title").at(0)->text.find("(m)"), std::string::npos);
    // The range given to Drawn in feet, converted: 50 ft is 15.24 m and 150 ft is 45.72 m. The
    // mapping is linear, so a run keeps its place in either unit: 92.13 ft and 28.0812 m both lie
    // 0.4213 of the way across.
    const Plot plot = PlotOf(*svg.Find("g", "band").at(0), 15.24, 45.72);
    for (const XmlNode* tick : svg.Find("text", "tick-label")) {
        const double metres = std::stod(tick->text);
        EXPECT_GE(metres, 15.24);
        EXPECT_LE(metres, 45.72);
        EXPECT_NEAR(tick->Number("x"), plot.X(metres), 0.01);
    }
    // 92.13 ft = 28.081 m.
    EXPECT_NEAR(svg.Find("line", "current-max").at(0)->Number("x1"), plot.X(28.0812), 0.01);
}

TEST(BandMapSvg, EdgeRanges) {
    struct Case {
        const char* name;
        double run;
        double from;
        double to;
    };
    // The single run has a range of zero length, where scaling by the span would divide by zero;
    // ExpectSaneNumbers then catches an infinite or NaN coordinate. No Plot is made here for the
    // same reason.
    const Case cases[] = {
        {"a single run", 100.0, 100.0, 100.0},
        {"from the antenna", 10.0, 0.0, 60.0},
        {"RUN outside the range", 100.0, 300.0, 400.0},
        {"a long line", 5000.0, 0.0, 10000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlNode svg = Parse(BandMapSvg(Drawn(c.run, c.from, c.to, {kBands[1]}), Units{}));
        ExpectSaneNumbers(svg);
        // Both ends count as inside, so the single run still gets its line, while 100 ft against
        // 300 to 400 ft gets none.
        EXPECT_EQ(svg.Find("line", "run").size(), c.run >= c.from && c.run <= c.to ? 1u : 0u);
        EXPECT_FALSE(svg.Find("text", "tick-label").empty());
    }
}

TEST(BandMapXmlEscape, CharactersXmlReserves) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view escaped;
    };
    // Input is taken as plain text even if it looks escaped already, so escaping twice changes it
    // again. The control character case gives its length, 4, because a view made from the literal
    // alone would stop at the zero byte.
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

// Puts the same escaped text in a double-quoted attribute, a single-quoted attribute and element
// content, so one escaping has to serve all three. The seed is fixed, so a failure repeats.
TEST(BandMapXmlEscape, ReadsBackAsTheSameText) {
    std::mt19937 random(11);
    // Printable ASCII only: control characters become question marks and could not read back as
    // themselves.
    std::uniform_int_distribution<int> printable(0x20, 0x7e);
    for (int trial = 0; trial < 500; ++trial) {
        std::string text;
        // Lengths cycle from 0 to 39, so the empty text is tried as well.
        for (int i = trial % 40; i > 0; --i)
            text += static_cast<char>(printable(random));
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
