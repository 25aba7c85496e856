// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/extended.h"

#include <bit>
#include <cstring>
#include <utility>

namespace pelk::calc {
namespace {

using u64 = std::uint64_t;

constexpr u64 kIntegerBit = u64{1} << 63;
constexpr u64 kQuietBit = u64{1} << 62;
constexpr int kExtendedBias = 16383;
constexpr int kExtendedAllOnes = 0x7FFF;

// The NaN the x87 delivers for an invalid operation ("indefinite"): negative, quiet, no payload.
constexpr Extended80 kIndefinite{kIntegerBit | kQuietBit, 0xFFFF};

// A 128-bit unsigned number as two halves.
struct U128 {
    u64 hi = 0;
    u64 lo = 0;
};

enum class Kind : std::uint8_t { Zero, Finite, Infinite, NaN };

// An extended value taken apart. A finite value is sig * 2^(exp - 63) with bit 63 of sig set,
// so exp is the power of two of its leading bit, denormals included.
struct Parts {
    bool neg = false;
    Kind kind = Kind::Zero;
    int exp = 0;
    u64 sig = 0;
};

// Precision and exponent range of a destination format. Its smallest normal exponent is
// 1 - maxExp, and the biased exponent of a normal value is exp + maxExp.
struct Format {
    int precision;
    int maxExp;
};

constexpr Format kExtendedFormat{64, 16383};
constexpr Format kDoubleFormat{53, 1023};
constexpr Format kFloatFormat{24, 127};

// A rounded finite result: biased exponent field (0 for zero and denormals, 2 * maxExp + 1
// for an overflow to infinity) and the significand including its leading bit.
struct Rounded {
    int biased = 0;
    u64 sig = 0;
};

Parts Unpack(Extended80 bits) {
    Parts p;
    p.neg = (bits.signExponent >> 15) != 0;
    const int biased = bits.signExponent & kExtendedAllOnes;
    const u64 sig = bits.significand;
    if (biased == kExtendedAllOnes) {
        // Without the integer bit these encodings are invalid operands on the x87.
        if ((sig & kIntegerBit) == 0) {
            p.neg = true;
            p.kind = Kind::NaN;
            p.sig = kIndefinite.significand;
            return p;
        }
        p.kind = (sig << 1) == 0 ? Kind::Infinite : Kind::NaN;
        p.sig = sig;
        return p;
    }
    if (biased != 0 && (sig & kIntegerBit) == 0) { // unnormal: invalid operand
        p.neg = true;
        p.kind = Kind::NaN;
        p.sig = kIndefinite.significand;
        return p;
    }
    if (sig == 0) {
        p.kind = Kind::Zero;
        return p;
    }
    // Denormals (and pseudo-denormals) have the exponent of the smallest normal.
    const int unbiased = (biased == 0 ? 1 : biased) - kExtendedBias;
    const int lead = std::countl_zero(sig);
    p.kind = Kind::Finite;
    p.sig = sig << lead;
    p.exp = unbiased - lead;
    return p;
}

constexpr Extended80 PackSpecial(bool neg, int biased, u64 sig) {
    return Extended80{sig, static_cast<std::uint16_t>((neg ? 0x8000 : 0) | biased)};
}

SoftExtended Make(Extended80 bits) {
    return SoftExtended::FromBits(bits);
}
SoftExtended Zero(bool neg) {
    return Make(PackSpecial(neg, 0, 0));
}
SoftExtended Infinity(bool neg) {
    return Make(PackSpecial(neg, kExtendedAllOnes, kIntegerBit));
}
SoftExtended Indefinite() {
    return Make(kIndefinite);
}
SoftExtended QuietNaN(const Parts& p) {
    return Make(PackSpecial(p.neg, kExtendedAllOnes, p.sig | kQuietBit));
}

// Shifts x right by n bits; the bits shifted out are ORed into sticky.
U128 ShiftRightJam(U128 x, int n, bool& sticky) {
    if (n == 0) {
        return x;
    }
    if (n >= 128) {
        sticky = sticky || x.hi != 0 || x.lo != 0;
        return {};
    }
    if (n >= 64) {
        const int s = n - 64;
        const u64 lost = s == 0 ? x.lo : (x.lo | (x.hi << (64 - s)));
        sticky = sticky || lost != 0;
        return {0, s == 0 ? x.hi : x.hi >> s};
    }
    sticky = sticky || (x.lo << (64 - n)) != 0;
    return {x.hi >> n, (x.lo >> n) | (x.hi << (64 - n))};
}

U128 ShiftLeft(U128 x, int n) {
    if (n == 0) {
        return x;
    }
    if (n >= 64) {
        return {x.lo << (n - 64), 0};
    }
    return {(x.hi << n) | (x.lo >> (64 - n)), x.lo << n};
}

int LeadingZeros(U128 x) {
    return x.hi != 0 ? std::countl_zero(x.hi) : 64 + std::countl_zero(x.lo);
}

U128 MultiplyFull(u64 a, u64 b) {
    const u64 aLo = a & 0xFFFFFFFFu;
    const u64 aHi = a >> 32;
    const u64 bLo = b & 0xFFFFFFFFu;
    const u64 bHi = b >> 32;
    const u64 ll = aLo * bLo;
    const u64 lh = aLo * bHi;
    const u64 hl = aHi * bLo;
    const u64 hh = aHi * bHi;
    const u64 mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFFFFFFu)};
}

