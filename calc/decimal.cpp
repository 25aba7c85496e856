// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/decimal.h"
#include "calc/exact_decimal.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace pelk::calc {

namespace {

using u64 = std::uint64_t;

constexpr int kLargestPower = 19; // 10^19 is the largest power of ten below 2^64
constexpr auto kPowersOfTen = [] {
    std::array<u64, kLargestPower + 1> powers{};
    u64 power = 1;
    for (u64& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// A finite 64-bit magnitude as significand * 2^power (the significand below 2^53).
struct Binary {
    u64 significand = 0;
    int power = 0;
};

Binary Decompose(double magnitude) {
    const auto bits = std::bit_cast<u64>(magnitude);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const u64 fraction = bits & ((u64{1} << 52) - 1);
    if (biased == 0) {
        return {fraction, -1074};
    }
    return {fraction | (u64{1} << 52), biased - 1075};
}

// Whether b > a - b, b == a - b or b < a - b, for b < a: the remainder b against half of a.
template <class T> int AgainstHalf(T remainder, T divisor) {
    const T rest = divisor - remainder;
    return remainder > rest ? 1 : (remainder == rest ? 0 : -1);
}

// The short road: significand * 2^power * 10^decimals rounded to a whole number, to nearest
// with ties to even, done exactly in 128-bit integers. False when it does not apply (no
// 128-bit integers, |decimals| beyond 19, or a result of 2^64 or more).
bool ScaledShort(Binary v, int decimals, u64& rounded) {
#if defined(__SIZEOF_INT128__)
    __extension__ using u128 = unsigned __int128;
    if (decimals > kLargestPower || decimals < -kLargestPower) {
        return false;
    }
    const auto finish = [&](u128 quotient, int half) {
        if (half > 0 || (half == 0 && (quotient & 1) != 0)) {
            ++quotient;
        }
        if ((quotient >> 64) != 0) {
            return false;
        }
        rounded = static_cast<u64>(quotient);
        return true;
    };
    if (decimals >= 0) {
        const u128 n = static_cast<u128>(v.significand) *
                       kPowersOfTen[static_cast<std::size_t>(decimals)]; // < 2^117
        if (v.power >= 0) {
            if (v.power >= 64 || (n >> (64 - v.power)) != 0) {
                return false;
            }
            rounded = static_cast<u64>(n << v.power);
            return true;
        }
        const int shift = -v.power;
        if (shift >= 118) { // below half of 1
            rounded = 0;
            return true;
        }
        const u128 mask = (u128{1} << shift) - 1;
        return finish(n >> shift, AgainstHalf<u128>(n & mask, mask + 1));
    }
    const u64 ten = kPowersOfTen[static_cast<std::size_t>(-decimals)];
    if (v.power >= 0) {
        if (v.power > 74) {
            return false;
        }
        const u128 n = static_cast<u128>(v.significand) << v.power; // < 2^127
        return finish(n / ten, AgainstHalf<u128>(n % ten, ten));
    }
    const int shift = -v.power;
    if (shift > 64) { // below 2^53 / 2^65: below half of 1
        rounded = 0;
        return true;
    }
    const u128 divisor = static_cast<u128>(ten) << shift;
    return finish(v.significand / divisor, AgainstHalf<u128>(v.significand % divisor, divisor));
#else
    (void)v;
    (void)decimals;
    (void)rounded;
    return false;
#endif
}

// The same whole number by the long road, for every value: the exact decimal expansion,
// rounded once. Its digits, without leading zeros ("0" for zero).
std::string ScaledLong(Binary v, int decimals) {
    ExactExpansion exact = ExpandExactly(v.significand, v.power);
    std::string& digits = exact.digits;
    const int scale = exact.scale - decimals; // digits after the point of value * 10^decimals
    if (scale <= 0) {
        if (digits != "0") {
            digits.append(static_cast<std::size_t>(-scale), '0');
        }
        return digits;
    }
    const int whole = static_cast<int>(digits.size()) - scale;
    if (whole > 0) {
        if (RoundDigitsEven(digits, static_cast<std::size_t>(whole))) {
            digits += '0';
        }
        return digits;
    }
    if (whole < 0 || digits == "0") {
        return "0"; // below a tenth of 1
    }
    // Below 1, from a tenth up: over a half rounds up to 1, a true half to the even 0.
    const bool beyondFirst = digits.find_first_not_of('0', 1) != std::string::npos;
    return digits[0] > '5' || (digits[0] == '5' && beyondFirst) ? "1" : "0";
}

// The digits of a whole number, without leading zeros; `width` digits at least.
void AppendWhole(std::string& out, u64 value, std::size_t width) {
    char text[24];
    std::size_t n = 0;
    do {
        text[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (; n < width; ++n) {
        text[n] = '0';
    }
    while (n > 0) {
        out += text[--n];
    }
}

// `count` (1 to 17) significant digits of a finite magnitude above zero, its exact value
// rounded once, to nearest with ties to even.
DecimalDigits SignificantDigits(double magnitude, int count) {
    const Binary v = Decompose(magnitude);
    const auto n = static_cast<std::size_t>(count);
    // The power of ten of the leading digit: floor(log10(2) * the leading bit's power) or one
    // more; corrected below when the rounded digits say otherwise.
    const int leadingBit = v.power + 63 - std::countl_zero(v.significand);
    int exponent = (leadingBit * 78913) >> 18;
    DecimalDigits out;
    for (;;) {
        const int decimals = count - 1 - exponent;
        u64 rounded = 0;
        if (ScaledShort(v, decimals, rounded)) {
            if (rounded >= kPowersOfTen[n]) {
                ++exponent;
                continue;
            }
            if (rounded < kPowersOfTen[n - 1]) {
                --exponent;
                continue;
            }
            for (std::size_t i = n; i-- > 0;) {
                out.digits[i] = static_cast<char>('0' + rounded % 10);
                rounded /= 10;
            }
        } else {
            const std::string digits = ScaledLong(v, decimals);
            if (digits.size() > n) {
                ++exponent;
                continue;
            }
            if (digits.size() < n) {
                --exponent;
                continue;
            }
            for (std::size_t i = 0; i < n; ++i) {
                out.digits[i] = digits[i];
            }
        }
        out.count = count;
        out.exponent = exponent;
        return out;
    }
}

// The text of d0.d1d2... x 10^exponent as a number the decimal conversion reads.
std::string ScientificText(const DecimalDigits& d) {
    std::string text(d.digits.data(), static_cast<std::size_t>(d.count));
    text += 'e';
    text += std::to_string(d.exponent - (d.count - 1));
    return text;
}

// Adds `step` (+1 or -1) to the last digit, carrying; false when that leaves `count` digits.
bool StepLastDigit(DecimalDigits& d, int step) {
    auto i = static_cast<std::size_t>(d.count);
    while (i-- > 0) {
        char& c = d.digits[i];
        if (step > 0 ? c != '9' : c != '0') {
            c = static_cast<char>(c + step);
            return d.digits[0] != '0';
        }
        c = step > 0 ? '0' : '9';
    }
    return false;
}

} // namespace

DecimalDigits SixteenDigits(double magnitude) {
    if (!(magnitude > 0.0) || !std::isfinite(magnitude)) {
        DecimalDigits out;
        out.digits[0] = '0'; // not a value this is for: a single 0
        out.count = 1;
        return out;
    }
    return SignificantDigits(magnitude, 16);
}

namespace {

// The sign of `value` ("-" also for -0 and -nan), and for a NaN or an infinity its word
// after it; true when that was the whole text.
bool AppendSignOrSpecial(std::string& out, double value) {
    if (std::signbit(value)) {
        out += '-';
    }
    if (std::isnan(value)) {
        out += "nan";
        return true;
    }
    if (std::isinf(value)) {
        out += "inf";
        return true;
    }
    return false;
}

} // namespace

void AppendShortest(std::string& out, double value) {
    if (AppendSignOrSpecial(out, value)) {
        return;
    }
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        out += '0';
        return;
    }
    // The fewest significant digits that read back as the value: of each count, the digits
    // nearest the value, or failing those the next ones up or down (the range that reads
    // back can lie unevenly about the value, at a power of two).
    DecimalDigits d;
    for (int count = 1; count <= 17; ++count) {
        d = SignificantDigits(magnitude, count);
        if (NearestDouble(ScientificText(d)) == magnitude) {
            break;
        }
        DecimalDigits up = d;
        if (StepLastDigit(up, 1) && NearestDouble(ScientificText(up)) == magnitude) {
            d = up;
            break;
        }
        DecimalDigits down = d;
        if (StepLastDigit(down, -1) && NearestDouble(ScientificText(down)) == magnitude) {
            d = down;
            break;
        }
    }
    while (d.count > 1 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') {
        --d.count;
    }
    const auto n = static_cast<std::size_t>(d.count);
    const int e = d.exponent;
    // Plain or scientific notation, whichever is shorter; plain when they are as long.
    std::string plain;
    if (e >= d.count - 1) {
        plain.assign(d.digits.data(), n);
        plain.append(static_cast<std::size_t>(e - (d.count - 1)), '0');
    } else if (e < 0) {
        plain = "0.";
        plain.append(static_cast<std::size_t>(-e - 1), '0');
        plain.append(d.digits.data(), n);
    } else {
        const auto whole = static_cast<std::size_t>(e + 1);
        plain.assign(d.digits.data(), whole);
        plain += '.';
        plain.append(d.digits.data() + whole, n - whole);
    }
    std::string scientific(1, d.digits[0]);
    if (n > 1) {
        scientific += '.';
        scientific.append(d.digits.data() + 1, n - 1);
    }
    scientific += e < 0 ? "e-" : "e+";
    const int size = e < 0 ? -e : e;
    if (size < 10) {
        scientific += '0';
    }
    scientific += std::to_string(size);
    if (plain.size() > scientific.size()) {
        out += scientific;
    } else if (e >= d.count - 1) {
        AppendFixed(out, magnitude, 0); // a whole number is written exactly, all its digits
    } else {
        out += plain;
    }
}

std::string ShortestText(double value) {
    std::string text;
    AppendShortest(text, value);
    return text;
}

void AppendFixed(std::string& out, double value, int decimals) {
    if (decimals < 0) {
        decimals = 6;
    }
    if (AppendSignOrSpecial(out, value)) {
        return;
    }
    const Binary v = Decompose(std::fabs(value));
    const auto places = static_cast<std::size_t>(decimals);
    u64 rounded = 0;
    if (decimals <= kLargestPower && ScaledShort(v, decimals, rounded)) {
        const u64 unit = kPowersOfTen[static_cast<std::size_t>(decimals)];
        AppendWhole(out, rounded / unit, 1);
        if (places > 0) {
            out += '.';
            AppendWhole(out, rounded % unit, places);
        }
        return;
    }
    std::string digits = ScaledLong(v, decimals);
    if (digits.size() <= places) {
        digits.insert(0, places + 1 - digits.size(), '0');
    }
    out.append(digits, 0, digits.size() - places);
    if (places > 0) {
        out += '.';
        out.append(digits, digits.size() - places, places);
    }
}

std::string FixedText(double value, int decimals) {
    std::string text;
    AppendFixed(text, value, decimals);
    return text;
}

void CutHalfUp(DecimalDigits& value, int keep) {
    if (keep >= value.count) {
        return;
    }
    const bool up = value.digits[static_cast<std::size_t>(keep)] >= '5';
    value.count = keep;
    if (!up) {
        return;
    }
    int i = keep - 1;
    while (i >= 0 && value.digits[static_cast<std::size_t>(i)] == '9') {
        value.digits[static_cast<std::size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++value.digits[static_cast<std::size_t>(i)];
        return;
    }
    // All nines: 9.99 becomes 10.0, one digit longer in front.
    for (int j = value.count; j > 0; --j) {
        value.digits[static_cast<std::size_t>(j)] = value.digits[static_cast<std::size_t>(j - 1)];
    }
    value.digits[0] = '1';
    ++value.count;
    ++value.exponent;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The power of ten of the number's leading non-zero digit, for a text whose value is not 0.
// The exponent is read with saturation: only its side of zero matters to the caller.
long long LeadingPowerOfTen(std::string_view number) {
    std::size_t i = number.empty() || number[0] != '-' ? 0 : 1;
    long long wholeDigits = 0; // from the first non-zero digit to the point
    long long leadingFractionZeros = 0;
    bool seen = false;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        if (seen || number[i] != '0') {
            seen = true;
            ++wholeDigits;
        }
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && IsDigit(number[i]); ++i) {
            if (!seen && number[i] == '0') {
                ++leadingFractionZeros;
            } else {
                seen = true;
            }
        }
    }
    long long power = wholeDigits > 0 ? wholeDigits - 1 : -(leadingFractionZeros + 1);
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) {
            ++i;
        }
        long long exponent = 0;
        for (; i < number.size() && IsDigit(number[i]); ++i) {
            if (exponent < 1'000'000'000) {
                exponent = exponent * 10 + (number[i] - '0');
            }
        }
        power += negative ? -exponent : exponent;
    }
    return power;
}

// The exact short road for the numbers people type: when the digits form a whole number
// below 2^53 and the power of ten is at most 22, both are exact 64-bit values and one
// multiplication or division rounds their product or quotient correctly. Needs 64-bit
// arithmetic without wider intermediates.
bool ShortRoad(std::string_view number, double& value) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
    std::size_t i = 0;
    const bool negative = !number.empty() && number[0] == '-';
    if (negative) {
        ++i;
    }
    std::uint64_t digits = 0;
    int power = 0;
    int significant = 0;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        if (significant > 0 || number[i] != '0') {
            if (++significant > 16) {
                return false;
            }
            digits = digits * 10 + static_cast<std::uint64_t>(number[i] - '0');
        }
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && IsDigit(number[i]); ++i) {
            if (significant > 0 || number[i] != '0') {
                if (++significant > 16) {
                    return false;
                }
                digits = digits * 10 + static_cast<std::uint64_t>(number[i] - '0');
            }
            --power;
        }
    }
    if (i < number.size()) { // an exponent: left to the full conversion
        return false;
    }
    if (digits > kExactLimit || power < -22) {
        return false;
    }
    const double magnitude = static_cast<double>(digits) / kPowers[-power];
    value = negative ? -magnitude : magnitude;
    return true;
