// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 80-bit extended format of the x87 (1 sign bit, 15 exponent bits, a 64-bit significand
// with an explicit integer bit) carried out in software, so that the calculation rounds the
// same on every CPU. Every operation is correctly rounded to nearest, ties to even, with
// gradual underflow, as the x87 does with its precision control at 64 bits.
//
// The operations are inline here for the case the calculation meets nearly always: normal
// operands with a normal result. Everything else (zeros, denormals, infinities, NaNs, an
// overflow or underflow on the way) goes to the complete forms in calc/extended.cpp, which
// give the same result for the usual case too.

#include <bit>
#include <cstdint>

namespace pelk::calc {

// The bits of an extended value as the x87 stores them in ten bytes.
struct Extended80 {
    std::uint64_t significand = 0; // bit 63 is the explicit integer bit
    std::uint16_t signExponent = 0;

    friend bool operator==(const Extended80&, const Extended80&) = default;
};

class SoftExtended;

// The usual case of each operation is small: inlined, the calculation's steps run without a
// call between them.
#if defined(__GNUC__) || defined(__clang__)
#define PELK_EXTENDED_INLINE [[gnu::always_inline]] inline
#else
#define PELK_EXTENDED_INLINE inline
#endif

namespace extended_detail {

using u64 = std::uint64_t;

inline constexpr u64 kIntegerBit = u64{1} << 63;
inline constexpr unsigned kBias = 16383;
inline constexpr unsigned kExponentMask = 0x7FFF;

// The complete operations, for every operand and result.
SoftExtended Add(Extended80 a, Extended80 b);
SoftExtended Subtract(Extended80 a, Extended80 b);
SoftExtended Multiply(Extended80 a, Extended80 b);
SoftExtended Divide(Extended80 a, Extended80 b);
SoftExtended WidenFloat(std::uint32_t bits);
SoftExtended WidenDouble(std::uint64_t bits);
std::uint32_t NarrowToFloat(Extended80 value);
std::uint64_t NarrowToDouble(Extended80 value);
// -1, 0 or 1; 2 when either side is NaN.
int Compare(Extended80 a, Extended80 b);

// A normal value: biased exponent 1 to 7FFE and the integer bit set.
constexpr bool IsNormal(Extended80 v) {
    return (v.signExponent & kExponentMask) - 1u < kExponentMask - 1u &&
           (v.significand & kIntegerBit) != 0;
}

// A zero of either sign.
constexpr bool IsZero(Extended80 v) {
    return (v.signExponent & kExponentMask) == 0 && v.significand == 0;
}

// The full 128-bit product of two 64-bit numbers.
inline void MultiplyWide(u64 a, u64 b, u64& hi, u64& lo) {
#if defined(__SIZEOF_INT128__)
    __extension__ using u128 = unsigned __int128;
    const u128 p = static_cast<u128>(a) * b;
    hi = static_cast<u64>(p >> 64);
    lo = static_cast<u64>(p);
#else
    const u64 aLo = a & 0xFFFFFFFFu;
    const u64 aHi = a >> 32;
    const u64 bLo = b & 0xFFFFFFFFu;
    const u64 bHi = b >> 32;
    const u64 ll = aLo * bLo;
    const u64 lh = aLo * bHi;
    const u64 hl = aHi * bLo;
    const u64 mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    hi = (aHi * bHi) + (lh >> 32) + (hl >> 32) + (mid >> 32);
    lo = (mid << 32) | (ll & 0xFFFFFFFFu);
#endif
}

// (hi * 2^64 + lo) / d for d with bit 63 set and hi < d (the quotient fits 64 bits), by long
// division in two 32-bit digits: each digit is estimated from the divisor's top half and
// corrected at most twice.
constexpr u64 DivideWidePortable(u64 hi, u64 lo, u64 d, u64& remainder) {
    constexpr u64 kHalf = u64{1} << 32;
    const u64 dHi = d >> 32;
    const u64 dLo = d & 0xFFFFFFFFu;
    const u64 lo1 = lo >> 32;
    const u64 lo0 = lo & 0xFFFFFFFFu;
    u64 q1 = hi / dHi;
    u64 rhat = hi - q1 * dHi;
    while (q1 >= kHalf || q1 * dLo > ((rhat << 32) | lo1)) {
        --q1;
        rhat += dHi;
        if (rhat >= kHalf) {
            break;
        }
    }
    const u64 mid = ((hi << 32) | lo1) - q1 * d;
    u64 q0 = mid / dHi;
    rhat = mid - q0 * dHi;
    while (q0 >= kHalf || q0 * dLo > ((rhat << 32) | lo0)) {
        --q0;
        rhat += dHi;
        if (rhat >= kHalf) {
            break;
        }
    }
    remainder = ((mid << 32) | lo0) - q0 * d;
    return (q1 << 32) | q0;
}

// The same division, by the CPU's own 128-by-64 divide where there is one (x86-64's divq,
// which compilers do not emit for it themselves).
inline u64 DivideWide(u64 hi, u64 lo, u64 d, u64& remainder) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    u64 q = 0;
    u64 r = 0;
    __asm__("divq %4" : "=a"(q), "=d"(r) : "0"(lo), "1"(hi), "rm"(d) : "cc");
    remainder = r;
    return q;
#else
    return DivideWidePortable(hi, lo, d, remainder);
#endif
}

// Rounds hi (bit 63 set) plus the fraction lo / 2^64 and a little more when sticky, to
// nearest even. Returns false when the result left the normal range (the caller then takes
// the complete form); otherwise sets the result's bits.
inline bool RoundNormal(bool neg, int biased, u64 hi, u64 lo, bool sticky, Extended80& out) {
    // Without branches on the bits: which way a value rounds is as good as random.
    const u64 up =
        (lo >> 63) & (static_cast<u64>((lo << 1) != 0) | static_cast<u64>(sticky) | (hi & 1));
    hi += up;
    if (hi == 0) { // all ones rounded up: the next power of two
        hi = kIntegerBit;
        ++biased;
    }
    if (biased <= 0 || biased >= static_cast<int>(kExponentMask)) {
        return false;
    }
    out.significand = hi;
    out.signExponent =
        static_cast<std::uint16_t>((neg ? 0x8000u : 0u) | static_cast<unsigned>(biased));
    return true;
}

} // namespace extended_detail

