// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculation's steps, and the ways their arithmetic can be carried out.

#include "calc/calc.h"

#include <cstdint>

namespace pelk::calc {

enum class Arithmetic : std::uint8_t {
    Hardware, // the x87's own extended format; the software form where there is none
    Software, // the extended format in software (calc/extended.h)
    Binary64, // plain 64-bit arithmetic: not the program's, only to show where it differs
};

// Whether this build can use the x87's own extended arithmetic.
bool HasHardwareExtended();
// The arithmetic Compute uses: the hardware where there is one, unless the build was
// configured with PELK_SOFT_EXTENDED.
Arithmetic DefaultArithmetic();
const char* ArithmeticName(Arithmetic arithmetic);

// Compute, with the arithmetic chosen by the caller.
Outcome ComputeWith(Arithmetic arithmetic, float frequency, float lengthFeet, LineType lineType,
                    Working& out);

// -1.0 / 12.02 as 64-bit arithmetic gives it (bits BFB54C3F0AA61F86); the float nearest the
// exact quotient lies one unit away and is not the one the program uses.
inline constexpr double kTangentCoefficient = -0x1.54c3f0aa61f86p-4;
// From 2^24 on a 32-bit wavelength count holds no fraction of a wavelength.
inline constexpr float kWavelengthLimit = 16777216.0f;
// Tangent arguments this large or larger give no tangent; the calculation goes on with 0.
inline constexpr double kTangentLimit = 2147483648.0;

// Takes whole wavelengths off w (at least 1.5, below 2^24) until it is below 1.5, in one
// exact step: the same value as subtracting 1.0 in a loop.
float FoldWavelengths(float w);
// The tangent of the loop fraction, with its rule for arguments of 2^31 or more.
double LoopTangent(double argument);

} // namespace pelk::calc
