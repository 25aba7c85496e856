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

// Computes every row and writes the table; a refused row is shown in the table and reported
// once on standard error.
int RunRows(const Options& options, const Chosen& chosen, report::Records& records,
            std::string_view what) {
    std::string_view refusal;
    std::vector<report::Typed*> results;
    for (report::Record& row : records.rows) {
        row.result = report::ComputeTyped(row.frequencyText, row.lengthText, row.line);
        if (row.result.verdict != report::Verdict::Ok && refusal.empty()) {
            refusal = report::VerdictText(row.result.verdict);
        }
        results.push_back(&row.result);
    }
    int exitCode = report::kExitOk;
    std::string head;
    if (chosen.nec && !ModelPositions(options, chosen.line, results, exitCode, &head)) {
        return exitCode;
    }
    // The text table names the model that gave its positions.
    if (!head.empty() && records.format == report::OutputFormat::Text) {
        head += "\n";
    } else {
        head.clear();
    }
    if (!report::WriteOut(head + report::WriteRecords(records))) {
        return report::kExitRefused;
    }
    if (!refusal.empty()) {
        return report::Refuse(std::string(what) + " length " +
                                  calc::Quote(records.rows.front().lengthText) +
                                  ": some rows have no result",
                              refusal);
    }
    return report::kExitOk;
}

} // namespace

int RunBands(const Options& options, const Chosen& chosen) {
    const std::string& length = options.bands;
    float accepted = 0.0f;
    if (!calc::ParseLength(length, accepted)) {
        return report::Refuse("--bands length " + calc::Quote(length), report::kPleaseEnterNumber);
    }
    report::Records records;
    records.format = chosen.format;
    records.withBands = true;
    for (const bandmap::Band& band : bandmap::kBands) {
        records.rows.push_back({bandmap::BandLabel(band), band.mhzText, length, chosen.line, {}});
    }
    return RunRows(options, chosen, records, "--bands");
}

int RunSweep(const Options& options, const Chosen& chosen) {
    const std::string& range = options.sweep[0];
    const std::string& length = options.sweep[1];
    Sweep sweep;
    std::string reason;
    if (!ParseSweep(range, sweep, reason)) {
        return report::BadValue("--sweep", range, reason);
    }
    float accepted = 0.0f;
    if (!calc::ParseLength(length, accepted)) {
        return report::Refuse("--sweep length " + calc::Quote(length), report::kPleaseEnterNumber);
    }
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(sweep.rows));
    report::Records records;
    records.format = chosen.format;
    records.rows.reserve(static_cast<std::size_t>(sweep.rows));
    for (std::int64_t k = 0; k < sweep.rows; ++k) {
        texts.push_back(sweep.Text(k));
    }
    for (const std::string& text : texts) {
        records.rows.push_back({"", text, length, chosen.line, {}});
    }
    return RunRows(options, chosen, records, "--sweep");
}

} // namespace pelk::cli
