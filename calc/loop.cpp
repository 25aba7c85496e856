// SPDX-License-Identifier: GPL-3.0-or-later
// The current-loop calculation. Every working value is stored as a 32-bit float at exactly
// the points the steps name; everything between two stores runs in the arithmetic E.

#include "calc/loop.h"
#include "calc/arith.h"
#include "calc/calc.h"
#include "calc/explain.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace pelk::calc {
namespace {

static_assert(std::bit_cast<std::uint64_t>(kTangentCoefficient) == 0xBFB54C3F0AA61F86u);
static_assert(kTangentCoefficient == -1.0 / 12.02);

// Where a run writes what it finds. Compute wants only the results; the explanation wants
// every value on the way, so its stores are compiled in only there.
template <bool kExplain> struct Trace { Explanation* explanation = nullptr; };

template <class E, bool kExplain>
Outcome Run(float frequency, float lengthFeet, LineType lineType, float lineConstant, Working& out,
            Trace<kExplain> trace) {
    using A = Arith<E>;
    [[maybe_unused]] Explanation* const ex = trace.explanation;
    if constexpr (kExplain) {
        ex->frequency = frequency;
        ex->lengthFeet = lengthFeet;
        ex->lineType = lineType;
    }
    // No frequency: never entered, or 0 of either sign.
    if (frequency == 0.0f) {
        return Outcome::NoFrequency;
    }
    if (!std::isfinite(frequency) || !std::isfinite(lengthFeet)) {
        return Outcome::OutOfRange;
    }
    Working w;
    w.lineConstant = lineConstant;
    if constexpr (kExplain) {
        ex->lineConstant = w.lineConstant;
    }

    const E f = A::Widen(frequency);
    const E antennaWavelength = A::Widen(kAntennaConstant) / f;
    const E q = A::Widen(lengthFeet) / antennaWavelength;
    w.wavelengths = A::ToFloat(q);
    if constexpr (kExplain) {
        ex->antennaWavelength = A::Bits(antennaWavelength);
        ex->quotient = A::Bits(q);
        ex->wavelengthsStored = w.wavelengths;
        ex->reached = Stage::Quotient;
    }
    if (!std::isfinite(w.wavelengths)) {
        return Outcome::OutOfRange;
    }

    // The lift looks at the unrounded quotient, not at the stored W.
    const bool lifted = q < A::Widen(0.5);
    if (lifted) {
        w.wavelengths = A::ToFloat(A::Widen(w.wavelengths) + A::Widen(1.0));
    }
    if constexpr (kExplain) {
        ex->lifted = lifted;
        ex->wavelengthsLifted = w.wavelengths;
        ex->reached = Stage::Lift;
    }
    // From 2^24 wavelengths on a 32-bit count holds no fraction of a wavelength, and the fold's
    // subtraction of 1.0 stops changing it: no result. A negative count is never folded, so it
    // runs on (far enough down the tangent gives up and counts as 0).
    if (!(w.wavelengths < kWavelengthLimit)) {
        return Outcome::OutOfRange;
    }

    const float beforeFold = w.wavelengths;
    if (w.wavelengths >= 1.5f) {
        w.wavelengths = FoldWavelengths(w.wavelengths);
    }
    if constexpr (kExplain) {
        ex->folds = static_cast<std::uint32_t>(beforeFold - w.wavelengths);
        ex->wavelengths = w.wavelengths;
        ex->reached = Stage::Fold;
    }

    const double argument = A::ToDouble((A::Widen(w.wavelengths) - A::Widen(1.0)) * A::Widen(2.5));
    const double tangent = LoopTangent(argument);
    if constexpr (kExplain) {
        ex->tangentArgument = argument;
        ex->tangent = tangent;
        ex->reached = Stage::Tangent;
    }

    w.loopFraction = A::ToFloat(A::Widen(tangent) * A::Widen(kTangentCoefficient) + A::Widen(0.25));
    if constexpr (kExplain) {
        ex->loopFraction = w.loopFraction;
        ex->reached = Stage::LoopFraction;
    }

    const E constant = A::Widen(w.lineConstant);
    const E lineWavelength = constant / f; // not rounded before the product
    const float first = A::ToFloat(lineWavelength * A::Widen(w.loopFraction));
    // The half-wavelength step is never rounded to 32 bits. The program works it out afresh
    // for each index; it is the same value every time, so it is worked out once. Halving is
    // exact in every one of the arithmetics (K / F is far from both ends of their ranges),
    // so (K x 0.5) / F is the line wavelength halved, bit for bit, without a second division.
    const E halfStep = lineWavelength * A::Widen(0.5);
    if constexpr (kExplain) {
        ex->lineWavelength = A::Bits(lineWavelength);
        ex->halfStep = A::Bits(halfStep);
    }
    if (!std::isfinite(first)) {
        return Outcome::OutOfRange;
    }
    w.imax[0] = first;
    // Index 0 stores the first position again through the same formula; the index is a
    // member and holds 8 afterwards. Unrolled, every index is a constant, and the product
    // with it is worked out knowing that (in the software arithmetic most of the work).
    const E start = A::Widen(first);
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC unroll 8
#endif
    for (int i = 0; i < 8; ++i) {
        const float position = A::ToFloat(halfStep * A::Index(i) + start); // the index is exact
        if constexpr (kExplain) {
            ex->imax[static_cast<std::size_t>(i)] = position;
        }
        if (!std::isfinite(position)) {
            return Outcome::OutOfRange;
        }
        w.imax[static_cast<std::size_t>(i)] = position;
    }
    w.imaxIndex = 8;
    if constexpr (kExplain) {
        ex->reached = Stage::Positions;
    }
    out = w;
    return Outcome::Ok;
}

// A point along the line `halfSteps` half wavelengths from the first current maximum, by
// the rule of the calculation's eight positions (step 9 of Run).
template <class E>
float LinePositionRun(float frequency, float lineConstant, float first, double halfSteps) {
    using A = Arith<E>;
    const E halfStep = (A::Widen(lineConstant) * A::Widen(0.5)) / A::Widen(frequency);
    return A::ToFloat(halfStep * A::Widen(halfSteps) + A::Widen(first));
}

// Whether the x87 really rounds to 64 bits here: a run-time library may have set its precision
// control to 53 bits, and then 1 + 2^-60 is 1.
bool X87KeepsAllBits() {
    if constexpr (kHardwareExtended) {
        volatile long double one = 1.0L;
        volatile long double tiny = 0x1p-60L;
        const long double sum = one + tiny;
        return sum - one != 0.0L;
    } else {
        return false;
    }
}

const bool kX87Ready = X87KeepsAllBits();

// The constant of a line type: every type other than ladder line is twinlead.
float ConstantOf(LineType lineType) {
    return lineType == kLadderLine ? kLadderLineConstant : kTwinleadConstant;
}

template <bool kExplain>
Outcome Dispatch(Arithmetic arithmetic, float frequency, float lengthFeet, LineType lineType,
                 float lineConstant, Working& out, Trace<kExplain> trace) {
    switch (arithmetic) {
    case Arithmetic::Hardware:
        if constexpr (kHardwareExtended) {
            if (kX87Ready) {
                return Run<long double>(frequency, lengthFeet, lineType, lineConstant, out, trace);
            }
        }
        break;
    case Arithmetic::Software:
        break;
    case Arithmetic::Binary64:
        return Run<double>(frequency, lengthFeet, lineType, lineConstant, out, trace);
    }
    return Run<SoftExtended>(frequency, lengthFeet, lineType, lineConstant, out, trace);
}

float LinePosition(float frequency, const Working& working, double halfSteps) {
    const float first = working.imax[0];
    if constexpr (kHardwareExtended) {
        if (DefaultArithmetic() == Arithmetic::Hardware) {
            return LinePositionRun<long double>(frequency, working.lineConstant, first, halfSteps);
        }
    }
    return LinePositionRun<SoftExtended>(frequency, working.lineConstant, first, halfSteps);
}

} // namespace

