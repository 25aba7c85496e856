// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/input.h"

#include "bandmap/parse.h"

#include <algorithm>

namespace pelk::bandmap {

// Fills the survey input one text at a time and returns at the first one refused, so a refusal
// names a single field and later members stay unwritten. The order carries dependencies: the
// region is settled before the bands read in it, and the run before the range centred on it.
// Parsers write their reason straight into the refusal, and the lambda adds field and text.
bool ReadInput(const InputTexts& texts, SurveyInput& input, InputRefusal& refusal) {
    const Units& units = texts.units;
    const auto refuse = [&](InputField field, std::string_view text) {
        refusal.field = field;
        // Only a view: the caller's text must outlive the refusal.
        refusal.text = text;
        return false;
    };
    std::string& reason = refusal.reason;
    if (!ParseRunLength(texts.run, units, LengthCap::LongestRun, input.runFeet, reason)) {
        return refuse(InputField::Run, texts.run);
    }
    double dipole = 0.0;
    if (!ParseRunLength(texts.length, units, LengthCap::None, dipole, reason)) {
        return refuse(InputField::Length, texts.length);
    }
    // Narrowed because BandSweep::Make takes the dipole as a float.
    input.dipoleFeet = static_cast<float>(dipole);

    input.region = kDefaultRegion;
    if (texts.region && !ParseRegion(*texts.region, input.region)) {
        reason = kBadRegion;
        return refuse(InputField::Region, *texts.region);
    }
    input.bands = DefaultBands(input.region);
    if (texts.bands && !ParseBands(*texts.bands, input.region, input.bands, reason)) {
        return refuse(InputField::Bands, *texts.bands);
    }

    const LinePreset& preset = texts.line != nullptr ? *texts.line : PresetOf(calc::kLadderLine);
    // Resets the tolerance to 0 too, so a reused input carries none over.
    input.line = LineRange{};
    input.line.nominal = preset.constant;
    input.lineName = std::string(preset.name);
    input.lineLabel = std::string(preset.description);
    if (texts.velocityFactor) {
        double factor = 0.0;
        if (!ParseVelocityFactor(*texts.velocityFactor, factor, reason)) {
            return refuse(InputField::VelocityFactor, *texts.velocityFactor);
        }
        // A factor of 0.91 gives 0.91 x 983.571 = 895.05 ft x MHz.
        input.line.nominal = LineConstantOf(factor);
        input.lineName = "custom";
        input.lineLabel = "line of velocity factor " + Shortest(factor);
    }
    if (texts.lineConstant) {
        // The constant comes back in feet whatever the unit: 270.05 m x MHz is stored as about
        // 886. The label keeps the figure as typed.
        if (!ParseLineConstant(*texts.lineConstant, units.metres, input.line.nominal, reason)) {
            return refuse(InputField::LineConstant, *texts.lineConstant);
        }
        input.lineName = "custom";
        input.lineLabel = "line of constant " + std::string(*texts.lineConstant) + " " +
                          std::string(units.Symbol()) + " x MHz";
    }
    if (texts.tolerance && !ParseTolerance(*texts.tolerance, input.line.tolerance, reason)) {
        return refuse(InputField::Tolerance, *texts.tolerance);
    }
    input.margin = kDefaultMargin;
    if (texts.margin && !ParseMargin(*texts.margin, input.margin, reason)) {
        return refuse(InputField::Margin, *texts.margin);
    }
    // Held at 0 for short runs, since ProfileOf expects 0 <= from.
    input.rangeFrom = std::max(0.0, input.runFeet - kDefaultRangeFeet);
    input.rangeTo = input.runFeet + kDefaultRangeFeet;
    if (texts.range && !ParseRange(*texts.range, units, input.rangeFrom, input.rangeTo, reason)) {
        return refuse(InputField::Range, *texts.range);
    }
    return true;
}

} // namespace pelk::bandmap
