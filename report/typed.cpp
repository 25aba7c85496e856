// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/typed.h"

#include "bandmap/bandmap.h"
#include "calc/quote.h"
#include "report/messages.h"

#include <cmath>

namespace pelk::report {

namespace {

// What a calculation's outcome makes of a row whose texts were taken.
Verdict VerdictOf(calc::Outcome outcome) {
    switch (outcome) {
    case calc::Outcome::Ok:
        break;
    case calc::Outcome::NoFrequency:
        return Verdict::NoFrequency;
    case calc::Outcome::OutOfRange:
        return Verdict::OutOfRange;
    }
    return Verdict::Ok;
}

// The texts read, then `run(frequency, length, working)` as the calculation; with `metres` the
// length is typed in metres and the calculation gets it in feet.
template <class Run>
Typed RunTyped(std::string_view frequencyText, std::string_view lengthText, bool metres, Run run) {
    Typed typed;
    // A text without a number leaves the frequency as it was, which here is 0: no frequency.
    typed.scanned = calc::ScanFrequency(frequencyText, typed.frequency, typed.used);
    typed.accepted = calc::ParseLength(lengthText, typed.typedLength);
    typed.length = typed.typedLength;
    if (typed.accepted && metres) {
        // Metres near the 32-bit limit are beyond it in feet: not a number the window takes.
        typed.length = bandmap::FeetFromMetres(typed.typedLength);
        typed.accepted = std::isfinite(typed.length);
    }
    if (!typed.accepted) {
        typed.verdict = Verdict::BadLength;
        return typed;
    }
    typed.verdict = VerdictOf(run(typed.frequency, typed.length, typed.working));
    return typed;
}

} // namespace

Typed ComputeTyped(std::string_view frequencyText, std::string_view lengthText, calc::LineType line,
                   bool metres) {
    return RunTyped(frequencyText, lengthText, metres,
                    [line](float frequency, float length, calc::Working& working) {
                        return calc::Compute(frequency, length, line, working);
                    });
}

Typed ComputeRead(float frequency, std::size_t frequencyUsed, float length, calc::LineType line) {
    // As RunTyped sets them for texts that the scan and the length check take whole.
    Typed typed;
    typed.scanned = true;
    typed.used = frequencyUsed;
    typed.accepted = true;
    typed.frequency = frequency;
    typed.typedLength = length;
    typed.length = length;
    typed.verdict = VerdictOf(calc::Compute(frequency, length, line, typed.working));
    return typed;
}

Typed ComputeTypedOnLine(std::string_view frequencyText, std::string_view lengthText,
                         float lineConstant) {
    return RunTyped(frequencyText, lengthText, false,
                    [lineConstant](float frequency, float length, calc::Working& working) {
                        return calc::ComputeOnLine(frequency, length, lineConstant, working);
                    });
}

std::string_view VerdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Ok:
        break;
    case Verdict::BadLength:
        return kPleaseEnterNumber;
    case Verdict::NoFrequency:
        return kPleaseEnterFrequency;
    case Verdict::OutOfRange:
        return kOutOfRange;
    }
    return "";
}

std::string DroppedNote(std::string_view frequencyText, const Typed& typed) {
    if (!typed.scanned || typed.used >= frequencyText.size()) {
        return {};
    }
    const std::string_view dropped = frequencyText.substr(typed.used);
    if (dropped.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos) {
        return {}; // blanks after the number say nothing
    }
    std::string note = calc::Quote(dropped);
    note += ' ';
    note += kIgnored;
    if (dropped.front() == ',') {
        note += "; ";
        note += kDecimalPoint;
    }
    return note;
}

} // namespace pelk::report
