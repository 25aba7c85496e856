// FREQUENCY LENGTH [LINE]: one result line, exactly as the form shows it after Compute.

#include "cli/inputs.h"
#include "cli/modes.h"
#include "cli/table.h"

#include <string>

namespace pelk::cli::core {

int RefuseTyped(const Typed& typed, std::string_view frequency, std::string_view length) {
    switch (typed.verdict) {
    case Verdict::Ok:
        break;
    case Verdict::BadLength:
        return Refuse("length " + QuoteInput(length), kPleaseEnterNumber);
    case Verdict::NoFrequency:
        return Refuse("frequency " + QuoteInput(frequency), kPleaseEnterFrequency);
    case Verdict::OutOfRange:
        return Refuse("frequency " + QuoteInput(frequency) + ", length " + QuoteInput(length),
                      kOutOfRange);
    }
    return kExitOk;
}

int RunSingle(std::string_view frequency, std::string_view length, const Table& table) {
    const Typed typed = ComputeTyped(frequency, length, table.line);
    if (typed.verdict != Verdict::Ok) {
        return RefuseTyped(typed, frequency, length);
    }
    std::string out;
    if (table.format == OutputFormat::Text) {
        out = calc::FormatImaxLine(typed.working.imax);
        out += '\n';
    } else {
        TableInput input;
        input.table = table;
        input.lengthText = std::string(length);
        input.length = typed.length;
        input.rows.push_back({"", std::string(frequency), typed});
        out = WriteTable(input);
    }
    return WriteOut(out) ? kExitOk : kExitRefused;
}

} // namespace pelk::cli::core
