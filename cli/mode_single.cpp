// SPDX-License-Identifier: GPL-3.0-or-later
// FREQUENCY LENGTH [LINE]: one result line, exactly as the form shows it after Compute.

#include "bandmap/parse.h"
#include "cli/antenna_model.h"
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
    Typed typed = ComputeTyped(frequency, length, chosen.line);
    NoteDropped("", frequency, typed);
    if (typed.verdict != Verdict::Ok) {
        return RefuseTyped(typed, frequency, length);
    }
    if (chosen.nec) {
        int exitCode = kExitOk;
        Typed* const rows[] = {&typed};
        if (!ModelPositions(options, chosen.line, rows, exitCode)) {
            return exitCode;
        }
    }
    if (chosen.format == OutputFormat::Text) {
        return WriteOutAndExit(calc::FormatImaxLine(typed.working.imax) + "\n");
    }
    Records records;
    records.format = chosen.format;
    records.rows.push_back({"", frequency, length, chosen.line, typed});
    return WriteOutAndExit(WriteRecords(records));
}

} // namespace pelk::cli
