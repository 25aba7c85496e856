// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Feed lines as the band map sees them: a line constant (the line wavelength in feet times
// the frequency in MHz), and a tolerance on it, since real window line, ladder line and
// twinlead differ from their nominal figure by several per cent, and wet line more.
//
// The constant and the velocity factor are one figure: constant = velocity factor x the
// free-space wavelength constant, 983.571 ft x MHz. The program's two lines keep their
// constants, 886 (450 ohm ladder line, velocity factor 0.901) and 787 (300 ohm twinlead,
// 0.800).

#include "bandmap/bandmap.h"
#include "calc/calc.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace pelk::bandmap {

// The free-space wavelength in feet times the frequency in MHz: 299 792 458 m/s over
// 0.3048 m/ft.
inline constexpr double kFreeSpaceConstant = 299.792458 / kMetresPerFoot;
// The line constant of a line of velocity factor `factor`, feet x MHz.
constexpr double LineConstantOf(double factor) {
    return factor * kFreeSpaceConstant;
}

// Velocity factors the readers accept. Below 0.5 lies no twin line (solid-polyethylene
// coax is 0.66); the bound keeps the work of a clearance profile bounded.
inline constexpr double kLowestVelocityFactor = 0.5;
inline constexpr double kHighestVelocityFactor = 1.0;
// A tolerance of more than a quarter says nothing a band map could use.
inline constexpr double kLargestTolerance = 0.25;

// The line constants a run of line may have: the nominal one within a relative tolerance,
// the same on the velocity factor as on the constant, and never above the free-space
// constant (no line is faster than light: a box that would reach past a velocity factor of 1
// stops there).
struct LineRange {
    double nominal = calc::kLadderLineConstant; // feet x MHz
    double tolerance = 0.0;                     // relative: 0.03 for 3 %
    double Low() const { return nominal * (1.0 - tolerance); }
    double High() const { return std::min(nominal * (1.0 + tolerance), kFreeSpaceConstant); }
    // The tolerance reaches past a velocity factor of 1 and High() is cut there.
    bool Capped() const { return nominal * (1.0 + tolerance) > kFreeSpaceConstant; }
    double VelocityFactor() const { return nominal / kFreeSpaceConstant; }
};

// A named line with a published velocity factor.
struct LinePreset {
    std::string_view name;        // as typed: "ladder", "wireman-551"
    std::string_view description; // "450 ohm ladder line"
    double constant = 0.0;        // feet x MHz
    std::string_view source;      // where the figure comes from
    double z0 = 450.0;            // the characteristic impedance, ohms (the model's)
};
// The presets, the program's two lines first.
std::span<const LinePreset> LinePresets();
// The preset of that name; "0" is ladder line and "1" and "-1" twinlead, as for the
// program's line type. nullptr when there is none.
const LinePreset* FindLinePreset(std::string_view name);
// The preset whose constant a calculation line type uses (886 or 787).
const LinePreset& PresetOf(calc::LineType line);

// "0.91": a velocity factor, from kLowestVelocityFactor to kHighestVelocityFactor.
bool ParseVelocityFactor(std::string_view text, double& factor, std::string& reason);
// "886": a line constant in feet x MHz, or in metres x MHz when `metres` (270.05 for the
// same line); the result is in feet x MHz. The velocity factor it stands for must lie within
// the bounds above.
bool ParseLineConstant(std::string_view text, bool metres, double& constantFeet,
                       std::string& reason);
// "3%" or "0.03": a relative tolerance from 0 to kLargestTolerance.
bool ParseTolerance(std::string_view text, double& tolerance, std::string& reason);

} // namespace pelk::bandmap
