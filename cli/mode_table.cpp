// SPDX-License-Identifier: GPL-3.0-or-later
// --bands LENGTH and --sweep FROM:TO:STEP LENGTH: one row per frequency.

#include "bandmap/bandmap.h"
#include "calc/quote.h"
#include "cli/antenna_model.h"
#include "cli/modes.h"
#include "cli/sweep.h"
#include "report/messages.h"
#include "report/output.h"
#include "report/records.h"

#include <string>
#include <vector>

namespace pelk::cli {
namespace {

// Computes every row and writes the table; refused rows are shown in the table and reported
// once on standard error, naming the first of them by its frequency, as --batch names its
// line.
int RunRows(const Options& options, const Chosen& chosen, report::Records& records,
            std::string_view what) {
    // `first` and `results` point into records.rows, so no row may be added or moved until this
    // function is done with them.
    const report::Record* first = nullptr;
    std::size_t refused = 0;
    std::vector<report::Typed*> results;
    for (report::Record& row : records.rows) {
        row.result = report::ComputeTyped(row.frequencyText, row.lengthText, row.line, row.metres);
        if (row.result.verdict != report::Verdict::Ok) {
            ++refused;
            if (first == nullptr) {
                first = &row;
            }
        }
        results.push_back(&row.result);
    }
    // Filled in by ModelPositions when it gives up; in that case nothing has been written here and
    // its code is passed straight on.
    int exitCode = report::kExitOk;
    std::string head;
    if (chosen.nec && !ModelPositions(options, chosen.line, results, exitCode, &head)) {
        return exitCode;
    }
    // The text table names the model that gave its positions.
    if (!head.empty() && records.format == report::OutputFormat::Text) {
        head += "\n";
    } else {
        // CSV and JSON get the records alone; a line of prose ahead of them would break a program
        // reading the output.
        head.clear();
    }
    // Heading and table go out in one call, ahead of the refusal below, so the good rows are
    // delivered even when others failed.
    if (!report::WriteOut(head + report::WriteRecords(records))) {
        return report::kExitRefused;
    }
    if (first == nullptr) {
        return report::kExitOk;
    }
    // With 7 rows of which 3 were refused this begins "3 of 7 rows have no result, the first at ";
    // the band, frequency and verdict follow.
    std::string reason = std::to_string(refused) + " of " + std::to_string(records.rows.size()) +
                         " rows have no result, the first at ";
    // Rows of a sweep carry no band label, so their reason goes straight to the frequency.
    if (!first->band.empty()) {
        reason += first->band + ", ";
    }
    reason += "frequency " + calc::Quote(first->frequencyText);
    if (first->result.verdict == report::Verdict::OutOfRange) {
        reason += ", length " + calc::Quote(first->lengthText);
    }
    reason += ": ";
    reason += report::VerdictText(first->result.verdict);
    return report::Refuse(what, reason);
}

// A length that is not a number: said once; in CSV and JSON every row's record carries the
// refusal too.
int RefuseLength(report::Records& records, std::string_view what) {
    // In text format nothing goes to standard output: the refusal is the whole answer.
    if (records.format != report::OutputFormat::Text) {
        for (report::Record& row : records.rows) {
            row.result =
                report::ComputeTyped(row.frequencyText, row.lengthText, row.line, row.metres);
        }
        if (!report::WriteOut(report::WriteRecords(records))) {
            return report::kExitRefused;
        }
    }
    return report::Refuse(what, report::kPleaseEnterNumber);
}

} // namespace

int RunBands(const Options& options, const Chosen& chosen) {
    const std::string& length = options.bands;
    report::Records records;
    records.format = chosen.format;
    records.bands = report::BandColumn::With;
    for (const bandmap::Band& band : bandmap::kBands) {
        records.rows.push_back({bandmap::BandLabel(band), band.mhzText, length, chosen.line, {}});
    }
    // The metres flag is not among the values listed when a row is built, so it is set here,
    // before a row is computed.
    for (report::Record& row : records.rows) {
        row.metres = options.metres;
    }
    // A trial calculation with an empty frequency: only `accepted` is looked at, to settle the
    // length once instead of per row.
    if (!report::ComputeTyped("", length, chosen.line, options.metres).accepted) {
        return RefuseLength(records, "--bands length " + calc::Quote(length));
    }
    return RunRows(options, chosen, records, "--bands " + calc::Quote(length));
}

int RunSweep(const Options& options, const Chosen& chosen) {
    const std::string& range = options.sweep[0];
    const std::string& length = options.sweep[1];
    Sweep sweep;
    std::string reason;
    if (!ParseSweep(range, sweep, reason)) {
        return report::BadValue("--sweep", range, reason);
    }
    const bool lengthOk = report::ComputeTyped("", length, chosen.line, options.metres).accepted;
    // The texts are complete before the first row is built from them, and the vector is declared
    // ahead of `records`, so the strings neither move nor go away while rows exist.
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(sweep.rows));
    report::Records records;
    records.format = chosen.format;
    records.rows.reserve(static_cast<std::size_t>(sweep.rows));
    // Each text is made from its index, not from the row before: 7.0:7.3:0.05 is 6 steps, so k
    // runs from 0 to 6 and gives 7 rows.
    for (std::int64_t k = 0; k < sweep.rows; ++k) {
        texts.push_back(sweep.Text(k));
    }
    for (const std::string& text : texts) {
        records.rows.push_back({"", text, length, chosen.line, {}});
        records.rows.back().metres = options.metres;
    }
    // Tested only once the rows exist, because RefuseLength writes them out in CSV and JSON.
    if (!lengthOk) {
        return RefuseLength(records, "--sweep length " + calc::Quote(length));
    }
    return RunRows(options, chosen, records, "--sweep " + calc::Quote(range));
}

} // namespace pelk::cli
