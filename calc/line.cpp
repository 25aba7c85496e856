// The result line: eight positions written "%3.1f" as the program's run-time library writes
// them, two blanks apart.

#include "calc/line.h"
#include "calc/calc.h"
#include "calc/decimal.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace pelk::calc {
namespace {

// Below this a 32-bit value's tenths fit in 64 bits with room to spare, and rounding it to
// sixteen digits first can never move it across a halfway point between two tenths (see
// AppendField).
constexpr double kShortRoadLimit = 1e13;

bool AppendSpecial(std::string& out, double value) {
    if (value == 0.0) { // either sign
        out += "0.0";
        return true;
    }
    if (std::isnan(value)) {
        out += std::signbit(value) ? "-nan" : "nan";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

// Writes a value given in tenths: "0.3", "1234.5".
void AppendTenths(std::string& out, bool negative, std::uint64_t tenths) {
    char text[24];
    char* end = text + sizeof text;
    char* p = end;
    *--p = static_cast<char>('0' + tenths % 10);
    *--p = '.';
    std::uint64_t whole = tenths / 10;
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative) {
        *--p = '-';
    }
    out.append(p, end);
}

} // namespace

void AppendFieldByDigits(std::string& out, double value) {
    if (AppendSpecial(out, value)) {
        return;
    }
    const bool negative = value < 0;
    DecimalDigits d = SixteenDigits(std::fabs(value));
    // The digits down to the tenths, as one whole number of tenths.
    const int keep = d.exponent + 2;
    std::string tenths;
    if (keep >= d.count) {
        tenths.assign(d.digits.data(), static_cast<std::size_t>(d.count));
        tenths.append(static_cast<std::size_t>(keep - d.count), '0');
    } else if (keep >= 1) {
        CutHalfUp(d, keep);
        tenths.assign(d.digits.data(), static_cast<std::size_t>(d.count));
    } else {
        tenths = keep == 0 && d.digits[0] >= '5' ? "1" : "0";
    }
    if (negative) {
        out += '-';
    }
    if (tenths.size() == 1) {
        out += '0';
    } else {
        out.append(tenths, 0, tenths.size() - 1);
    }
    out += '.';
    out += tenths.back();
}

void AppendField(std::string& out, double value) {
    const double magnitude = std::fabs(value);
    // A 32-bit value times ten is exact in 64 bits, and so are its whole part and fraction.
    // Its distance from a halfway point is a multiple of its last bit, far more than half a
    // unit of the sixteenth digit, so the sixteen-digit rounding cannot change the outcome:
    // the field is the value rounded to tenths, halfway away from zero.
    if (magnitude > 0.0 && magnitude < kShortRoadLimit &&
        static_cast<double>(static_cast<float>(magnitude)) == magnitude) {
        const double scaled = magnitude * 10.0;
        const double whole = std::floor(scaled);
        const auto tenths = static_cast<std::uint64_t>(whole) + (scaled - whole >= 0.5 ? 1u : 0u);
        AppendTenths(out, value < 0, tenths);
        return;
    }
    AppendFieldByDigits(out, value);
}

std::string FormatImaxLine(const std::array<float, 8>& imax) {
    std::string line;
    line.reserve(96);
    for (std::size_t i = 0; i < imax.size(); ++i) {
        if (i != 0) {
            line += "  ";
        }
        AppendField(line, static_cast<double>(imax[i]));
    }
    return line;
}

} // namespace pelk::calc
