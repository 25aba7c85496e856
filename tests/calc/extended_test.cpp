// SPDX-License-Identifier: GPL-3.0-or-later
// The software form of the 80-bit extended format against the x87 itself: every operation the
// calculation uses, on many random operands and on the awkward ones (ties, tiny and huge
// values, denormals, exact quotients, zeros and infinities). Where long double is not the
// x87 format the hardware half is skipped; the fixed cases still run.

#include "calc/arith.h"
#include "calc/calc.h"
#include "calc/extended.h"
#include "calc/loop.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pelk::calc {
namespace {

using Hard = Arith<long double>;

// How many random operand pairs each operation gets; PELK_EXTENDED_CASES raises it.
std::size_t RandomCases() {
    if (const char* text = std::getenv("PELK_EXTENDED_CASES")) {
        return static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
    }
    return 400000;
}

std::string Show(Extended80 bits) {
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016llX", bits.signExponent,
                  static_cast<unsigned long long>(bits.significand));
    return text;
}

bool IsNaNBits(Extended80 bits) {
    return (bits.signExponent & 0x7FFF) == 0x7FFF && (bits.significand << 1) != 0;
}

// Random extended operands of every kind the arithmetic meets.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : m_rng(seed) {}

    Extended80 Next() {
        switch (Pick(12)) {
        case 0: // near 1, where the calculation lives
            return Normal(16383 + static_cast<int>(Pick(16)) - 8);
        case 1: // anywhere in the range
            return Normal(1 + static_cast<int>(Pick(32766)));
        case 2: // the smallest normals and the denormals of the extended format
            return Pick(2) == 0 ? Normal(1 + static_cast<int>(Pick(70)))
                                : Extended80{Bits64() >> Pick(64), Sign()};
        case 3: // the largest values
            return Normal(32766 - static_cast<int>(Pick(70)));
        case 4: // significands with long runs of ones or zeros: carries and ties
            return Extended80{Pick(2) == 0 ? ~std::uint64_t{0} << Pick(64)
                                           : (std::uint64_t{1} << 63) | (Bits64() >> Pick(64)),
                              static_cast<std::uint16_t>(Sign() | (16383 - 8 + Pick(16)))};
        case 5: // floats, denormals included
            return SoftExtended::FromFloat(std::bit_cast<float>(Bits32())).Bits();
        case 6: // doubles, denormals included
            return SoftExtended::FromDouble(std::bit_cast<double>(Bits64())).Bits();
        case 7: // small whole numbers and the calculation's constants
        {
            static constexpr double kValues[] = {
                0.0, 1.0, 0.5, 1.5, 2.5, 0.25, 936.0, 886.0, 787.0, 7.0, 3.0, kTangentCoefficient};
            const double v = kValues[Pick(std::size(kValues))];
            return SoftExtended::FromDouble(Pick(2) == 0 ? v : -v).Bits();
        }
        case 8: // zeros and infinities
            return Pick(2) == 0 ? Extended80{0, Sign()}
                                : Extended80{std::uint64_t{1} << 63,
                                             static_cast<std::uint16_t>(Sign() | 0x7FFF)};
        case 9: // few significant bits: exact products and quotients
            return Normal(16383 + static_cast<int>(Pick(64)) - 32, Bits64() & ~(~0ull >> 12));
        case 10: // values of the working range: frequencies, lengths, positions as floats
            return SoftExtended::FromFloat(
                       std::uniform_real_distribution<float>(-1e4f, 1e4f)(m_rng))
                .Bits();
        default:
            return Normal(16383 + static_cast<int>(Pick(400)) - 200);
        }
    }

    std::uint64_t Pick(std::uint64_t n) {
        return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(m_rng);
    }
    std::uint64_t Bits64() { return m_rng(); }
    std::uint32_t Bits32() { return static_cast<std::uint32_t>(m_rng()); }

private:
    std::uint16_t Sign() { return Pick(2) == 0 ? 0 : 0x8000; }
    Extended80 Normal(int biased, std::uint64_t significand) {
        return Extended80{significand | (std::uint64_t{1} << 63),
                          static_cast<std::uint16_t>(Sign() | biased)};
    }
    Extended80 Normal(int biased) { return Normal(biased, Bits64()); }

    std::mt19937_64 m_rng;
};

enum class Op { Add, Sub, Mul, Div };