class SoftExtended {
public:
    constexpr SoftExtended() = default; // +0

    static SoftExtended FromFloat(float value) {
        namespace d = extended_detail;
        const auto bits = std::bit_cast<std::uint32_t>(value);
        const std::uint32_t exponent = (bits >> 23) & 0xFF;
        if (exponent - 1u < 254u) {
            return SoftExtended(
                Extended80{(d::u64{(bits & 0x7FFFFFu) | 0x800000u}) << 40,
                           static_cast<std::uint16_t>(((bits >> 16) & 0x8000u) |
                                                      (exponent - 127u + d::kBias))});
        }
        return d::WidenFloat(bits);
    }
    static SoftExtended FromDouble(double value) {
        namespace d = extended_detail;
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const auto exponent = static_cast<unsigned>((bits >> 52) & 0x7FF);
        if (exponent - 1u < 2046u) {
            return SoftExtended(Extended80{
                (bits << 11) | d::kIntegerBit,
                static_cast<std::uint16_t>(static_cast<unsigned>((bits >> 48) & 0x8000u) |
                                           (exponent - 1023u + d::kBias))});
        }
        return d::WidenDouble(bits);
    }
    static constexpr SoftExtended FromBits(Extended80 bits) { return SoftExtended(bits); }
    // A whole number below 2^32, exactly (the calculation's position indexes).
    static constexpr SoftExtended FromSmallInteger(std::uint32_t value) {
        namespace d = extended_detail;
        if (value == 0) {
            return SoftExtended();
        }
        const int lead = std::countl_zero(d::u64{value});
        return SoftExtended(
            Extended80{d::u64{value} << lead,
                       static_cast<std::uint16_t>(d::kBias + 63u - static_cast<unsigned>(lead))});
    }

    constexpr Extended80 Bits() const { return m_bits; }

    // One rounding, to nearest even, with float denormals.
    float ToFloat() const {
        namespace d = extended_detail;
        const int exponent =
            static_cast<int>(m_bits.signExponent & d::kExponentMask) - static_cast<int>(d::kBias);
        if (d::IsNormal(m_bits) && exponent >= -126 && exponent <= 127) {
            std::uint32_t kept = static_cast<std::uint32_t>(m_bits.significand >> 40);
            const d::u64 rest = m_bits.significand & ((d::u64{1} << 40) - 1);
            const d::u64 half = d::u64{1} << 39;
            auto biased = static_cast<std::uint32_t>(exponent + 127);
            kept += static_cast<std::uint32_t>(rest + (kept & 1) > half); // ties to even
            if (kept == (std::uint32_t{1} << 24)) {
                kept >>= 1;
                ++biased;
            }
            if (biased < 255) {
                const std::uint32_t sign = (m_bits.signExponent & 0x8000u) != 0 ? 0x80000000u : 0u;
                return std::bit_cast<float>(sign | (biased << 23) | (kept & 0x7FFFFFu));
            }
        }
        return std::bit_cast<float>(d::NarrowToFloat(m_bits));
    }
    // One rounding, to nearest even, with double denormals.
    double ToDouble() const {
        namespace d = extended_detail;
        const int exponent =
            static_cast<int>(m_bits.signExponent & d::kExponentMask) - static_cast<int>(d::kBias);
        if (d::IsNormal(m_bits) && exponent >= -1022 && exponent <= 1023) {
            d::u64 kept = m_bits.significand >> 11;
            const d::u64 rest = m_bits.significand & 0x7FFu;
            auto biased = static_cast<d::u64>(exponent + 1023);
            kept += static_cast<d::u64>(rest + (kept & 1) > 0x400u); // ties to even
            if (kept == (d::u64{1} << 53)) {
                kept >>= 1;
                ++biased;
            }
            if (biased < 2047) {
                const d::u64 sign = (m_bits.signExponent & 0x8000u) != 0 ? d::kIntegerBit : 0;
                return std::bit_cast<double>(sign | (biased << 52) |
                                             (kept & ((d::u64{1} << 52) - 1)));
            }
        }
        return std::bit_cast<double>(d::NarrowToDouble(m_bits));
    }

