// SPDX-License-Identifier: GPL-3.0-or-later
// FREQUENCY LENGTH [LINE]: one result line, exactly as the form shows it after Compute.

#include "bandmap/parse.h"
#include "cli/messages.h"
#include "cli/modes.h"
#include "cli/output.h"
#include "cli/records.h"

#include <string>

namespace pelk::cli {

int RefuseTyped(const Typed& typed, std::string_view frequency, std::string_view length) {
    switch (typed.verdict) {
    case Verdict::Ok:
        break;
    case Verdict::BadLength:
        return Refuse("length " + bandmap::Quote(length), kPleaseEnterNumber);
    case Verdict::NoFrequency:
        return Refuse("frequency " + bandmap::Quote(frequency), kPleaseEnterFrequency);
    case Verdict::OutOfRange:
        return Refuse("frequency " + bandmap::Quote(frequency) + ", length " +
                          bandmap::Quote(length),
                      kOutOfRange);
    }
    return kExitOk;
}

void NoteDropped(std::string_view what, std::string_view frequency, const Typed& typed) {
    const std::string note = DroppedNote(frequency, typed);
    if (!note.empty()) {
        Note(std::string(what) + "frequency " + bandmap::Quote(frequency), note);
    }
}

int RunSingle(const Options& options, const Chosen& chosen) {
    const std::string& frequency = options.words[0];
    const std::string& length = options.words[1];
    const Typed typed = ComputeTyped(frequency, length, chosen.line, options.metres);
    NoteDropped("", frequency, typed);
    if (chosen.format == OutputFormat::Text) {
        if (typed.verdict != Verdict::Ok) {
            return RefuseTyped(typed, frequency, length);
        }
        std::string line;
        AppendResultLine(line, typed, options.metres);
        return WriteOutAndExit(line + "\n");
    }
    // CSV and JSON carry the refusal in the record too, so that a reader of the output alone
    // sees it.
    Records records;
    records.format = chosen.format;
    records.rows.push_back({"", frequency, length, chosen.line, typed});
    records.rows.back().metres = options.metres;
    if (!WriteOut(WriteRecords(records))) {
        return kExitRefused;
    }
    return RefuseTyped(typed, frequency, length);
}

} // namespace pelk::cli