#else
    (void)number;
    (void)value;
    return false;
#endif
}

} // namespace

double NearestDouble(std::string_view number) {
    double value = 0.0;
    if (ShortRoad(number, value)) {
        return value;
    }
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc::result_out_of_range) {
        return value;
    }
    const bool negative = !number.empty() && number[0] == '-';
    // Out of range is either beyond about 1.8e308 or below about 2.5e-324.
    const double magnitude =
        LeadingPowerOfTen(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

bool ReadPlainDecimal(std::string_view text, float& value) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::size_t kLongest = 24;
    if (text.empty() || text.size() > kLongest || !IsDigit(text[0])) {
        return false;
    }
    // The same whole number and power of ten as the short road of NearestDouble, so the
    // same division gives the same value; at most 16 significant digits stay below 2^53.
    // One test of each character; the zeros before the first significant digit are counted
    // after it (they add nothing to the whole number, which can wrap only past 19 significant
    // digits, and those are refused).
    std::uint64_t digits = 0;
    const std::size_t n = text.size();
    std::size_t point = n;
    for (std::size_t i = 0; i < n; ++i) {
        const auto digit = static_cast<unsigned char>(text[i] - '0');
        if (digit <= 9) {
            digits = digits * 10 + digit;
        } else if (text[i] == '.' && point == n) {
            point = i;
        } else {
            return false;
        }
    }
    const std::size_t decimals = point == n ? 0 : n - point - 1;
    std::size_t zeros = 0; // before the first significant digit
    for (std::size_t i = 0; i < n && (text[i] == '0' || text[i] == '.'); ++i) {
        zeros += text[i] == '0' ? 1U : 0U;
    }
    const std::size_t significant = n - (point == n ? 0 : 1) - zeros;
    if (significant > 16 || digits > (std::uint64_t{1} << 53) || decimals > 22) {
        return false;
    }
    value = static_cast<float>(static_cast<double>(digits) / kPowers[decimals]);
    return true;
#else
    (void)text;
    (void)value;
    return false;
#endif
}

float NearestFloat(double value) {
    // Halfway between the largest float and 2^128; a tie there goes to the even side, which is
    // the infinity.
    constexpr double kOverflow = 0x1.ffffffp+127;
    constexpr double kLargest = std::numeric_limits<float>::max();
    const double magnitude = std::fabs(value);
    if (magnitude >= kOverflow) {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        return value > 0 ? kInfinity : -kInfinity;
    }
    if (magnitude > kLargest) {
        constexpr float kMax = std::numeric_limits<float>::max();
        return value > 0 ? kMax : -kMax;
    }
    return static_cast<float>(value);
}

} // namespace pelk::calc
