// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band map's input from the texts a user typed: pelk-cli's RUN, LENGTH and options, the
// page's fields. One reader for both, so that both take the same texts and refuse them with
// the same words; each caller keeps only its own wiring (which option or field a text came
// from, how a refusal is shown).
//
// One rule for an empty text: a value that is given is read, and an empty one is refused
// like any other text that is not a value (--margin "" as --vf-tolerance ""). A value that
// is not given takes its default.

#include "bandmap/bandmap.h"
#include "bandmap/lines.h"
#include "bandmap/survey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelk::bandmap {

inline constexpr std::string_view kBadRegion = "the region is 1, 2 or 3";

// The texts, each as typed.
struct InputTexts {
    std::string_view run;    // RUN
    std::string_view length; // the dipole's LENGTH
    Units units;             // the unit RUN, LENGTH, the range and a line constant are typed in
    const LinePreset* line = nullptr; // the line chosen by name; nullptr: ladder line
    std::optional<std::string_view> region;
    std::optional<std::string_view> bands; // a band list, as bandplan.h reads it
    std::optional<std::string_view> velocityFactor;
    std::optional<std::string_view> lineConstant; // in the units' ft or m x MHz
    std::optional<std::string_view> tolerance;
    std::optional<std::string_view> margin;
    std::optional<std::string_view> range; // FROM:TO; by default RUN -+ kDefaultRangeFeet
};

// The text that was refused, and why.
enum class InputField : std::uint8_t {
    Run,
    Length,
    Region,
    Bands,
    VelocityFactor,
    LineConstant,
    Tolerance,
    Margin,
    Range
};
struct InputRefusal {
    InputField field = InputField::Run;
    std::string_view text;
    std::string reason;
};

// Fills every member of `input` that comes from the texts (not `suggest` or `draw`); on a
// refusal says which text and why, and `input` holds no meaning. Read in the order of the
// members above; a line constant overrides a velocity factor.
bool ReadInput(const InputTexts& texts, SurveyInput& input, InputRefusal& refusal);

} // namespace pelk::bandmap