// Rounds (x + a fraction below its last bit when sticky) * 2^(exp - 127), x with bit 127 set,
// to nearest even in the given format, denormalising below its smallest normal exponent.
Rounded Round(U128 x, bool sticky, int exp, Format f) {
    const int minExp = 1 - f.maxExp;
    int drop = 128 - f.precision; // at least 64: the kept bits all lie in x.hi
    if (exp < minExp) {
        drop += minExp - exp;
        exp = minExp;
    }
    u64 kept = 0;
    bool round = false;
    bool rest = sticky;
    const int s = drop - 64;
    if (s == 0) {
        kept = x.hi;
        round = (x.lo >> 63) != 0;
        rest = rest || (x.lo << 1) != 0;
    } else if (s < 64) {
        kept = x.hi >> s;
        round = ((x.hi >> (s - 1)) & 1) != 0;
        rest = rest || (x.hi & ((u64{1} << (s - 1)) - 1)) != 0 || x.lo != 0;
    } else if (s == 64) {
        round = (x.hi >> 63) != 0;
        rest = rest || (x.hi << 1) != 0 || x.lo != 0;
    } else {
        rest = rest || x.hi != 0 || x.lo != 0;
    }
    if (round && (rest || (kept & 1) != 0)) {
        const bool carriesOut =
            f.precision == 64 ? kept == ~u64{0} : kept == (u64{1} << f.precision) - 1;
        ++kept;
        if (carriesOut) {
            kept = u64{1} << (f.precision - 1);
            ++exp;
        }
    }
    Rounded r;
    if (kept == 0) {
        return r;
    }
    if (kept < (u64{1} << (f.precision - 1))) { // still a denormal
        r.sig = kept;
        return r;
    }
    r.biased = exp + f.maxExp;
    r.sig = kept;
    if (r.biased >= 2 * f.maxExp + 1) {
        r.biased = 2 * f.maxExp + 1;
        r.sig = 0;
    }
    return r;
}

SoftExtended RoundToExtended(bool neg, U128 x, bool sticky, int exp) {
    const Rounded r = Round(x, sticky, exp, kExtendedFormat);
    if (r.biased == kExtendedAllOnes) {
        return Infinity(neg);
    }
    return Make(PackSpecial(neg, r.biased, r.sig));
}

SoftExtended Repack(const Parts& p) {
    if (p.kind == Kind::Zero) {
        return Zero(p.neg);
    }
    return RoundToExtended(p.neg, {p.sig, 0}, false, p.exp);
}

SoftExtended PropagateNaN(const Parts& a, const Parts& b) {
    if (a.kind == Kind::NaN && b.kind == Kind::NaN) {
        return QuietNaN((a.sig | kQuietBit) >= (b.sig | kQuietBit) ? a : b);
    }
    return QuietNaN(a.kind == Kind::NaN ? a : b);
}

