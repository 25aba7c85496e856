// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/inputs.h"

#include "bandmap/bandmap.h"
#include "bandmap/parse.h"
#include "cli/messages.h"

#include <cmath>

namespace pelk::cli {

// The match is exact, with no trimming and no case folding, so "Ladder" or "1 " is refused. On
// false `line` keeps the value it had.
bool ParseLineWord(std::string_view text, calc::LineType& line) {
    if (text == "ladder" || text == "0") {
        line = calc::kLadderLine;
    } else if (text == "twinlead" || text == "1") {
        line = calc::kTwinlead;
    } else if (text == "-1") {
        line = -1;
    } else {
        return false;
    }
    return true;
}

bool ParseFormat(std::string_view text, OutputFormat& format) {
    if (text == "text") {
        format = OutputFormat::Text;
    } else if (text == "csv") {
        format = OutputFormat::Csv;
    } else if (text == "json") {
        format = OutputFormat::Json;
    } else {
        return false;
    }
    return true;
}

// The frequency is scanned leniently and the length checked strictly, and the first thing wrong,
// length before frequency, decides the verdict.
Typed ComputeTyped(std::string_view frequencyText, std::string_view lengthText, calc::LineType line,
                   bool metres) {
    Typed typed;
    // A text without a number leaves the frequency as it was, which here is 0: no frequency.
    typed.scanned = calc::ScanFrequency(frequencyText, typed.frequency, typed.used);
    typed.accepted = calc::ParseLength(lengthText, typed.typedLength);
    // `typedLength` keeps the number as typed, while `length` is what the calculation takes and is
    // overwritten below for metres.
    typed.length = typed.typedLength;
    if (typed.accepted && metres) {
        // Metres near the 32-bit limit are beyond it in feet: not a number the window takes.
        typed.length = bandmap::FeetFromMetres(typed.typedLength);
        typed.accepted = std::isfinite(typed.length);
    }
    // Returning here keeps a refused length out of the calculation, so with both texts bad the
    // verdict is BadLength and `working` stays as it was initialised.
    if (!typed.accepted) {
        typed.verdict = Verdict::BadLength;
        return typed;
    }
    switch (calc::Compute(typed.frequency, typed.length, line, typed.working)) {
    // Ok assigns nothing, so the verdict keeps its initial value.
    case calc::Outcome::Ok:
        break;
    case calc::Outcome::NoFrequency:
        typed.verdict = Verdict::NoFrequency;
        break;
    case calc::Outcome::OutOfRange:
        typed.verdict = Verdict::OutOfRange;
        break;
    }
    return typed;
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
    // Also keeps `used` within the text, as substr throws for a start beyond the end.
    if (!typed.scanned || typed.used >= frequencyText.size()) {
        return {};
    }
    const std::string_view dropped = frequencyText.substr(typed.used);
    if (dropped.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos) {
        return {}; // blanks after the number say nothing
    }
    std::string note = bandmap::Quote(dropped);
    note += ' ';
    note += kIgnored;
    // When the scan stops after one character of "7,1", the dropped text is ",1" and starts with a
    // comma, so the decimal point hint is added to the note.
    if (dropped.front() == ',') {
        note += "; ";
        note += kDecimalPoint;
    }
    return note;
}

} // namespace pelk::cli
