// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/exact_decimal.h"

#include <vector>

namespace pelk::calc {
namespace {

// Expands a binary value to all its decimal digits and rounds such digit strings once.
// ExpandExactly builds the number in a BigDecimal by multiplying in powers of 2 or 5, then returns
// its digits and scale. RoundDigitsEven works on the string alone. Nine decimal digits per limb
// let the text be joined limb by limb.
constexpr std::uint32_t kLimbBase = 1'000'000'000;

// A whole number in base 10^9, least significant limb first.
class BigDecimal {
public:
    explicit BigDecimal(std::uint64_t value) {
        // Runs once even for 0, so there is always a top limb for Digits to read.
        do {
            m_limbs.push_back(static_cast<std::uint32_t>(value % kLimbBase));
            value /= kLimbBase;
        } while (value != 0);
    }

    void Multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : m_limbs) {
            // Below 10^9 * 2^32 plus a carry under 2^32, which fits in 64 bits.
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
        // For 5^30 this multiplies by 5^13 twice, leaving 5^4 = 625 for the last factor.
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
            // Lower limbs need their leading zeros: limbs 5 and 1 read 1000000005, not 15.
            text.append(9 - limb.size(), '0');
            text += limb;
        }
        return text;
    }

private:
    std::vector<std::uint32_t> m_limbs;
};

} // namespace

ExactExpansion ExpandExactly(std::uint64_t significand, int power) {
    // A negative power is done as 5^-power / 10^-power.
    BigDecimal whole(significand);
    ExactExpansion out;
    if (power >= 0) {
        whole.MultiplyPower(2, 1u << 29, 29, power);
    } else {
        // 3 * 2^-2 becomes 3 * 25 = 75 with scale 2, that is 0.75.
        whole.MultiplyPower(5, 1'220'703'125u, 13, -power); // 5^13
        out.scale = -power;
    }
    out.digits = whole.Digits();
    return out;
}

bool RoundDigitsEven(std::string& digits, std::size_t keep) {
    if (digits.size() <= keep) {
        return false;
    }
    const char dropped = digits[keep];
    const bool beyond = digits.find_first_not_of('0', keep + 1) != std::string::npos;
    const bool odd = ((digits[keep - 1] - '0') & 1) != 0;
    // To one digit, "25" gives 2, "35" gives 4 and "251" gives 3.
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
        // All kept digits were nines and are now zeros, so dropping the last one loses nothing.
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        return true;
    }
    ++digits[i - 1];
    return false;
}

} // namespace pelk::calc
