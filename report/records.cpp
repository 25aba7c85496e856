// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/records.h"

#include "report/words.h"

namespace pelk::report {
namespace {

constexpr std::size_t kPositions = 8;
constexpr std::string_view kHeading = "Imax points (Current Loops) at (Ft.)";

std::string Field(float position) {
    std::string text;
    calc::AppendField(text, static_cast<double>(position));
    return text;
}

std::string WriteText(const Records& in) {
    const Record& first = in.rows.front();
    std::string out(kHeading);
    out += " for a dipole of ";
    out += first.result.accepted ? calc::FormatLength(first.result.length) : "?";
    out += " ft on ";
    out += LineLabel(first.line);
    out += '\n';
    std::vector<TextColumn> columns;
    if (in.withBands) {
        columns.push_back({"Band", Align::Left});
    }
    columns.push_back({"MHz"});
    for (std::size_t i = 1; i <= kPositions; ++i) {
        columns.push_back({std::to_string(i)});
    }
    std::vector<std::vector<std::string>> rows;
    for (const Record& record : in.rows) {
        std::vector<std::string> row;
        if (in.withBands) {
            row.push_back(record.band);
        }
        row.emplace_back(record.frequencyText);
        if (record.result.verdict == Verdict::Ok) {
            for (const float position : record.result.working.imax) {
                row.push_back(Field(position));
            }
        } else {
            row.push_back("error: " + std::string(VerdictText(record.result.verdict)));
        }
        rows.push_back(std::move(row));
    }
    out += TextTable(columns, rows);
    return out;
}

void AppendImaxArray(std::string& out, const Typed& typed) {
    out += '[';
    for (std::size_t i = 0; i < kPositions; ++i) {
        if (i != 0) {
            out += ", ";
        }
        calc::AppendField(out, static_cast<double>(typed.working.imax[i]));
    }
    out += ']';
}

void NumberOrNull(JsonObject& object, std::string_view name, bool given, float value) {
    if (given) {
        object.Number(name, value);
    } else {
        object.Null(name);
    }
}

// The members a row of a table and a batch record share, last in the object, and its end.
void CloseWithResult(JsonObject& object, const Typed& typed) {
    if (typed.verdict == Verdict::Ok) {
        AppendImaxArray(object.Member("imax_ft"), typed);
    } else {
        object.String("error", VerdictText(typed.verdict));
    }
    object.Close();
}

std::string WriteJson(const Records& in) {
    const Record& first = in.rows.front();
    std::string out;
    JsonObject table(out, {"{\n  ", ",\n  ", "\n}\n"});
    table.String("length_text", first.lengthText);
    NumberOrNull(table, "length_ft", first.result.accepted, first.result.length);
    table.String("line", LineWord(first.line));
    table.Member("rows") += '[';
    for (std::size_t r = 0; r < in.rows.size(); ++r) {
        const Record& row = in.rows[r];
        out += r == 0 ? "\n    " : ",\n    ";
        JsonObject record(out);
        if (in.withBands) {
            record.String("band", row.band);
        }
        record.String("frequency_text", row.frequencyText);
        NumberOrNull(record, "frequency_mhz", row.result.scanned, row.result.frequency);
        CloseWithResult(record, row.result);
    }
    out += "\n  ]";
    table.Close();
    return out;
}

} // namespace

void AppendCsvHeader(std::string& out, bool withBands) {
    if (withBands) {
        out += "band,";
    }
    out += "frequency_text,frequency_mhz,length_text,length_ft,line";
    for (std::size_t i = 1; i <= kPositions; ++i) {
        out += ",imax_" + std::to_string(i) + "_ft";
    }
    out += ",error\n";
}

void AppendCsvRecord(std::string& out, const Record& record, bool withBands) {
    if (withBands) {
        AppendCsvCell(out, record.band);
        out += ',';
    }
    AppendCsvCell(out, record.frequencyText);
    out += ',';
    if (record.result.scanned) {
        AppendShortest(out, record.result.frequency);
    }
    out += ',';
    AppendCsvCell(out, record.lengthText);
    out += ',';
    if (record.result.accepted) {
        AppendShortest(out, record.result.length);
    }
    out += ',';
    out += LineWord(record.line);
    const bool ok = record.result.verdict == Verdict::Ok;
    for (std::size_t i = 0; i < kPositions; ++i) {
        out += ',';
        if (ok) {
            calc::AppendField(out, static_cast<double>(record.result.working.imax[i]));
        }
    }
    out += ',';
    AppendCsvCell(out, VerdictText(record.result.verdict));
    out += '\n';
}

void AppendJsonRecord(std::string& out, const Record& record) {
    JsonObject object(out);
    object.String("frequency_text", record.frequencyText);
    NumberOrNull(object, "frequency_mhz", record.result.scanned, record.result.frequency);
    object.String("length_text", record.lengthText);
    NumberOrNull(object, "length_ft", record.result.accepted, record.result.length);
    object.String("line", LineWord(record.line));
    CloseWithResult(object, record.result);
    out += '\n';
}

std::string WriteRecords(const Records& records) {
    if (records.rows.empty()) {
        return {};
    }
    switch (records.format) {
    case OutputFormat::Text:
        break;
    case OutputFormat::Csv: {
        std::string out;
        AppendCsvHeader(out, records.withBands);
        for (const Record& record : records.rows) {
            AppendCsvRecord(out, record, records.withBands);
        }
        return out;
    }
    case OutputFormat::Json:
        return WriteJson(records);
    }
    return WriteText(records);
}

} // namespace pelk::report