Extended80 Soft(Op op, Extended80 a, Extended80 b) {
    const SoftExtended x = SoftExtended::FromBits(a);
    const SoftExtended y = SoftExtended::FromBits(b);
    switch (op) {
    case Op::Add:
        return (x + y).Bits();
    case Op::Sub:
        return (x - y).Bits();
    case Op::Mul:
        return (x * y).Bits();
    case Op::Div:
        return (x / y).Bits();
    }
    return {};
}

Extended80 Hardware(Op op, Extended80 a, Extended80 b) {
    const long double x = Hard::FromBits(a);
    const long double y = Hard::FromBits(b);
    switch (op) {
    case Op::Add:
        return Hard::Bits(x + y);
    case Op::Sub:
        return Hard::Bits(x - y);
    case Op::Mul:
        return Hard::Bits(x * y);
    case Op::Div:
        return Hard::Bits(x / y);
    }
    return {};
}

// Fills an operation's result bits: NaNs compare as NaN, everything else bit for bit.
::testing::AssertionResult SameResult(Extended80 soft, Extended80 hard) {
    if (IsNaNBits(soft) && IsNaNBits(hard)) {
        return ::testing::AssertionSuccess();
    }
    if (soft == hard) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "software " << Show(soft) << ", x87 " << Show(hard);
}

class ExtendedAgainstHardware : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasHardwareExtended()) {
            GTEST_SKIP() << "no x87 extended arithmetic here";
        }
    }
};

TEST_F(ExtendedAgainstHardware, ArithmeticOnRandomOperands) {
    struct Case {
        Op op;
        const char* name;
    };
    const Case ops[] = {{Op::Add, "+"}, {Op::Sub, "-"}, {Op::Mul, "*"}, {Op::Div, "/"}};
    const std::size_t cases = RandomCases();
    for (const Case& c : ops) {
        Operands operands(0x5EED0000u + static_cast<unsigned>(c.op));
        std::size_t failures = 0;
        for (std::size_t i = 0; i < cases && failures < 10; ++i) {
            const Extended80 a = operands.Next();
            const Extended80 b = operands.Next();
            const auto same = SameResult(Soft(c.op, a, b), Hardware(c.op, a, b));
            if (!same) {
                ++failures;
                ADD_FAILURE() << Show(a) << " " << c.name << " " << Show(b) << ": "
                              << same.message();
            }
        }
    }
}

// Operand pairs whose exact result lies halfway between two extended values, or that are
// exact: the rounding rule itself, not only its usual cases.
TEST_F(ExtendedAgainstHardware, TiesAndExactResults) {
    Operands operands(0x7135u);
    const std::size_t cases = RandomCases() / 4;
    for (std::size_t i = 0; i < cases; ++i) {
        const int biased = 16383 + static_cast<int>(operands.Pick(40)) - 20;
        // A power of two too: below it the difference loses a bit of its binade, and a bit
        // of b beyond the 128-bit window decides between a tie and a result past it.
        const std::uint64_t sig = operands.Pick(4) == 0
                                      ? std::uint64_t{1} << 63
                                      : operands.Bits64() | (std::uint64_t{1} << 63);
        const Extended80 a{sig, static_cast<std::uint16_t>(biased)};
        // b sits just at a's round bit: a + b and a - b are ties or one bit past them.
        const int gap = 64 + static_cast<int>(operands.Pick(4)) - 1;
        const Extended80 b{(std::uint64_t{1} << 63) | (operands.Pick(2) == 0 ? 0 : 1),
                           static_cast<std::uint16_t>(biased - gap)};
        EXPECT_TRUE(SameResult(Soft(Op::Add, a, b), Hardware(Op::Add, a, b))) << Show(a);
        EXPECT_TRUE(SameResult(Soft(Op::Sub, a, b), Hardware(Op::Sub, a, b))) << Show(a);

        // An odd 33-bit and an odd 32-bit whole number: a 64- or 65-bit product, a tie when
        // it needs all 65 bits.
        const std::uint64_t m = (operands.Bits64() >> 31) | (std::uint64_t{1} << 32) | 1;
        const std::uint64_t n = (operands.Bits64() >> 32) | (std::uint64_t{1} << 31) | 1;
        const Extended80 x = SoftExtended::FromDouble(static_cast<double>(m)).Bits();
        const Extended80 y = SoftExtended::FromDouble(static_cast<double>(n)).Bits();
        EXPECT_TRUE(SameResult(Soft(Op::Mul, x, y), Hardware(Op::Mul, x, y)))
            << Show(x) << " * " << Show(y);

        // An exact quotient: (c * d) / d.
        const Extended80 c =
            SoftExtended::FromDouble(static_cast<double>(operands.Bits32())).Bits();
        const Extended80 d =
            SoftExtended::FromDouble(static_cast<double>(operands.Bits32() | 1)).Bits();
        const Extended80 product = Soft(Op::Mul, c, d);
        EXPECT_TRUE(SameResult(Soft(Op::Div, product, d), Hardware(Op::Div, product, d)));
        EXPECT_EQ(Soft(Op::Div, product, d), c);
    }
}

