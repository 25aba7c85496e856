// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three ways the calculation's steps can be carried out, behind one set of operations so
// that the steps are written once (calc/loop.cpp):
//   long double   the x87's own 80-bit extended format, where the compiler's long double is it
//   SoftExtended  the same format in software, correct on every CPU
//   double        plain 64-bit arithmetic, which is not what the program does; kept only to
//                 show where the two differ

#include "calc/extended.h"

#include <cstring>
#include <limits>

namespace pelk::calc {

// True where long double is the x87 extended format (x86 and x86-64 with gcc or clang).
#if (defined(__x86_64__) || defined(__i386__)) && !defined(_MSC_VER)
inline constexpr bool kHardwareExtended = std::numeric_limits<long double>::digits == 64 &&
                                          std::numeric_limits<long double>::max_exponent == 16384;
#else
inline constexpr bool kHardwareExtended = false;
#endif

template <class E> struct Arith;

template <> struct Arith<SoftExtended> {
    static SoftExtended Widen(float v) { return SoftExtended::FromFloat(v); }
    static SoftExtended Widen(double v) { return SoftExtended::FromDouble(v); }
    static SoftExtended Index(int i) {
        return SoftExtended::FromSmallInteger(static_cast<std::uint32_t>(i));
    }
    static float ToFloat(SoftExtended v) { return v.ToFloat(); }
    static double ToDouble(SoftExtended v) { return v.ToDouble(); }
    static Extended80 Bits(SoftExtended v) { return v.Bits(); }
};

template <> struct Arith<long double> {
    static long double Widen(float v) { return v; }
    static long double Widen(double v) { return v; }
    static long double Index(int i) { return static_cast<long double>(i); }
    // One rounding straight from extended to the 32-bit or 64-bit format.
    static float ToFloat(long double v) { return static_cast<float>(v); }
    static double ToDouble(long double v) { return static_cast<double>(v); }
    static Extended80 Bits(long double v) {
        static_assert(!kHardwareExtended || sizeof(long double) >= 10);
        Extended80 bits;
        if constexpr (kHardwareExtended) {
            unsigned char raw[sizeof(long double)];
            std::memcpy(raw, &v, sizeof v);
            std::memcpy(&bits.significand, raw, 8);
            std::memcpy(&bits.signExponent, raw + 8, 2);
        } else {
            bits = SoftExtended::FromDouble(static_cast<double>(v)).Bits();
        }
        return bits;
    }
    static long double FromBits(Extended80 bits) {
        long double v = 0.0L;
        if constexpr (kHardwareExtended) {
            unsigned char raw[sizeof(long double)] = {};
            std::memcpy(raw, &bits.significand, 8);
            std::memcpy(raw + 8, &bits.signExponent, 2);
            std::memcpy(&v, raw, sizeof v);
        } else {
            v = SoftExtended::FromBits(bits).ToDouble();
        }
        return v;
    }
};

template <> struct Arith<double> {
    static double Widen(float v) { return v; }
    static double Widen(double v) { return v; }
    static double Index(int i) { return static_cast<double>(i); }
    static float ToFloat(double v) { return static_cast<float>(v); }
    static double ToDouble(double v) { return v; }
    static Extended80 Bits(double v) { return SoftExtended::FromDouble(v).Bits(); }
};

} // namespace pelk::calc