SoftExtended AddParts(Parts a, Parts b) {
    if (a.kind == Kind::NaN || b.kind == Kind::NaN) {
        return PropagateNaN(a, b);
    }
    if (a.kind == Kind::Infinite) {
        if (b.kind == Kind::Infinite && a.neg != b.neg) {
            return Indefinite();
        }
        return Infinity(a.neg);
    }
    if (b.kind == Kind::Infinite) {
        return Infinity(b.neg);
    }
    if (a.kind == Kind::Zero && b.kind == Kind::Zero) {
        return Zero(a.neg && b.neg);
    }
    if (a.kind == Kind::Zero) {
        return Repack(b);
    }
    if (b.kind == Kind::Zero) {
        return Repack(a);
    }
    if (a.exp < b.exp || (a.exp == b.exp && a.sig < b.sig)) {
        std::swap(a, b);
    }
    bool sticky = false;
    const U128 xa{a.sig, 0};
    const U128 xb = ShiftRightJam({b.sig, 0}, a.exp - b.exp, sticky);
    int exp = a.exp;
    if (a.neg == b.neg) {
        U128 sum{xa.hi + xb.hi, xa.lo + xb.lo};
        if (sum.lo < xa.lo) {
            ++sum.hi;
        }
        if (sum.hi < xa.hi) { // carried out of bit 127
            sticky = sticky || (sum.lo & 1) != 0;
            sum = {(sum.hi >> 1) | kIntegerBit, (sum.lo >> 1) | (sum.hi << 63)};
            ++exp;
        }
        return RoundToExtended(a.neg, sum, sticky, exp);
    }
    // |a| >= |b|. Bits of b shifted past the window make the true difference a little
    // smaller than xa - xb: take one unit off and keep the remainder as sticky.
    const u64 borrowIn = sticky ? 1 : 0;
    U128 diff{xa.hi - xb.hi, xa.lo - xb.lo};
    if (xa.lo < xb.lo) {
        --diff.hi;
    }
    if (diff.lo < borrowIn) {
        --diff.hi;
    }
    diff.lo -= borrowIn;
    if (diff.hi == 0 && diff.lo == 0 && !sticky) {
        return Zero(false); // an exact zero difference is +0 when rounding to nearest
    }
    const int lead = LeadingZeros(diff);
    diff = ShiftLeft(diff, lead);
    return RoundToExtended(a.neg, diff, sticky, exp - lead);
}

SoftExtended MultiplyParts(const Parts& a, const Parts& b) {
    const bool neg = a.neg != b.neg;
    if (a.kind == Kind::NaN || b.kind == Kind::NaN) {
        return PropagateNaN(a, b);
    }
    if (a.kind == Kind::Infinite || b.kind == Kind::Infinite) {
        if (a.kind == Kind::Zero || b.kind == Kind::Zero) {
            return Indefinite();
        }
        return Infinity(neg);
    }
    if (a.kind == Kind::Zero || b.kind == Kind::Zero) {
        return Zero(neg);
    }
    U128 product = MultiplyFull(a.sig, b.sig);
    int exp = a.exp + b.exp + 1;
    if ((product.hi & kIntegerBit) == 0) {
        product = ShiftLeft(product, 1);
        --exp;
    }
    return RoundToExtended(neg, product, false, exp);
}

// One step of restoring division: doubles the remainder r (< b) and subtracts b when it fits.
u64 DivideStep(u64& r, u64 b) {
    const bool carry = (r & kIntegerBit) != 0;
    r <<= 1;
    if (carry || r >= b) {
        r -= b;
        return 1;
    }
    return 0;
}

SoftExtended DivideParts(const Parts& a, const Parts& b) {
    const bool neg = a.neg != b.neg;
    if (a.kind == Kind::NaN || b.kind == Kind::NaN) {
        return PropagateNaN(a, b);
    }
    if (a.kind == Kind::Infinite) {
        return b.kind == Kind::Infinite ? Indefinite() : Infinity(neg);
    }
    if (b.kind == Kind::Infinite) {
        return Zero(neg);
    }
    if (b.kind == Kind::Zero) {
        return a.kind == Kind::Zero ? Indefinite() : Infinity(neg);
    }
    if (a.kind == Kind::Zero) {
        return Zero(neg);
    }
    // The leading quotient bit is 1 either way; 2a - b wraps correctly in 64 bits.
    u64 r = 0;
    int exp = a.exp - b.exp;
    if (a.sig >= b.sig) {
        r = a.sig - b.sig;
    } else {
        r = (a.sig << 1) - b.sig;
        --exp;
    }
    u64 q = 1;
    for (int i = 0; i < 63; ++i) {
        q = (q << 1) | DivideStep(r, b.sig);
    }
    const u64 roundBit = DivideStep(r, b.sig);
    return RoundToExtended(neg, {q, roundBit << 63}, r != 0, exp);
}

// Compares two values that are not NaN: -1, 0 or 1.
int CompareOrdered(const Parts& a, const Parts& b) {
    const auto rank = [](const Parts& p) { return p.kind == Kind::Zero ? 0 : (p.neg ? -1 : 1); };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb) {
        return ra < rb ? -1 : 1;
    }
    if (ra == 0) {
        return 0;
    }
    int magnitude = 0; // of |a| against |b|
    if (a.kind == Kind::Infinite || b.kind == Kind::Infinite) {
        magnitude = (a.kind == Kind::Infinite) - (b.kind == Kind::Infinite);
    } else if (a.exp != b.exp) {
        magnitude = a.exp < b.exp ? -1 : 1;
    } else if (a.sig != b.sig) {
        magnitude = a.sig < b.sig ? -1 : 1;
    }
    return ra < 0 ? -magnitude : magnitude;
}

