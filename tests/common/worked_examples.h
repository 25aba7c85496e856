// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The worked examples of the calculation: the texts a user types, the feed line, the stored
// wavelength count W and loop fraction P as printed, and the exact result line shown. One
// table for every room that reaches the result line (calculation, form).

#include <cstdint>

namespace pelk::test {

struct WorkedExample {
    const char* name;
    const char* frequency;
    const char* length;
    std::int16_t line;       // 0 ladder line, 1 twinlead, -1 no button selected
    const char* wavelengths; // W as stored, as printed
    const char* loopFraction;
    const char* resultLine;
};

// The worked examples. In the 7.15 MHz, 66.5 ft row q is about 0.508: the steps neither lift
// nor fold it.
inline constexpr WorkedExample kWorkedExamples[] = {
    {"ladder_7_15_135", "7.15", "135", 0, "1.03125", "0.24348716",
     "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9"},
    {"twinlead_7_15_135", "7.15", "135", 1, "1.03125", "0.24348716",
     "26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0"},
    {"ladder_4_234_exactly_one", "4", "234", 0, "1.0", "0.25",
     "55.4  166.1  276.9  387.6  498.4  609.1  719.9  830.6"},
    {"twinlead_4_234", "4", "234", 1, "1.0", "0.25",
     "49.2  147.6  245.9  344.3  442.7  541.1  639.4  737.8"},
    {"ladder_3_5_60_lifted", "3.5", "60", 0, "1.2243590", "0.19773705",
     "50.1  176.6  303.2  429.8  556.3  682.9  809.5  936.1"},
    {"ladder_28_4_135_folded_three_times", "28.4", "135", 0, "1.0961537", "0.22960699",
     "7.2  22.8  38.4  54.0  69.6  85.2  100.8  116.4"},
    {"ladder_7_15_0_lifted_from_zero", "7.15", "0", 0, "1.0", "0.25",
     "31.0  92.9  154.9  216.9  278.8  340.8  402.7  464.7"},
    {"ladder_7_15_65_4_below_fold", "7.15", "65.4", 0, "1.4995834", "0.00048864",
     "0.1  62.0  124.0  185.9  247.9  309.9  371.8  433.8"},
    {"ladder_7_15_66_5_neither_lifted_nor_folded", "7.15", "66.5", 0, "0.50798613", "0.48461950",
     "60.1  122.0  184.0  245.9  307.9  369.8  431.8  493.8"},
    {"ladder_negative_frequency", "-7.15", "135", 0, "-0.03125", "0.19743837",
     "-24.5  -86.4  -148.4  -210.3  -272.3  -334.3  -396.2  -458.2"},
    {"ladder_negative_length", "7.15", "-135", 0, "-0.03125", "0.19743837",
     "24.5  86.4  148.4  210.3  272.3  334.3  396.2  458.2"},
    {"no_button_selected_is_twinlead", "7.15", "135", -1, "1.03125", "0.24348716",
     "26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0"},
};

} // namespace pelk::test
