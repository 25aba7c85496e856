// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/records.h"

#include "bandmap/bandmap.h"
#include "report/short_roads.h"
#include "report/words.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace pelk::report {
namespace {

constexpr std::size_t kPositions = 8;
constexpr std::string_view kHeading = "Imax points (Current Loops) at (Ft.)";
constexpr std::string_view kHeadingMetres = "Imax points (Current Loops) at (m)";

// A position in metres as the result line shows it: to two decimals.
void AppendMetres(std::string& out, float feet) {
    out += bandmap::Fixed(static_cast<double>(feet) * bandmap::kMetresPerFoot, 2);
}

// A position as the result line shows it: feet to one decimal, metres to two.
void AppendPosition(std::string& out, float feet, bool metres) {
    if (metres) {
        AppendMetres(out, feet);
    } else {
        calc::AppendField(out, static_cast<double>(feet));
    }
}

std::string Field(float position, bool metres) {
    std::string text;
    AppendPosition(text, position, metres);
    return text;
}

// The row number: a batch writes millions of them.
std::string_view RowNumber(char (&digits)[24], std::uint64_t row) {
    const auto end = std::to_chars(digits, digits + sizeof digits, row).ptr;
    return {digits, static_cast<std::size_t>(end - digits)};
}

// The record's row number, kept by the caller or made here.
std::string_view RowText(char (&digits)[24], const Record& record) {
    return record.rowText.empty() ? RowNumber(digits, record.row) : record.rowText;
}

std::string_view Unit(bool metres) {
    return metres ? "_m" : "_ft";
}

std::string WriteText(const Records& in) {
    const Record& first = in.rows.front();
    std::string out(first.metres ? kHeadingMetres : kHeading);
    out += " for a dipole of ";
    out += first.result.accepted ? calc::FormatLength(first.result.typedLength) : "?";
    out += first.metres ? " m on " : " ft on ";
    out += LineLabel(first.line);
    out += '\n';
    std::vector<TextColumn> columns;
    if (in.bands == BandColumn::With) {
        columns.push_back({"Band", Align::Left});
    }
    columns.push_back({"MHz"});
    for (std::size_t i = 1; i <= kPositions; ++i) {
        columns.push_back({std::to_string(i)});
    }
    std::vector<std::vector<std::string>> rows;
    for (const Record& record : in.rows) {
        std::vector<std::string> row;
        if (in.bands == BandColumn::With) {
            row.push_back(record.band);
        }
        row.emplace_back(record.frequencyText);
        if (record.result.verdict == Verdict::Ok) {
            for (const float position : record.result.working.imax) {
                row.push_back(Field(position, record.metres));
            }
        } else {
            row.push_back("error: " + std::string(VerdictText(record.result.verdict)));
        }
        rows.push_back(std::move(row));
    }
    out += TextTable(columns, rows);
    return out;
}

// The unit is chosen once, outside the loops over the eight positions.
void AppendImaxArray(std::string& out, const Typed& typed, bool metres) {
    out += '[';
    if (metres) {
        for (std::size_t i = 0; i < kPositions; ++i) {
            if (i != 0) {
                out += ", ";
            }
            AppendMetres(out, typed.working.imax[i]);
        }
    } else {
        calc::AppendImaxFields(out, typed.working.imax, ", ");
    }
    out += ']';
}

// The number the calculation used, written as it was typed when that is its shortest form.
void NumberOrNull(JsonObject& object, std::string_view name, bool given, float value,
                  std::string_view typed) {
    if (given && std::isfinite(value)) {
        AppendShortest(object.Member(name), value, typed);
    } else {
        object.Null(name);
    }
}

// The members a row of a table and a batch record share, last in the object, and its end.
void CloseWithResult(JsonObject& object, const Typed& typed, bool metres) {
    if (typed.verdict == Verdict::Ok) {
        AppendImaxArray(object.Member(metres ? "imax_m" : "imax_ft"), typed, metres);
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
    NumberOrNull(table, first.metres ? "length_m" : "length_ft", first.result.accepted,
                 first.result.typedLength, first.lengthText);
    table.String("line", LineWord(first.line));
    table.Member("rows") += '[';
    for (std::size_t r = 0; r < in.rows.size(); ++r) {
        const Record& row = in.rows[r];
        out += r == 0 ? "\n    " : ",\n    ";
        JsonObject record(out);
        if (in.bands == BandColumn::With) {
            record.String("band", row.band);
        }
        record.String("frequency_text", row.frequencyText);
        NumberOrNull(record, "frequency_mhz", row.result.scanned, row.result.frequency,
                     row.frequencyText);
        CloseWithResult(record, row.result, row.metres);
    }
    out += "\n  ]";
    table.Close();
    return out;
}

} // namespace

void RowDigits::Remake(std::uint64_t row) {
    if (row == row_ + 1 && size_ != 0) { // a carry
        std::size_t i = size_;
        while (i > 0 && digits_[i - 1] == '9') {
            digits_[--i] = '0';
        }
        if (i > 0) {
            ++digits_[i - 1];
        } else { // every digit was a 9: a 1 before zeros, one digit more
            digits_[0] = '1';
            digits_[size_++] = '0';
        }
    } else {
        size_ =
            static_cast<std::size_t>(std::to_chars(digits_, digits_ + kRoom, row).ptr - digits_);
    }
    row_ = row;
}

void AppendCsvHeader(std::string& out, const CsvColumns& columns) {
    if (columns.bands == BandColumn::With) {
        out += "band,";
    }
    out += "frequency_text,frequency_mhz,length_text,length";
    out += Unit(columns.metres);
    out += ",line";
    for (std::size_t i = 1; i <= kPositions; ++i) {
        out += ",imax_" + std::to_string(i);
        out += Unit(columns.metres);
    }
    out += columns.row ? ",error,row\n" : ",error\n";
}

namespace {

#if defined(__GNUC__) || defined(__clang__)
#define PELK_RECORD_INLINE [[gnu::always_inline]] inline
#else
#define PELK_RECORD_INLINE inline
#endif

// A text at p, returning its end: a short one copied in place, two overlapping copies of a
// fixed size covering every size from 2 to 16, a longer one copied whole. Inlined: a record
// puts six of them.
PELK_RECORD_INLINE char* Put(char* p, std::string_view text) {
    const char* from = text.data();
    const std::size_t n = text.size();
    if (n >= 8 && n <= 16) {
        std::memcpy(p, from, 8);
        std::memcpy(p + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(p, from, 4);
        std::memcpy(p + n - 4, from + n - 4, 4);
    } else if (n >= 2 && n < 4) {
        std::memcpy(p, from, 2);
        std::memcpy(p + n - 2, from + n - 2, 2);
    } else if (n == 1) {
        *p = *from;
    } else if (n > 16) {
        std::memcpy(p, from, n);
    }
    return p + n;
}

// The shortest text of a scanned number: the first `size` characters of its typed text, or,
// when that is 0, its own shortest form (room for kShortestRoom characters).
char* PutShortest(char* p, float value, std::string_view typed, std::size_t size) {
    if (size != 0) {
        return Put(p, {typed.data(), size});
    }
    return std::to_chars(p, p + kShortestRoom, value).ptr;
}

// Whether both words of the program's line types are written in JSON as they are: the
// program's own words, checked once.
bool LineWordsPlain() {
    static const bool plain = Plain(LineWord(calc::kLadderLine), '"', '\\') &&
                              Plain(LineWord(calc::kTwinlead), '"', '\\');
    return plain;
}

// The texts of a usual record are at most this long.
constexpr std::size_t kLongestUsualText = 40;

// A usual batch record: a row read as a row, with a result in feet, its texts short. A row
// whose numbers the batch read in one pass is all of that but for the result.
bool Usual(const Record& record) {
    if (record.shortestKnown) {
        return record.result.verdict == Verdict::Ok;
    }
    return record.rowError.empty() && !record.metres && record.lengthRead &&
           record.result.scanned && record.result.accepted &&
           record.result.verdict == Verdict::Ok &&
           record.frequencyText.size() <= kLongestUsualText &&
           record.lengthText.size() <= kLongestUsualText &&
           LineWord(record.line).size() <= kLongestUsualText;
}

// How many characters of each typed number are its shortest form, as known or found now.
std::pair<std::size_t, std::size_t> ShortestSizes(const Record& record) {
    if (record.shortestKnown) {
        return {record.frequencyShortest, record.lengthShortest};
    }
    return {ScannedShortestSize(record.result.frequency, record.frequencyText),
            ScannedShortestSize(record.result.typedLength, record.lengthText)};
}

// The usual CSV record in one block.
bool WriteUsualCsv(std::string& out, const UsualRecord& record) {
    // Two texts with their numbers, the line, the fields, the row number and the commas.
    char block[4 * kLongestUsualText + 2 * kShortestRoom + calc::kImaxFieldsRoom + 48];
    char* p = Put(block, record.frequencyText);
    *p++ = ',';
    p = PutShortest(p, record.frequency, record.frequencyText, record.frequencyShortest);
    *p++ = ',';
    p = Put(p, record.lengthText);
    *p++ = ',';
    p = PutShortest(p, record.length, record.lengthText, record.lengthShortest);
    *p++ = ',';
    p = Put(p, record.line);
    *p++ = ',';
    p = WriteRecordFields(p, *record.imax, ",");
    if (p == nullptr) {
        return false;
    }
    *p++ = ','; // an empty error
    if (!record.rowText.empty()) {
        *p++ = ',';
        p = Put(p, record.rowText);
    }
    *p++ = '\n';
    out.append(block, static_cast<std::size_t>(p - block));
    return true;
}

// The same for a JSON line.
bool WriteUsualJson(std::string& out, const UsualRecord& record) {
    if (!LineWordsPlain()) {
        return false;
    }
    const auto put = [](char* p, std::string_view text) { return p + text.copy(p, text.size()); };
    char block[4 * kLongestUsualText + 2 * kShortestRoom + calc::kImaxFieldsRoom + 160];
    char* p = block;
    if (!record.rowText.empty()) {
        p = put(p, "{\"row\": ");
        p = Put(p, record.rowText);
        p = put(p, ", \"frequency_text\": \"");
    } else {
        p = put(p, "{\"frequency_text\": \"");
    }
    p = Put(p, record.frequencyText);
    p = put(p, "\", \"frequency_mhz\": ");
    p = PutShortest(p, record.frequency, record.frequencyText, record.frequencyShortest);
    p = put(p, ", \"length_text\": \"");
    p = Put(p, record.lengthText);
    p = put(p, "\", \"length_ft\": ");
    p = PutShortest(p, record.length, record.lengthText, record.lengthShortest);
    p = put(p, ", \"line\": \"");
    p = Put(p, record.line);
    p = put(p, "\", \"imax_ft\": [");
    p = WriteRecordFields(p, *record.imax, ", ");
    if (p == nullptr) {
        return false;
    }
    p = put(p, "]}\n");
    out.append(block, static_cast<std::size_t>(p - block));
    return true;
}

// The parts of a usual record, its row number in `digits` when the record does not keep it.
UsualRecord UsualParts(const Record& record, char (&digits)[24]) {
    const auto [frequencyShortest, lengthShortest] = ShortestSizes(record);
    return {record.frequencyText,
            frequencyShortest,
            record.result.frequency,
            record.lengthText,
            lengthShortest,
            record.result.typedLength,
            LineWord(record.line),
            &record.result.working.imax,
            record.row != 0 ? RowText(digits, record) : std::string_view{}};
}

// The usual batch record (a row read as a row, with a result in feet, texts with nothing to
// quote) in one block; false, with nothing written, for any other.
bool AppendUsualCsvRecord(std::string& out, const Record& record) {
    if (!Usual(record)) {
        return false;
    }
    char digits[24];
    const UsualRecord parts = UsualParts(record, digits);
    // A typed number that begins with its shortest form is digits and a point, nothing to
    // quote: the one pass over it answers both.
    if ((parts.frequencyShortest == 0 && !Plain(parts.frequencyText, ',', '"')) ||
        (parts.lengthShortest == 0 && !Plain(parts.lengthText, ',', '"'))) {
        return false;
    }
    return WriteUsualCsv(out, parts);
}

// The same for a JSON line: a row with a result in feet whose texts need no escaping.
bool AppendUsualJsonRecord(std::string& out, const Record& record) {
    if (!Usual(record) || !std::isfinite(record.result.frequency) ||
        !std::isfinite(record.result.typedLength)) {
        return false;
    }
    char digits[24];
    const UsualRecord parts = UsualParts(record, digits);
    if ((parts.frequencyShortest == 0 && !Plain(parts.frequencyText, '"', '\\')) ||
        (parts.lengthShortest == 0 && !Plain(parts.lengthText, '"', '\\'))) {
        return false;
    }
    return WriteUsualJson(out, parts);
}

} // namespace

bool AppendUsualRecord(std::string& out, OutputFormat format, const UsualRecord& record) {
    return format == OutputFormat::Csv ? WriteUsualCsv(out, record) : WriteUsualJson(out, record);
}

void AppendCsvRecord(std::string& out, const Record& record, BandColumn bands) {
    if (bands == BandColumn::Without && AppendUsualCsvRecord(out, record)) {
        return;
    }
    if (bands == BandColumn::With) {
        AppendCsvCell(out, record.band);
        out += ',';
    }
    const bool read = record.rowError.empty(); // a row read as a row: its numbers too
    AppendCsvCell(out, record.frequencyText);
    out += ',';
    if (read && record.result.scanned) {
        AppendShortest(out, record.result.frequency, record.frequencyText);
    }
    out += ',';
    if (record.lengthRead) {
        AppendCsvCell(out, record.lengthText);
    }
    out += ',';
    if (read && record.result.accepted) {
        AppendShortest(out, record.result.typedLength, record.lengthText);
    }
    out += ',';
    if (!read) {
        AppendCsvCell(out, record.lineText);
    } else {
        out += LineWord(record.line);
    }
    const auto& imax = record.result.working.imax;
    if (!read || record.result.verdict != Verdict::Ok) {
        out.append(kPositions, ',');
    } else if (record.metres) {
        for (const float position : imax) {
            out += ',';
            AppendMetres(out, position);
        }
    } else {
        out += ',';
        calc::AppendImaxFields(out, imax, ",");
    }
    out += ',';
    AppendCsvCell(out, read ? VerdictText(record.result.verdict) : record.rowError);
    if (record.row != 0) {
        char digits[24];
        out += ',';
        out += RowText(digits, record);
    }
    out += '\n';
}

void AppendJsonRecord(std::string& out, const Record& record) {
    if (AppendUsualJsonRecord(out, record)) {
        return;
    }
    // The row number opens the object as plain text: a batch writes millions of them.
    constexpr std::string_view kRow = "{\"row\": ";
    char opening[48];
    std::string_view open = "{";
    if (record.row != 0) {
        char digits[24];
        const std::string_view number = RowText(digits, record);
        std::size_t used = kRow.copy(opening, kRow.size());
        used += number.copy(opening + used, number.size());
        opening[used++] = ',';
        opening[used++] = ' ';
        open = {opening, used};
    }
    JsonObject object(out, {open, ", ", "}"});
    if (!record.rowError.empty()) { // the texts that were read, and the message
        if (!record.frequencyText.empty() || record.lengthRead) {
            object.String("frequency_text", record.frequencyText);
        }
        if (record.lengthRead) {
            object.String("length_text", record.lengthText);
        }
        if (!record.lineText.empty()) {
            object.String("line", record.lineText);
        }
        object.String("error", record.rowError);
        object.Close();
        out += '\n';
        return;
    }
    object.String("frequency_text", record.frequencyText);
    NumberOrNull(object, "frequency_mhz", record.result.scanned, record.result.frequency,
                 record.frequencyText);
    object.String("length_text", record.lengthText);
    NumberOrNull(object, record.metres ? "length_m" : "length_ft", record.result.accepted,
                 record.result.typedLength, record.lengthText);
    object.String("line", LineWord(record.line));
    CloseWithResult(object, record.result, record.metres);
    out += '\n';
}

void AppendResultLine(std::string& out, const Typed& typed, bool metres) {
    if (!metres) {
        calc::AppendImaxLine(out, typed.working.imax);
        return;
    }
    for (std::size_t i = 0; i < kPositions; ++i) {
        if (i != 0) {
            out += "  ";
        }
        AppendMetres(out, typed.working.imax[i]);
    }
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
        AppendCsvHeader(out, {records.bands, records.rows.front().metres});
        for (const Record& record : records.rows) {
            AppendCsvRecord(out, record, records.bands);
        }
        return out;
    }
    case OutputFormat::Json:
        return WriteJson(records);
    }
    return WriteText(records);
}

} // namespace pelk::report