// Rounds an extended value to a narrower binary format; the result's bits in a u64.
template <class Bits> Bits Narrow(Extended80 bits, Format f) {
    constexpr int kWidth = static_cast<int>(sizeof(Bits) * 8);
    const int fractionBits = f.precision - 1;
    const int exponentAllOnes = 2 * f.maxExp + 1;
    const Parts p = Unpack(bits);
    const Bits sign = p.neg ? Bits{1} << (kWidth - 1) : 0;
    const auto pack = [&](int biased, u64 fraction) {
        return static_cast<Bits>(sign | (static_cast<Bits>(biased) << fractionBits) |
                                 static_cast<Bits>(fraction));
    };
    const u64 fractionMask = (u64{1} << fractionBits) - 1;
    switch (p.kind) {
    case Kind::Zero:
        return sign;
    case Kind::Infinite:
        return pack(exponentAllOnes, 0);
    case Kind::NaN: // keeps the top of the payload, made quiet
        return pack(exponentAllOnes,
                    ((p.sig << 1) >> (64 - fractionBits)) | (u64{1} << (fractionBits - 1)));
    case Kind::Finite:
        break;
    }
    const Rounded r = Round({p.sig, 0}, false, p.exp, f);
    return pack(r.biased, r.sig & fractionMask);
}

// Widens a binary format's value exactly.
SoftExtended Widen(bool neg, int biased, u64 fraction, Format f) {
    const int fractionBits = f.precision - 1;
    const int exponentAllOnes = 2 * f.maxExp + 1;
    if (biased == exponentAllOnes) {
        if (fraction == 0) {
            return Infinity(neg);
        }
        // A signalling NaN is made quiet on loading, as the x87 does.
        return Make(PackSpecial(neg, kExtendedAllOnes,
                                kIntegerBit | kQuietBit | (fraction << (63 - fractionBits))));
    }
    if (biased == 0 && fraction == 0) {
        return Zero(neg);
    }
    u64 sig = fraction << (63 - fractionBits);
    int exp = biased - f.maxExp;
    if (biased == 0) { // denormal: no hidden bit, exponent of the smallest normal
        exp = 1 - f.maxExp;
        const int lead = std::countl_zero(sig);
        sig <<= lead;
        exp -= lead;
    } else {
        sig |= kIntegerBit;
    }
    return Make(PackSpecial(neg, exp + kExtendedBias, sig));
}

} // namespace

namespace extended_detail {

SoftExtended Add(Extended80 a, Extended80 b) {
    return AddParts(Unpack(a), Unpack(b));
}

SoftExtended Subtract(Extended80 a, Extended80 b) {
    Parts nb = Unpack(b);
    if (nb.kind != Kind::NaN) {
        nb.neg = !nb.neg;
    }
    return AddParts(Unpack(a), nb);
}

SoftExtended Multiply(Extended80 a, Extended80 b) {
    return MultiplyParts(Unpack(a), Unpack(b));
}

SoftExtended Divide(Extended80 a, Extended80 b) {
    return DivideParts(Unpack(a), Unpack(b));
}

SoftExtended WidenFloat(std::uint32_t bits) {
    return Widen((bits >> 31) != 0, static_cast<int>((bits >> 23) & 0xFF), bits & 0x7FFFFFu,
                 kFloatFormat);
}

SoftExtended WidenDouble(std::uint64_t bits) {
    return Widen((bits >> 63) != 0, static_cast<int>((bits >> 52) & 0x7FF),
                 bits & ((u64{1} << 52) - 1), kDoubleFormat);
}

std::uint32_t NarrowToFloat(Extended80 value) {
    return Narrow<std::uint32_t>(value, kFloatFormat);
}

std::uint64_t NarrowToDouble(Extended80 value) {
    return Narrow<std::uint64_t>(value, kDoubleFormat);
}

int Compare(Extended80 a, Extended80 b) {
    const Parts pa = Unpack(a);
    const Parts pb = Unpack(b);
    if (pa.kind == Kind::NaN || pb.kind == Kind::NaN) {
        return 2;
    }
    return CompareOrdered(pa, pb);
}

} // namespace extended_detail

bool SoftExtended::IsNaN() const {
    return Unpack(m_bits).kind == Kind::NaN;
}

} // namespace pelk::calc
