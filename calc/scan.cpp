// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency scan: the lenient "%f" reading of the program's run-time library. It takes a
// number from the front of the text and ignores whatever follows it.

#include "calc/calc.h"
#include "calc/decimal.h"

#include <cstddef>

namespace pelk::calc {
namespace {

// The characters of the number that are taken, not counting its sign.
constexpr std::size_t kMaxTaken = 349;

bool IsScanSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool ScanFrequency(std::string_view text, float& frequency) {
    std::size_t used = 0;
    return ScanFrequency(text, frequency, used);
}

bool ScanFrequency(std::string_view text, float& frequency, std::size_t& used) {
    if (ReadPlainDecimal(text, frequency)) { // the whole text is the number
        used = text.size();
        return true;
    }
    used = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && IsScanSpace(text[i])) {
        ++i;
    }
    // The number as taken, rewritten for the decimal conversion: sign "-" only, at most
    // kMaxTaken characters after it.
    char number[kMaxTaken + 2];
    std::size_t length = 0;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') {
            number[length++] = '-';
        }
        ++i;
    }
    std::size_t taken = 0;
    bool anyDigit = false;
    const auto takeDigits = [&] {
        while (i < n && taken < kMaxTaken && IsDigit(text[i])) {
            number[length++] = text[i++];
            ++taken;
            anyDigit = true;
        }
    };
    takeDigits();
    if (i < n && taken < kMaxTaken && text[i] == '.') {
        number[length++] = '.';
        ++i;
        ++taken;
        takeDigits();
    }
    // No digit: nothing is converted and the frequency keeps its value.
    if (!anyDigit) {
        return false;
    }
    if (i < n && taken < kMaxTaken && (text[i] == 'e' || text[i] == 'E')) {
        const std::size_t marker = length;
        const std::size_t markerAt = i;
        number[length++] = 'e';
        ++i;
        ++taken;
        if (i < n && taken < kMaxTaken && (text[i] == '-' || text[i] == '+')) {
            if (text[i] == '-') {
                number[length++] = '-';
            }
            ++i;
            ++taken;
        }
        const std::size_t before = length;
        takeDigits();
        // An exponent marker without a digit after it counts as absent.
        if (length == before) {
            length = marker;
            i = markerAt;
        }
    }
    used = i;
    frequency = NearestFloat(NearestDouble({number, length}));
    return true;
}

} // namespace pelk::calc
