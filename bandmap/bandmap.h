// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band map: for a feed line of RUN feet on a dipole of LENGTH feet, how close the tuner
// end comes to a current or a voltage maximum on each band, over the band's whole range of
// frequencies and a tolerance on the line, and which runs stay clear on every chosen band.
// Pure C++ on calc/: no I/O.
//
// Rooms: bandplan.h (the IARU allocations and the band list), lines.h (line constants,
// presets, tolerances), clearance.h (the exact clearance of a run and the profiles along a
// range of runs), survey.h (one band map: RUN on every band and the suggestions), picture.h
// (the survey as SVG), parse.h (the run, the range and the margin as typed). This header
// holds what the room shares with the rest of pelk-cli: the table of one spot frequency a
// band (pelk-cli --bands LENGTH), the units lengths are shown in, and the number texts.
// Everything is in feet, as the calculation is; metres exist only at the edge
// (FeetFromMetres on the way in, Units on the way out).

#include "calc/calc.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelk::bandmap {

// The amateur HF bands, each at the one frequency the table of pelk-cli --bands LENGTH
// computes it for.
struct Band {
    std::string_view name;    // metres: "40"
    std::string_view mhzText; // as a user would type it: "7.150"
    float mhz = 0.0f;         // mhzText as the frequency scan reads it
};
inline constexpr std::array<Band, 10> kBands{{{"160", "1.900", 1.900f},
                                              {"80", "3.750", 3.750f},
                                              {"60", "5.350", 5.350f},
                                              {"40", "7.150", 7.150f},
                                              {"30", "10.125", 10.125f},
                                              {"20", "14.175", 14.175f},
                                              {"17", "18.118", 18.118f},
                                              {"15", "21.225", 21.225f},
                                              {"12", "24.940", 24.940f},
                                              {"10", "28.500", 28.500f}}};
// "40 m".
std::string BandLabel(const Band& band);

inline constexpr double kDefaultMargin = 1.0 / 16.0;
// Runs and range ends beyond this are refused: beyond it a 32-bit position no longer holds
// the tenth of a foot the tables print. It does not bound a suggestion's work, which grows
// with the range, the bands and their frequencies: the survey's work budget does
// (survey.h).
inline constexpr double kLongestRunFeet = 100000.0;
// The default --range is RUN minus and plus this, never below 0.
inline constexpr double kDefaultRangeFeet = 50.0;

inline constexpr double kMetresPerFoot = 0.3048; // exact, by definition
// Converts a length typed in metres to the feet the calculation works in. The 32-bit
// result is what the calculation would have been given in feet.
float FeetFromMetres(float metres);

// Lengths as shown: feet to a tenth, or metres to a hundredth.
struct Units {
    bool metres = false;
    double Show(double feet) const { return metres ? feet * kMetresPerFoot : feet; }
    int Decimals() const { return metres ? 2 : 1; }
    // "ft" or "m": in headers, field names and the picture's axis.
    std::string_view Symbol() const { return metres ? "m" : "ft"; }
    // The run that a shown value stands for when typed back (as a 32-bit length, in feet).
    float FeetOfShown(double shown) const;
};

// A number with a fixed count of decimals, never "-0.0", whatever the locale.
std::string Fixed(double value, int decimals);
// The shortest text that reads back as `value` (the margin, as the user gave it).
std::string Shortest(double value);

} // namespace pelk::bandmap
