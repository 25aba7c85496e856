// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/lines.h"

#include "bandmap/reading.h"

#include <array>
#include <cmath>

namespace pelk::bandmap {

namespace {

using namespace text;

// The Wireman figures are nominal velocity factors fitted to W7ZOI's measurements of these
// window lines by AC6LA, the line data of his TLDetails program (posted to the TowerTalk
// list, February 2017); they fall at lower frequencies and in wet line. The open-wire figure
// is the usual one for air-spaced line with few spreaders, "0.975 or higher" (K4TAX,
// Ten-Tec list, February 2006).
// Characteristic impedances: the names' own figures (450 ohm ladder line, 300 ohm twinlead),
// the maker's nominal 450 ohm for the Wireman window lines, and 600 ohm, the usual figure for
// home-made open-wire line.
constexpr std::array<LinePreset, 7> kPresets{{
    {"ladder", "450 ohm ladder line", calc::kLadderLineConstant,
     "the program's constant (velocity factor 0.901)", 450.0},
    {"twinlead", "300 ohm twinlead", calc::kTwinleadConstant,
     "the program's constant (velocity factor 0.800)", 300.0},
    {"wireman-551", "Wireman 551 window line, 18 AWG solid", LineConstantOf(0.902),
     "velocity factor 0.902, W7ZOI's measurements fitted by AC6LA (TLDetails)", 450.0},
    {"wireman-552", "Wireman 552 window line, 16 AWG stranded", LineConstantOf(0.918),
     "velocity factor 0.918, W7ZOI's measurements fitted by AC6LA (TLDetails)", 450.0},
    {"wireman-553", "Wireman 553 window line, 18 AWG stranded", LineConstantOf(0.902),
     "velocity factor 0.902, W7ZOI's measurements fitted by AC6LA (TLDetails)", 450.0},
    {"wireman-554", "Wireman 554 window line, 14 AWG stranded", LineConstantOf(0.930),
     "velocity factor 0.930, W7ZOI's measurements fitted by AC6LA (TLDetails)", 450.0},
    {"open-wire", "air-spaced open-wire line", LineConstantOf(0.975),
     "velocity factor 0.975, the usual figure for air-spaced line with few spreaders", 600.0},
}};

bool InBounds(double factor) {
    return factor >= kLowestVelocityFactor && factor <= kHighestVelocityFactor;
}

} // namespace

std::span<const LinePreset> LinePresets() {
    return kPresets;
}

const LinePreset* FindLinePreset(std::string_view name) {
    name = Trim(name);
    if (name == "0") {
        return &kPresets[0];
    }
    if (name == "1" || name == "-1") {
        return &kPresets[1];
    }
    for (const LinePreset& preset : kPresets) {
        if (preset.name == name) {
            return &preset;
        }
    }
    return nullptr;
}

const LinePreset& PresetOf(calc::LineType line) {
    return line == calc::kLadderLine ? kPresets[0] : kPresets[1];
}

bool ParseVelocityFactor(std::string_view text, double& factor, std::string& reason) {
    double value = 0.0;
    if (!ParseNumber(Trim(text), value)) {
        reason = "not a number (a velocity factor, as 0.91)";
        return false;
    }
    if (!InBounds(value)) {
        reason = "a velocity factor lies from 0.5 to 1";
        return false;
    }
    factor = value;
    return true;
}

bool ParseLineConstant(std::string_view text, bool metres, double& constantFeet,
                       std::string& reason) {
    double value = 0.0;
    if (!ParseNumber(Trim(text), value)) {
        reason = metres ? "not a number (a line constant in m x MHz, as 270.05)"
                        : "not a number (a line constant in ft x MHz, as 886)";
        return false;
    }
    const double feet = metres ? value / kMetresPerFoot : value;
    if (!InBounds(feet / kFreeSpaceConstant)) {
        reason = metres ? "a line constant lies from 149.90 to 299.79 m x MHz (velocity "
                          "factor 0.5 to 1)"
                        : "a line constant lies from 491.79 to 983.57 ft x MHz (velocity "
                          "factor 0.5 to 1)";
        return false;
    }
    constantFeet = feet;
    return true;
}

bool ParseTolerance(std::string_view text, double& tolerance, std::string& reason) {
    text = Trim(text);
    const bool percent = !text.empty() && text.back() == '%';
    if (percent) {
        text = Trim(text.substr(0, text.size() - 1));
    }
    double value = 0.0;
    if (!ParseNumber(text, value)) {
        reason = "not a tolerance (as 3% or 0.03)";
        return false;
    }
    if (percent) {
        value /= 100.0;
    }
    if (!(value >= 0.0 && value <= kLargestTolerance)) {
        reason = percent || value <= 1.0
                     ? "a tolerance lies from 0 to 25%"
                     : "a tolerance lies from 0 to 25% (write 3% for three per cent)";
        return false;
    }
    tolerance = value;
    return true;
}

} // namespace pelk::bandmap