// The operations take a short road for normal operands with a normal result and the complete
// one otherwise: operands right at the border between the two (sums whose exponents lie 62
// to 66 apart, so that one operand falls just inside or outside the window; products and
// quotients that land on the last normal exponent or just past either end of the range).
TEST_F(ExtendedAgainstHardware, AtTheBorderOfTheShortRoad) {
    Operands operands(0xB0DE7u);
    const std::size_t cases = RandomCases() / 4;
    const auto sign = [&] { return static_cast<std::uint16_t>(operands.Pick(2) << 15); };
    const auto significand = [&] {
        const std::uint64_t kinds[] = {std::uint64_t{1} << 63, ~std::uint64_t{0},
                                       (std::uint64_t{1} << 63) | 1, operands.Bits64()};
        return kinds[operands.Pick(std::size(kinds))] | (std::uint64_t{1} << 63);
    };
    for (std::size_t i = 0; i < cases; ++i) {
        const int biased = 100 + static_cast<int>(operands.Pick(32000));
        const Extended80 a{significand(), static_cast<std::uint16_t>(sign() | biased)};
        const int gap = 62 + static_cast<int>(operands.Pick(5));
        const Extended80 b{significand(), static_cast<std::uint16_t>(sign() | (biased - gap))};
        for (const Op op : {Op::Add, Op::Sub}) {
            ASSERT_TRUE(SameResult(Soft(op, a, b), Hardware(op, a, b))) << Show(a) << Show(b);
            ASSERT_TRUE(SameResult(Soft(op, b, a), Hardware(op, b, a))) << Show(b) << Show(a);
        }
        // Exponents that sum (or differ) to just inside or outside the normal range.
        const int edge = operands.Pick(2) == 0 ? 1 : 0x7FFE;
        const int e1 = 1 + static_cast<int>(operands.Pick(0x7FFD));
        const int productE2 = edge - e1 + 16383 + static_cast<int>(operands.Pick(5)) - 2;
        const int quotientE2 = e1 - edge + 16383 + static_cast<int>(operands.Pick(5)) - 2;
        const Extended80 x{significand(), static_cast<std::uint16_t>(sign() | e1)};
        if (productE2 >= 1 && productE2 <= 0x7FFE) {
            const Extended80 y{significand(), static_cast<std::uint16_t>(sign() | productE2)};
            ASSERT_TRUE(SameResult(Soft(Op::Mul, x, y), Hardware(Op::Mul, x, y)))
                << Show(x) << " * " << Show(y);
        }
        if (quotientE2 >= 1 && quotientE2 <= 0x7FFE) {
            const Extended80 y{significand(), static_cast<std::uint16_t>(sign() | quotientE2)};
            ASSERT_TRUE(SameResult(Soft(Op::Div, x, y), Hardware(Op::Div, x, y)))
                << Show(x) << " / " << Show(y);
        }
    }
}

TEST_F(ExtendedAgainstHardware, Comparisons) {
    Operands operands(0xC0DEu);
    const std::size_t cases = RandomCases();
    for (std::size_t i = 0; i < cases; ++i) {
        const Extended80 a = operands.Next();
        // Equal values and neighbours are the interesting comparisons.
        Extended80 b = operands.Next();
        if (operands.Pick(4) == 0) {
            b = a;
            b.significand += operands.Pick(3) - 1;
        }
        const SoftExtended x = SoftExtended::FromBits(a);
        const SoftExtended y = SoftExtended::FromBits(b);
        const long double hx = Hard::FromBits(a);
        const long double hy = Hard::FromBits(b);
        if ((b.signExponent & 0x7FFF) != 0 && (b.significand >> 63) == 0) {
            continue; // an unnormal made by the neighbour step; not an operand we produce
        }
        ASSERT_EQ(x < y, hx < hy) << Show(a) << " < " << Show(b);
        ASSERT_EQ(x >= y, hx >= hy) << Show(a) << " >= " << Show(b);
        ASSERT_EQ(x == y, hx == hy) << Show(a) << " == " << Show(b);
    }
}