float ImaxAt(float frequency, const Working& working, std::int64_t index) {
    return LinePosition(frequency, working, static_cast<double>(index));
}

float VmaxAt(float frequency, const Working& working, std::int64_t index) {
    return LinePosition(frequency, working, static_cast<double>(index) + 0.5);
}

bool HasHardwareExtended() {
    return kX87Ready;
}

Arithmetic DefaultArithmetic() {
#if defined(PELK_SOFT_EXTENDED) && PELK_SOFT_EXTENDED
    return Arithmetic::Software;
#else
    return kX87Ready ? Arithmetic::Hardware : Arithmetic::Software;
#endif
}

const char* ArithmeticName(Arithmetic arithmetic) {
    switch (arithmetic) {
    case Arithmetic::Hardware:
        return kX87Ready ? "80-bit extended (x87)" : "80-bit extended (software)";
    case Arithmetic::Software:
        return "80-bit extended (software)";
    case Arithmetic::Binary64:
        return "64-bit";
    }
    return "";
}

float FoldWavelengths(float w) {
    if (!(w >= 1.5f && w < kWavelengthLimit)) {
        return w;
    }
    // Below 2^24 every w - n is exact, in double as in float: n is the smallest whole number
    // that brings w below 1.5.
    const double n = std::floor(static_cast<double>(w) - 1.5) + 1.0;
    return static_cast<float>(static_cast<double>(w) - n);
}

double LoopTangent(double argument) {
    // The program's tangent gives up on arguments of 2^31 and beyond; it then uses 0.
    if (!(std::fabs(argument) < kTangentLimit)) {
        return 0.0;
    }
    return std::tan(argument);
}

Outcome ComputeWith(Arithmetic arithmetic, float frequency, float lengthFeet, LineType lineType,
                    Working& out) {
    return Dispatch(arithmetic, frequency, lengthFeet, lineType, ConstantOf(lineType), out,
                    Trace<false>{});
}

Outcome Compute(float frequency, float lengthFeet, LineType lineType, Working& out) {
    return ComputeWith(DefaultArithmetic(), frequency, lengthFeet, lineType, out);
}

Outcome ComputeOnLine(float frequency, float lengthFeet, float lineConstant, Working& out) {
    return Dispatch(DefaultArithmetic(), frequency, lengthFeet, kLadderLine, lineConstant, out,
                    Trace<false>{});
}

Explanation ComputeExplained(float frequency, float lengthFeet, LineType lineType,
                             Arithmetic arithmetic) {
    Explanation ex;
    ex.arithmetic =
        arithmetic == Arithmetic::Hardware && !kX87Ready ? Arithmetic::Software : arithmetic;
    Working unused;
    ex.outcome = Dispatch(arithmetic, frequency, lengthFeet, lineType, ConstantOf(lineType), unused,
                          Trace<true>{&ex});
    return ex;
}

} // namespace pelk::calc
