// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One calculation from the texts a user typed, as pelk-cli and the page both run it, and what
// the lenient frequency scan left out.

#include "calc/calc.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pelk::report {

// One calculation from typed texts, as the form does it: the frequency by the scan rule (a
// text without a number leaves it at 0), the length by the length check; with `metres` the
// length is typed in metres and the calculation gets it in feet.
enum class Verdict : std::uint8_t { Ok, BadLength, NoFrequency, OutOfRange };
struct Typed {
    Verdict verdict = Verdict::Ok;
    bool scanned = false;     // the frequency text held a number
    std::size_t used = 0;     // characters of the frequency text the number takes up
    bool accepted = false;    // the length text passed the length check
    float frequency = 0.0f;   // the number used
    float length = 0.0f;      // in feet, as the calculation uses it
    float typedLength = 0.0f; // the number typed: metres with --metres, else the same
    calc::Working working;
};
Typed ComputeTyped(std::string_view frequencyText, std::string_view lengthText, calc::LineType line,
                   bool metres = false);
// The same for a frequency text and a length text in feet that calc::ReadPlainDecimal read
// whole as `frequency` and `length` (`frequencyUsed` the frequency text's size): what
// ComputeTyped gives for them, without reading them again.
Typed ComputeRead(float frequency, std::size_t frequencyUsed, float length, calc::LineType line);
// The same on a line of any constant (feet x MHz): a line of one's own.
Typed ComputeTypedOnLine(std::string_view frequencyText, std::string_view lengthText,
                         float lineConstant);
// The program's message for a verdict other than Ok ("" for Ok).
std::string_view VerdictText(Verdict verdict);

// What the scan left out of a frequency text that held a number: "" when nothing, otherwise
// the reason of a note, as "\",15\" ignored; a decimal point is needed".
std::string DroppedNote(std::string_view frequencyText, const Typed& typed);

} // namespace pelk::report