TEST_F(ExtendedAgainstHardware, ConversionsToFloatAndDouble) {
    Operands operands(0xF1047u);
    const std::size_t cases = RandomCases();
    for (std::size_t i = 0; i < cases; ++i) {
        Extended80 a = operands.Next();
        if (operands.Pick(3) == 0) {
            // Near the float and double ranges' ends and their denormals, with bits at the
            // rounding point of both formats.
            const int ends[] = {16383 - 126,  16383 - 149,  16383 - 150,  16383 + 127,
                                16383 - 1022, 16383 - 1074, 16383 - 1075, 16383 + 1023};
            const int biased =
                ends[operands.Pick(std::size(ends))] + static_cast<int>(operands.Pick(5)) - 2;
            const std::uint64_t tails[] = {std::uint64_t{1} << 39, std::uint64_t{1} << 10,
                                           (std::uint64_t{3} << 39), operands.Bits64()};
            a = Extended80{(std::uint64_t{1} << 63) |
                               (operands.Bits64() & ~((std::uint64_t{1} << 41) - 1)) |
                               tails[operands.Pick(std::size(tails))],
                           static_cast<std::uint16_t>(static_cast<std::uint64_t>(biased) |
                                                      (operands.Pick(2) << 15))};
        }
        const SoftExtended x = SoftExtended::FromBits(a);
        const long double h = Hard::FromBits(a);
        const float softFloat = x.ToFloat();
        const float hardFloat = Hard::ToFloat(h);
        if (!(std::isnan(softFloat) && std::isnan(hardFloat))) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(softFloat),
                      std::bit_cast<std::uint32_t>(hardFloat))
                << Show(a) << " to float";
        }
        const double softDouble = x.ToDouble();
        const double hardDouble = Hard::ToDouble(h);
        if (!(std::isnan(softDouble) && std::isnan(hardDouble))) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(softDouble),
                      std::bit_cast<std::uint64_t>(hardDouble))
                << Show(a) << " to double";
        }
    }
}

TEST_F(ExtendedAgainstHardware, WideningFloatsAndDoubles) {
    Operands operands(0x1D3Eu);
    const std::size_t cases = RandomCases();
    for (std::size_t i = 0; i < cases; ++i) {
        const float f = std::bit_cast<float>(operands.Bits32());
        const double d = std::bit_cast<double>(operands.Bits64());
        if (!std::isnan(f)) {
            ASSERT_EQ(SoftExtended::FromFloat(f).Bits(), Hard::Bits(Hard::Widen(f))) << f;
        }
        if (!std::isnan(d)) {
            ASSERT_EQ(SoftExtended::FromDouble(d).Bits(), Hard::Bits(Hard::Widen(d))) << d;
        }
    }
}

// The calculation as a whole, both forms on the same random inputs: every stored value the
// same, bit for bit.
TEST_F(ExtendedAgainstHardware, WholeCalculationOnRandomInputs) {
    std::mt19937_64 rng(0xCA1Cu);
    std::uniform_real_distribution<float> frequency(-35.0f, 35.0f);
    std::uniform_real_distribution<float> length(-400.0f, 400.0f);
    std::uniform_int_distribution<std::uint32_t> bits;
    const std::size_t cases = RandomCases() / 4;
    for (std::size_t i = 0; i < cases; ++i) {
        float f = frequency(rng);
        float l = length(rng);
        if (i % 4 == 0) { // any two floats at all
            f = std::bit_cast<float>(bits(rng));
            l = std::bit_cast<float>(bits(rng));
        }
        const LineType line = static_cast<LineType>(i % 3) - 1;
        Working hard;
        Working soft;
        const Outcome h = ComputeWith(Arithmetic::Hardware, f, l, line, hard);
        const Outcome s = ComputeWith(Arithmetic::Software, f, l, line, soft);
        ASSERT_EQ(h, s) << f << " MHz, " << l << " ft";
        if (h != Outcome::Ok) {
            continue;
        }
        ASSERT_EQ(std::bit_cast<std::uint32_t>(hard.wavelengths),
                  std::bit_cast<std::uint32_t>(soft.wavelengths));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(hard.loopFraction),
                  std::bit_cast<std::uint32_t>(soft.loopFraction));
        for (std::size_t k = 0; k < 8; ++k) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(hard.imax[k]),
                      std::bit_cast<std::uint32_t>(soft.imax[k]))
                << f << " MHz, " << l << " ft, position " << k;
        }
    }
}