    bool IsNaN() const;

    PELK_EXTENDED_INLINE friend SoftExtended operator+(SoftExtended a, SoftExtended b) {
        namespace d = extended_detail;
        if (d::IsNormal(a.m_bits)) {
            Extended80 out;
            if (d::IsNormal(b.m_bits) && AddNormal(a.m_bits, b.m_bits, out)) {
                return SoftExtended(out);
            }
            if (d::IsZero(b.m_bits)) {
                return a; // exact
            }
        } else if (d::IsZero(a.m_bits) && d::IsNormal(b.m_bits)) {
            return b;
        }
        return d::Add(a.m_bits, b.m_bits);
    }
    PELK_EXTENDED_INLINE friend SoftExtended operator-(SoftExtended a, SoftExtended b) {
        if (extended_detail::IsNormal(a.m_bits) && extended_detail::IsNormal(b.m_bits)) {
            Extended80 out;
            Extended80 negated = b.m_bits;
            negated.signExponent ^= 0x8000;
            if (AddNormal(a.m_bits, negated, out)) {
                return SoftExtended(out);
            }
        }
        return extended_detail::Subtract(a.m_bits, b.m_bits);
    }
    PELK_EXTENDED_INLINE friend SoftExtended operator*(SoftExtended a, SoftExtended b) {
        namespace d = extended_detail;
        if (d::IsNormal(a.m_bits) && d::IsNormal(b.m_bits)) {
            d::u64 hi = 0;
            d::u64 lo = 0;
            d::MultiplyWide(a.m_bits.significand, b.m_bits.significand, hi, lo);
            int biased = static_cast<int>(a.m_bits.signExponent & d::kExponentMask) +
                         static_cast<int>(b.m_bits.signExponent & d::kExponentMask) -
                         static_cast<int>(d::kBias) + 1;
            // A product below 2^127 moves up one bit.
            const d::u64 shift = 1 - (hi >> 63);
            hi = (hi << shift) | ((lo >> 63) & shift);
            lo <<= shift;
            biased -= static_cast<int>(shift);
            const bool neg = ((a.m_bits.signExponent ^ b.m_bits.signExponent) & 0x8000u) != 0;
            Extended80 out;
            if (d::RoundNormal(neg, biased, hi, lo, false, out)) {
                return SoftExtended(out);
            }
        } else if ((d::IsZero(a.m_bits) && d::IsNormal(b.m_bits)) ||
                   (d::IsNormal(a.m_bits) && d::IsZero(b.m_bits))) {
            const bool neg = ((a.m_bits.signExponent ^ b.m_bits.signExponent) & 0x8000u) != 0;
            return SoftExtended(Extended80{0, static_cast<std::uint16_t>(neg ? 0x8000u : 0u)});
        }
        return d::Multiply(a.m_bits, b.m_bits);
    }
    PELK_EXTENDED_INLINE friend SoftExtended operator/(SoftExtended a, SoftExtended b) {
        namespace d = extended_detail;
        if (d::IsNormal(a.m_bits) && d::IsNormal(b.m_bits)) {
            const d::u64 x = a.m_bits.significand;
            const d::u64 y = b.m_bits.significand;
            int biased = static_cast<int>(a.m_bits.signExponent & d::kExponentMask) -
                         static_cast<int>(b.m_bits.signExponent & d::kExponentMask) +
                         static_cast<int>(d::kBias);
            // x * 2^63 / y when x >= y, else x * 2^64 / y: a quotient with bit 63 set.
            const auto below = static_cast<d::u64>(x < y);
            d::u64 r = 0;
            const d::u64 q = d::DivideWide(x >> (1 - below), (x << 63) & (below - 1), y, r);
            biased -= static_cast<int>(below);
            // The remainder against half the divisor gives the round bit and the rest.
            const bool roundBit = r >= y - r;
            const bool sticky = (r != 0) && (r != y - r);
            const bool neg = ((a.m_bits.signExponent ^ b.m_bits.signExponent) & 0x8000u) != 0;
            Extended80 out;
            if (d::RoundNormal(neg, biased, q, roundBit ? d::kIntegerBit : 0, sticky, out)) {
                return SoftExtended(out);
            }
        }
        return d::Divide(a.m_bits, b.m_bits);
    }
    PELK_EXTENDED_INLINE friend SoftExtended operator-(SoftExtended a) {
        Extended80 bits = a.m_bits;
        bits.signExponent ^= 0x8000;
        return SoftExtended(bits);
    }

