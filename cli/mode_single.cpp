// SPDX-License-Identifier: GPL-3.0-or-later
// FREQUENCY LENGTH [LINE]: one result line, exactly as the form shows it after Compute.

#include "calc/quote.h"
#include "cli/antenna_model.h"
#include "cli/modes.h"
#include "report/messages.h"
#include "report/output.h"
#include "report/records.h"

#include <string>

namespace pelk::cli {

// Turns a verdict into an exit code, reporting the refusal on the way. Ok reports nothing and
// gives kExitOk, so callers can end with this call whatever the verdict.
int RefuseTyped(const report::Typed& typed, std::string_view frequency, std::string_view length) {
    switch (typed.verdict) {
    case report::Verdict::Ok:
        break;
    case report::Verdict::BadLength:
        return report::Refuse("length " + calc::Quote(length), report::kPleaseEnterNumber);
    case report::Verdict::NoFrequency:
        return report::Refuse("frequency " + calc::Quote(frequency), report::kPleaseEnterFrequency);
    case report::Verdict::OutOfRange:
        return report::Refuse("frequency " + calc::Quote(frequency) + ", length " +
                                  calc::Quote(length),
                              report::kOutOfRange);
    }
    return report::kExitOk;
}

// `what` goes directly before the word "frequency", so a prefix must bring its own blank at the
// end; the modes for a single calculation pass "".
void NoteDropped(std::string_view what, std::string_view frequency, const report::Typed& typed) {
    const std::string note = report::DroppedNote(frequency, typed);
    if (!note.empty()) {
        report::Note(std::string(what) + "frequency " + calc::Quote(frequency), note);
    }
}

int RunSingle(const Options& options, const Chosen& chosen) {
    const std::string& frequency = options.words[0];
    const std::string& length = options.words[1];
    report::Typed typed = report::ComputeTyped(frequency, length, chosen.line, options.metres);
    // Noted before any refusal, so a user whose frequency was cut short learns of it even when the
    // calculation then fails.
    NoteDropped("", frequency, typed);
    if (chosen.nec && typed.verdict == report::Verdict::Ok) {
        int exitCode = report::kExitOk;
        // The model is asked only about a calculation that succeeded. It gets a pointer to `typed`
        // itself, so the output below reads the same object.
        report::Typed* const rows[] = {&typed};
        if (!ModelPositions(options, chosen.line, rows, exitCode)) {
            return exitCode;
        }
    }
    if (chosen.format == report::OutputFormat::Text) {
        // In text mode a refusal leaves standard output without a result line.
        if (typed.verdict != report::Verdict::Ok) {
            return RefuseTyped(typed, frequency, length);
        }
        std::string line;
        report::AppendResultLine(line, typed, options.metres);
        return report::WriteOutAndExit(line + "\n");
    }
    // CSV and JSON carry the refusal in the record too, so that a reader of the output alone
    // sees it.
    report::Records records;
    records.format = chosen.format;
    // A single calculation is written as a table of one row, with an empty first field.
    records.rows.push_back({"", frequency, length, chosen.line, typed});
    records.rows.back().metres = options.metres;
    if (!report::WriteOut(report::WriteRecords(records))) {
        return report::kExitRefused;
    }
    // The record is already out at this point; this adds the message for a refusal and sets the
    // exit code.
    return RefuseTyped(typed, frequency, length);
}

} // namespace pelk::cli
