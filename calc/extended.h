// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 80-bit extended format of the x87 (1 sign bit, 15 exponent bits, a 64-bit significand
// with an explicit integer bit) carried out in software, so that the calculation rounds the
// same on every CPU. Every operation is correctly rounded to nearest, ties to even, with
// gradual underflow, as the x87 does with its precision control at 64 bits.

#include <cstdint>

namespace pelk::calc {

// The bits of an extended value as the x87 stores them in ten bytes.
struct Extended80 {
    std::uint64_t significand = 0; // bit 63 is the explicit integer bit
    std::uint16_t signExponent = 0;

    friend bool operator==(const Extended80&, const Extended80&) = default;
};

class SoftExtended {
public:
    constexpr SoftExtended() = default; // +0

    static SoftExtended FromFloat(float value);
    static SoftExtended FromDouble(double value);
    static constexpr SoftExtended FromBits(Extended80 bits) { return SoftExtended(bits); }

    constexpr Extended80 Bits() const { return m_bits; }
    float ToFloat() const;   // one rounding, to nearest even, with float denormals
    double ToDouble() const; // one rounding, to nearest even, with double denormals

    bool IsNaN() const;

    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a);

    // IEEE comparisons: false whenever either side is NaN; -0 equals +0.
    friend bool operator<(SoftExtended a, SoftExtended b);
    friend bool operator>=(SoftExtended a, SoftExtended b);
    friend bool operator==(SoftExtended a, SoftExtended b);

private:
    constexpr explicit SoftExtended(Extended80 bits) : m_bits(bits) {}

    Extended80 m_bits{};
};

} // namespace pelk::calc
