// SPDX-License-Identifier: GPL-3.0-or-later
// Extended values written out in decimal for the explanation of a result. Exact: the value's
// whole decimal expansion is formed in a big number and then rounded once.

#include "calc/explain.h"
#include "calc/extended.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pelk::calc {
namespace {

constexpr std::uint32_t kLimbBase = 1'000'000'000;

// A whole number in base 10^9, least significant limb first.
class BigDecimal {
public:
    explicit BigDecimal(std::uint64_t value) {
        do {
            m_limbs.push_back(static_cast<std::uint32_t>(value % kLimbBase));
            value /= kLimbBase;
        } while (value != 0);
    }

    void Multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : m_limbs) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % kLimbBase);
            carry = product / kLimbBase;
        }
        while (carry != 0) {
            m_limbs.push_back(static_cast<std::uint32_t>(carry % kLimbBase));
            carry /= kLimbBase;
        }
    }

    // Multiplies by base^count, in factors that keep each limb's product within 64 bits.
    void MultiplyPower(std::uint32_t base, std::uint32_t largestFactor, int factorExponent,
                       int count) {
        for (; count >= factorExponent; count -= factorExponent) {
            Multiply(largestFactor);
        }
        std::uint32_t rest = 1;
        for (; count > 0; --count) {
            rest *= base;
        }
        Multiply(rest);
    }

    std::string Digits() const {
        std::string text = std::to_string(m_limbs.back());
        for (auto it = m_limbs.rbegin() + 1; it != m_limbs.rend(); ++it) {
            const std::string limb = std::to_string(*it);
            text.append(9 - limb.size(), '0');
            text += limb;
        }
        return text;
    }

private:
    std::vector<std::uint32_t> m_limbs;
};

// Rounds a digit string to `keep` digits, to nearest with ties to even (the string is the
// exact value, so a tie is a true tie). Returns true when a carry made it one digit longer.
bool RoundDigits(std::string& digits, std::size_t keep) {
    if (digits.size() <= keep) {
        return false;
    }
    const char dropped = digits[keep];
    const bool beyond = digits.find_first_not_of('0', keep + 1) != std::string::npos;
    const bool odd = ((digits[keep - 1] - '0') & 1) != 0;
    const bool up = dropped > '5' || (dropped == '5' && (beyond || odd));
    digits.resize(keep);
    if (!up) {
        return false;
    }
    std::size_t i = keep;
    while (i > 0 && digits[i - 1] == '9') {
        digits[--i] = '0';
    }
    if (i == 0) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        return true;
    }
    ++digits[i - 1];
    return false;
}

} // namespace

double ExtendedToDouble(Extended80 value) {
    return SoftExtended::FromBits(value).ToDouble();
}

std::string ExtendedToDecimal(Extended80 value, int significantDigits) {
    const bool negative = (value.signExponent & 0x8000) != 0;
    const int biased = value.signExponent & 0x7FFF;
    const std::string sign = negative ? "-" : "";
    if (biased == 0x7FFF) {
        return sign + ((value.significand << 1) == 0 ? "inf" : "nan");
    }
    if (value.significand == 0) {
        return sign + "0";
    }
    if (significantDigits < 1) {
        significantDigits = 1;
    }
    // value = significand * 2^power; a negative power is done as 5^-power / 10^-power.
    const int power = (biased == 0 ? 1 : biased) - 16383 - 63;
    BigDecimal whole(value.significand);
    int scale = 0;
    if (power >= 0) {
        whole.MultiplyPower(2, 1u << 29, 29, power);
    } else {
        whole.MultiplyPower(5, 1'220'703'125u, 13, -power); // 5^13
        scale = -power;
    }
    std::string digits = whole.Digits();
    int exponent = static_cast<int>(digits.size()) - 1 - scale;
    if (RoundDigits(digits, static_cast<std::size_t>(significantDigits))) {
        ++exponent;
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string text = sign;
    if (exponent >= -5 && exponent < significantDigits) {
        if (exponent < 0) {
            text += "0.";
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            const auto wholeDigits = static_cast<std::size_t>(exponent + 1);
            if (digits.size() <= wholeDigits) {
                text += digits;
                text.append(wholeDigits - digits.size(), '0');
            } else {
                text += digits.substr(0, wholeDigits);
                text += '.';
                text += digits.substr(wholeDigits);
            }
        }
        return text;
    }
    text += digits[0];
    if (digits.size() > 1) {
        text += '.';
        text += digits.substr(1);
    }
    text += exponent < 0 ? "e-" : "e+";
    text += std::to_string(exponent < 0 ? -exponent : exponent);
    return text;
}

} // namespace pelk::calc
