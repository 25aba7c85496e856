// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The working behind one result, value by value, for a user who checks it by hand.

#include "calc/calc.h"
#include "calc/extended.h"
#include "calc/loop.h"

#include <array>
#include <cstdint>
#include <string>

namespace pelk::calc {

// How far a run got: every value of the stages up to and including this one is set.
enum class Stage : std::uint8_t { Inputs, Quotient, Lift, Fold, Tangent, LoopFraction, Positions };

struct Explanation {
    Outcome outcome = Outcome::Ok;
    Stage reached = Stage::Inputs;
    Arithmetic arithmetic = Arithmetic::Software;

    float frequency = 0.0f;  // F
    float lengthFeet = 0.0f; // L
    LineType lineType = kLadderLine;
    float lineConstant = 0.0f; // K

    Extended80 antennaWavelength{}; // 936 / F, feet of one wavelength on the antenna
    Extended80 quotient{};          // q = L / (936 / F), the unrounded wavelength count
    float wavelengthsStored = 0.0f; // W as first stored from q

    bool lifted = false;            // q was below 0.5
    float wavelengthsLifted = 0.0f; // W after the lift (as stored when there was none)

    std::uint32_t folds = 0;  // whole wavelengths the fold took off
    float wavelengths = 0.0f; // W after lift and fold

    double tangentArgument = 0.0; // a = (W - 1) * 2.5
    double tangent = 0.0;         // t = tan(a), or 0 by the rule for very large arguments
    float loopFraction = 0.0f;    // P

    Extended80 lineWavelength{}; // K / F, feet of one wavelength on the feed line
    Extended80 halfStep{};       // (K * 0.5) / F, the spacing of the positions
    std::array<float, 8> imax{};
};

Explanation ComputeExplained(float frequency, float lengthFeet, LineType lineType,
                             Arithmetic arithmetic = DefaultArithmetic());

// An extended value in decimal, correctly rounded to the given number of significant digits
// (21 read back to the same 64-bit significand), trailing zeros dropped: "1.03125001380052",
// "6.02e+23", "inf", "-nan".
std::string ExtendedToDecimal(Extended80 value, int significantDigits = 21);
// The nearest 64-bit value.
double ExtendedToDouble(Extended80 value);

} // namespace pelk::calc
