// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of the engine's output: a real two-frequency output read whole, and every way
// of spoiling it refused with a reason and no figures.
#include "antenna/engine_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelk::antenna {
namespace {

// nec2c's output for a 10 m wire in free space at 14.00 and 14.25 MHz, from the data cards
// on (the heading and the geometry before them are not read).
const std::string kTwoFrequencies =
    R"(  DATA CARD No:   1 LD   5     0     0     0  5.80000E+07  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00
  DATA CARD No:   2 EX   0     1     1     0  1.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00
  DATA CARD No:   3 PT  -1     0     0     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00
  DATA CARD No:   4 FR   0     2     0     0  1.40000E+01  2.50000E-01  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00
  DATA CARD No:   5 XQ   0     0     0     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00

                               --------- FREQUENCY --------
                                FREQUENCY : 1.4000E+01 MHz
                                WAVELENGTH: 2.1414E+01 Mtr

                        APPROXIMATE INTEGRATION EMPLOYED FOR SEGMENTS
                        THAT ARE MORE THAN 1.000 WAVELENGTHS APART

                          ------ STRUCTURE IMPEDANCE LOADING ------
  LOCATION        RESISTANCE  INDUCTANCE  CAPACITANCE     IMPEDANCE (OHMS)   CONDUCTIVITY  CIRCUIT
  ITAG FROM THRU     OHMS       HENRYS      FARADS       REAL     IMAGINARY   MHOS/METER      TYPE
  ALL                                                                        5.8000E+07     WIRE

                            -------- ANTENNA ENVIRONMENT --------
                            FREE SPACE

                             ---------- MATRIX TIMING ----------
                               FILL: 0 msec  FACTOR: 0 msec

                        --------- ANTENNA INPUT PARAMETERS ---------
  TAG   SEG       VOLTAGE (VOLTS)         CURRENT (AMPS)         IMPEDANCE (OHMS)        ADMITTANCE (MHOS)     POWER
  No:   No:     REAL      IMAGINARY     REAL      IMAGINARY     REAL      IMAGINARY    REAL       IMAGINARY   (WATTS)
    1     1  1.0000E+00  0.0000E+00  8.3840E-03  7.3970E-03  6.7068E+01 -5.9173E+01  8.3840E-03  7.3970E-03  4.1920E-03

                               ---------- POWER BUDGET ---------
                               INPUT POWER   =  4.1920E-03 Watts
                               RADIATED POWER=  4.1316E-03 Watts
                               STRUCTURE LOSS=  6.0406E-05 Watts
                               NETWORK LOSS  =  0.0000E+00 Watts
                               EFFICIENCY    =   98.56 Percent

                               --------- FREQUENCY --------
                                FREQUENCY : 1.4250E+01 MHz
                                WAVELENGTH: 2.1039E+01 Mtr

                        APPROXIMATE INTEGRATION EMPLOYED FOR SEGMENTS
                        THAT ARE MORE THAN 1.000 WAVELENGTHS APART

                          ------ STRUCTURE IMPEDANCE LOADING ------
  LOCATION        RESISTANCE  INDUCTANCE  CAPACITANCE     IMPEDANCE (OHMS)   CONDUCTIVITY  CIRCUIT
  ITAG FROM THRU     OHMS       HENRYS      FARADS       REAL     IMAGINARY   MHOS/METER      TYPE
  ALL                                                                        5.8000E+07     WIRE

                            -------- ANTENNA ENVIRONMENT --------
                            FREE SPACE

                             ---------- MATRIX TIMING ----------
                               FILL: 0 msec  FACTOR: 0 msec

                        --------- ANTENNA INPUT PARAMETERS ---------
  TAG   SEG       VOLTAGE (VOLTS)         CURRENT (AMPS)         IMPEDANCE (OHMS)        ADMITTANCE (MHOS)     POWER
  No:   No:     REAL      IMAGINARY     REAL      IMAGINARY     REAL      IMAGINARY    REAL       IMAGINARY   (WATTS)
    1     1  1.0000E+00  0.0000E+00  1.1742E-02  5.3735E-03  7.0417E+01 -3.2225E+01  1.1742E-02  5.3735E-03  5.8710E-03

                               ---------- POWER BUDGET ---------
                               INPUT POWER   =  5.8710E-03 Watts
                               RADIATED POWER=  5.7886E-03 Watts
                               STRUCTURE LOSS=  8.2456E-05 Watts
                               NETWORK LOSS  =  0.0000E+00 Watts
                               EFFICIENCY    =   98.60 Percent
  DATA CARD No:   6 EN   0     0     0     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00

  TOTAL RUN TIME: 0 msec)";

const FrequencySweep kAsked{14.0, 0.25, 2};

