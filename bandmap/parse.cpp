// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/parse.h"

#include "calc/calc.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pelk::bandmap {

namespace {

// Succeeds only if the number takes up the whole text: std::from_chars skips no leading space, and
// the check on ptr refuses anything left over, so "0.1x" fails. By then value already holds 0.1,
// which is why callers pass a local and not their own output.
bool ParseNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::string LengthText(double feet, const Units& units) {
    return Fixed(units.Show(feet), 0) + " " + std::string(units.Symbol());
}

} // namespace

bool ParseMargin(std::string_view text, double& margin, std::string& reason) {
    double value = 0.0;
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        if (!ParseNumber(text, value)) {
            reason = "not a number (a fraction of the line wavelength, as 0.0625 or 1/16)";
            return false;
        }
    } else {
        // Splits at the first slash, so 1/16 gives 0.0625, while 1/2/8 fails because "2/8" is not
        // a whole number text. A zero denominator is refused here, before the division.
        double numerator = 0.0;
        double denominator = 0.0;
        if (!ParseNumber(text.substr(0, slash), numerator) ||
            !ParseNumber(text.substr(slash + 1), denominator) || denominator == 0.0) {
            reason = "not a fraction (a fraction of the line wavelength, as 0.0625 or 1/16)";
            return false;
        }
        value = numerator / denominator;
    }
    // Both bounds are excluded, so 1/4 is refused; so is 1/inf, which parses but divides to 0.
    if (!(value > 0.0 && value < 0.25)) { // also refuses NaN
        reason = "must lie above 0 and below 0.25 (a fraction of the line wavelength)";
        return false;
    }
    margin = value;
    return true;
}

bool ParseRunLength(std::string_view text, const Units& units, LengthCap cap, double& feet,
                    std::string& reason) {
    float typed = 0.0f;
    if (!calc::ParseLength(text, typed) || !std::isfinite(typed)) {
        reason = "Please enter a number.";
        return false;
    }
    if (typed < 0.0f) {
        reason = "a length must not be negative";
        return false;
    }
    const float inFeet = units.metres ? FeetFromMetres(typed) : typed;
    if (!std::isfinite(inFeet)) { // metres near the 32-bit limit are beyond it in feet
        reason = "Please enter a number.";
        return false;
    }
    // Compared after the conversion, since the limit is in feet whichever unit was typed. A run of
    // exactly the limit passes.
    if (cap == LengthCap::LongestRun && inFeet > kLongestRunFeet) {
        reason = "longer than the " + LengthText(kLongestRunFeet, units) + " the band map handles";
        return false;
    }
    feet = inFeet;
    return true;
}

bool ParseRange(std::string_view text, const Units& units, double& from, double& to,
                std::string& reason) {
    const std::size_t colon = text.find(':');
    // The second search refuses a further colon, as in 10:20:30.
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
        reason = "expected FROM:TO";
        return false;
    }
    // Both ends are read into locals, so a bad TO leaves from as it was even though FROM parsed.
    double lo = 0.0;
    double hi = 0.0;
    std::string why;
    if (!ParseRunLength(text.substr(0, colon), units, LengthCap::LongestRun, lo, why)) {
        reason = "FROM: " + why;
        return false;
    }
    if (!ParseRunLength(text.substr(colon + 1), units, LengthCap::LongestRun, hi, why)) {
        reason = "TO: " + why;
        return false;
    }
    // Equal ends pass, giving a range of a single run.
    if (lo > hi) {
        reason = "FROM is greater than TO";
        return false;
    }
    from = lo;
    to = hi;
    return true;
}

} // namespace pelk::bandmap