// The long division that CPUs without a 128-by-64 divide use (arm64, WebAssembly), against
// exact 128-bit arithmetic: divisors and dividends with long runs of ones and zeros, where
// its digit estimates need their corrections.
TEST(SoftExtended, PortableWideDivision) {
#if defined(__SIZEOF_INT128__)
    __extension__ using u128 = unsigned __int128;
    Operands operands(0xD1F1u);
    const auto pattern = [&] {
        const std::uint64_t kinds[] = {~std::uint64_t{0}, ~std::uint64_t{0} << operands.Pick(64),
                                       ~std::uint64_t{0} >> operands.Pick(64), operands.Bits64()};
        return kinds[operands.Pick(std::size(kinds))];
    };
    for (std::size_t i = 0; i < RandomCases(); ++i) {
        const std::uint64_t d = pattern() | (std::uint64_t{1} << 63);
        const std::uint64_t hi = pattern() % d;
        const std::uint64_t lo = pattern();
        std::uint64_t remainder = 0;
        const std::uint64_t q = extended_detail::DivideWidePortable(hi, lo, d, remainder);
        const u128 n = (static_cast<u128>(hi) << 64) | lo;
        ASSERT_EQ(q, static_cast<std::uint64_t>(n / d)) << hi << ":" << lo << " / " << d;
        ASSERT_EQ(remainder, static_cast<std::uint64_t>(n % d)) << hi << ":" << lo << " / " << d;
    }
#else
    GTEST_SKIP() << "no 128-bit integers to check against";
#endif
}

// Cases with a known answer, which hold on every CPU.
TEST(SoftExtended, KnownResults) {
    const auto ext = [](double v) { return SoftExtended::FromDouble(v); };
    // 1 + 2^-64 is halfway between 1 and the next extended value: ties to even gives 1.
    EXPECT_EQ((ext(1.0) + ext(0x1p-64)).Bits(), ext(1.0).Bits());
    // (1 + 2^-63) + 2^-64 is halfway too, and the even neighbour is above.
    const SoftExtended next = SoftExtended::FromBits({(1ull << 63) | 1, 16383});
    EXPECT_EQ((next + ext(0x1p-64)).Bits(), (Extended80{(1ull << 63) | 2, 16383}));
    // An exact zero difference is +0; infinities of both signs give the indefinite NaN.
    EXPECT_EQ((ext(3.0) - ext(3.0)).Bits(), (Extended80{0, 0}));
    EXPECT_TRUE((ext(INFINITY) - ext(INFINITY)).IsNaN());
    // 1/3 rounded to 64 bits: 0xAAAA...AAAB (the 65th bit is 1, then more ones).
    EXPECT_EQ((ext(1.0) / ext(3.0)).Bits(), (Extended80{0xAAAAAAAAAAAAAAABull, 16381}));
    // Division by zero gives an infinity of the quotient's sign.
    EXPECT_EQ((ext(-1.0) / ext(0.0)).Bits(), (Extended80{1ull << 63, 0xFFFF}));
    // The quotient of the 7.15 MHz examples, not a 64-bit value.
    EXPECT_EQ((ext(936.0) / SoftExtended::FromFloat(7.15f)).Bits(),
              (Extended80{0x82E8BA114048EF9Cull, 0x4006}));
    // Narrowing rounds once: 1 + 2^-24 + 2^-60 is just above halfway between two floats.
    const SoftExtended justAbove =
        SoftExtended::FromBits({(1ull << 63) | (1ull << 39) | (1ull << 3), 16383});
    EXPECT_EQ(justAbove.ToFloat(), 1.0f + 0x1p-23f);
    EXPECT_EQ(SoftExtended::FromBits({(1ull << 63) | (1ull << 39), 16383}).ToFloat(), 1.0f);
    // Below the float range: the smallest denormal, and half of it ties to 0.
    EXPECT_EQ(ext(0x1p-149).ToFloat(), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(ext(0x1p-150).ToFloat(), 0.0f);
    EXPECT_EQ(ext(0x1.8p-150).ToFloat(), std::numeric_limits<float>::denorm_min());
    // Beyond it: infinity.
    EXPECT_EQ(ext(0x1.ffffffp+127).ToFloat(), INFINITY);
    EXPECT_EQ(ext(0x1.fffffefp+127).ToFloat(), std::numeric_limits<float>::max());
    // Comparisons: -0 equals +0, NaN is unordered.
    EXPECT_TRUE(ext(-0.0) == ext(0.0));
    EXPECT_FALSE(ext(NAN) < ext(1.0));
    EXPECT_FALSE(ext(NAN) >= ext(1.0));
    EXPECT_TRUE(ext(0.49999999999999994) < ext(0.5));
}

} // namespace
} // namespace pelk::calc