    // IEEE comparisons: false whenever either side is NaN; -0 equals +0.
    friend bool operator<(SoftExtended a, SoftExtended b) {
        return CompareFast(a.m_bits, b.m_bits) == -1;
    }
    friend bool operator>=(SoftExtended a, SoftExtended b) {
        const int c = CompareFast(a.m_bits, b.m_bits);
        return c == 0 || c == 1;
    }
    friend bool operator==(SoftExtended a, SoftExtended b) {
        return CompareFast(a.m_bits, b.m_bits) == 0;
    }

private:
    constexpr explicit SoftExtended(Extended80 bits) : m_bits(bits) {}

    // a + b for two normal values; false when the result is not a normal value (or is zero),
    // which the complete form then works out.
    PELK_EXTENDED_INLINE static bool AddNormal(Extended80 a, Extended80 b, Extended80& out) {
        namespace d = extended_detail;
        int ea = static_cast<int>(a.signExponent & d::kExponentMask);
        int eb = static_cast<int>(b.signExponent & d::kExponentMask);
        if (ea < eb || (ea == eb && a.significand < b.significand)) {
            const Extended80 t = a;
            a = b;
            b = t;
            const int te = ea;
            ea = eb;
            eb = te;
        }
        const int shift = ea - eb;
        if (shift >= 64) {
            return false;
        }
        const bool neg = (a.signExponent & 0x8000u) != 0;
        // b aligned to a: bLo holds the bits below a's last one, none lost.
        const d::u64 bHi = b.significand >> shift;
        const d::u64 bLo = (b.significand << 1) << (63 - shift); // 0 when shift is 0
        if (((a.signExponent ^ b.signExponent) & 0x8000u) == 0) {
            d::u64 hi = a.significand + bHi;
            // A carry out of the top bit moves the sum down one place (no branch: it is as
            // likely as not).
            const auto carry = static_cast<d::u64>(hi < bHi);
            // Nothing is lost: the last bit of bLo is 0 for every shift below 64.
            const d::u64 lo = (bLo >> carry) | ((hi << 63) & (d::u64{0} - carry));
            hi = (hi >> carry) | (carry << 63);
            return d::RoundNormal(neg, ea + static_cast<int>(carry), hi, lo, false, out);
        }
        // |a| >= |b|: the difference is exact in 128 bits, then normalised.
        d::u64 lo = d::u64{0} - bLo;
        d::u64 hi = a.significand - bHi - (bLo != 0 ? 1 : 0);
        if (hi == 0) {
            if (lo == 0) {
                return false; // an exact zero
            }
            hi = lo;
            lo = 0;
            ea -= 64;
        }
        const int lead = std::countl_zero(hi);
        hi = (hi << lead) | ((lo >> 1) >> (63 - lead)); // nothing from lo when lead is 0
        lo <<= lead;
        ea -= lead;
        return d::RoundNormal(neg, ea, hi, lo, false, out);
    }

    // Compare for two normal values or zeros; the complete form otherwise.
    static int CompareFast(Extended80 a, Extended80 b) {
        namespace d = extended_detail;
        if (d::IsNormal(a) && d::IsNormal(b)) {
            const bool na = (a.signExponent & 0x8000u) != 0;
            const bool nb = (b.signExponent & 0x8000u) != 0;
            if (na != nb) {
                return na ? -1 : 1;
            }
            const unsigned ea = a.signExponent & d::kExponentMask;
            const unsigned eb = b.signExponent & d::kExponentMask;
            int magnitude = 0;
            if (ea != eb) {
                magnitude = ea < eb ? -1 : 1;
            } else if (a.significand != b.significand) {
                magnitude = a.significand < b.significand ? -1 : 1;
            }
            return na ? -magnitude : magnitude;
        }
        return d::Compare(a, b);
    }

    Extended80 m_bits{};
};

} // namespace pelk::calc