// Works on its own copy, so kTwoFrequencies stays whole for the next case, and changes the first
// occurrence alone. The order of the text therefore matters: "  4.1920E-03" stands in the
// feed-point row and again in the power budget, and it is the row, coming first, that loses it.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    // A pattern that is not there fails the test here; otherwise the case would run on an
    // unspoiled output. EXPECT rather than ASSERT, as a fatal assertion cannot be used in a
    // function that returns a value.
    EXPECT_NE(at, std::string::npos) << from;
    // std::string::replace throws out_of_range at npos, so on a miss the text goes back unchanged.
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(EngineOutput, ReadsEachFrequencysFeedPoint) {
    std::vector<FeedPoint> points;
    std::string reason;
    // Fatal here and on the size, as the lines after them index points.
    ASSERT_TRUE(ReadFeedPoints(kTwoFrequencies, kAsked, points, reason)) << reason;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].mhz, 14.0);
    // The seventh and eighth columns of the row, after tag, segment, voltage pair and current
    // pair: 6.7068E+01 and -5.9173E+01. They agree with volts over amps, 1 / (0.008384 +
    // j0.007397).
    EXPECT_DOUBLE_EQ(points[0].ohms.real(), 67.068);
    EXPECT_DOUBLE_EQ(points[0].ohms.imag(), -59.173);
    EXPECT_DOUBLE_EQ(points[1].mhz, 14.25);
    EXPECT_DOUBLE_EQ(points[1].ohms.real(), 70.417);
    EXPECT_DOUBLE_EQ(points[1].ohms.imag(), -32.225);
}

TEST(EngineOutput, RefusesAnythingElse) {
    // The first frequency's whole feed-point row, used to find where to cut and to double the row.
    // It must match the text above to the last space, or the assertion below stops the test.
    const std::string row0 = "    1     1  1.0000E+00  0.0000E+00  8.3840E-03  7.3970E-03  "
                             "6.7068E+01 -5.9173E+01  8.3840E-03  7.3970E-03  4.1920E-03";
    const auto firstRow = kTwoFrequencies.find(row0);
    // With npos, substr(0, firstRow) would be the whole output, and the case cut before the row
    // would be handed a good one.
    ASSERT_NE(firstRow, std::string::npos);
    // The search starts at the first row, past the first block's heading, so it finds the second
    // heading. Cutting there leaves the first frequency complete with its power budget.
    const auto secondBlock = kTwoFrequencies.find("--------- FREQUENCY", firstRow);
    // The member words is a fragment the reason must contain, so the rest of the sentence may
    // change without touching the table.
    struct Row {
        const char* name;
        std::string output;
        FrequencySweep asked;
        const char* words;
    };
    // The binary case gives its length, 6, because the text holds a zero byte, and splits the
    // literal because \x7f followed by E would be read as one longer hex number. Another frequency
    // asks for 14.0 + 0.5 = 14.5 MHz where the output has 14.25. The nan and the minus sign keep
    // the width of what they replace, so the columns stay in line and the value alone is at fault.
    // The last case has two good rows and is refused for its error line.
    const Row rows[] = {
        {"nothing", "", kAsked, "0 feed-point rows where 2"},
        {"garbage", "hello\nworld\n", kAsked, "0 feed-point rows"},
        {"binary",
         std::string("\x7f"
                     "ELF\0\x01",
                     6),
         kAsked, "0 feed-point rows"},
        {"one frequency short", kTwoFrequencies.substr(0, secondBlock), kAsked,
         "1 feed-point rows where 2"},
        {"more frequencies than asked", kTwoFrequencies, FrequencySweep{14.0, 0.25, 1},
         "more frequencies"},
        {"another frequency", kTwoFrequencies, FrequencySweep{14.0, 0.5, 2},
         "14.25 MHz where 14.5"},
        {"cut before the row", kTwoFrequencies.substr(0, firstRow), kAsked, "row is missing"},
        {"the row cut short", Replace(kTwoFrequencies, "  4.1920E-03", ""), kAsked, "another form"},
        {"another source",
         Replace(kTwoFrequencies, "    1     1  1.0000E+00  0.0000E+00  8.3840E-03",
                 "    2     1  1.0000E+00  0.0000E+00  8.3840E-03"),
         kAsked, "another form"},
        {"not a number", Replace(kTwoFrequencies, "6.7068E+01", "6.7068E+0x"), kAsked,
         "not a number"},
        {"not finite", Replace(kTwoFrequencies, "6.7068E+01", "       nan"), kAsked,
         "not a number"},
        {"negative resistance", Replace(kTwoFrequencies, " 6.7068E+01", "-6.7068E+01"), kAsked,
         "negative"},
        {"two rows", Replace(kTwoFrequencies, row0, row0 + "\n" + row0), kAsked, "more than one"},
        {"frequency of another form",
         Replace(kTwoFrequencies, "FREQUENCY : 1.4000E+01 MHz", "FREQUENCY : 1.4000E+01 kHz"),
         kAsked, "another form"},
        {"a table outside a frequency",
         Replace(kTwoFrequencies, "FREQUENCY : 1.4000E+01 MHz", "FREQ"), kAsked, "outside"},
        {"an error",
         kTwoFrequencies + "\n  GEOMETRY DATA ERROR -- SEGMENT 1 LIES IN GROUND PLANE\n", kAsked,
         "reported: GEOMETRY DATA ERROR -- SEGMENT 1 LIES IN GROUND PLANE"},
    };
    for (const Row& row : rows) {
        // A made-up point is in the vector before the call, so a reader that cleared or filled it
        // on the way to a failure is caught below.
        std::vector<FeedPoint> points{{1.0, {2.0, 3.0}}};
        std::string reason;
        // Not fatal, so the remaining rows still run after one fails; the name tells which it was.
        EXPECT_FALSE(ReadFeedPoints(row.output, row.asked, points, reason)) << row.name;
        EXPECT_NE(reason.find(row.words), std::string::npos) << row.name << ": " << reason;
        ASSERT_EQ(points.size(), 1u) << row.name; // untouched: no figure made up
        EXPECT_EQ(points[0].mhz, 1.0) << row.name;
    }
}

} // namespace
} // namespace pelk::antenna
