// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Results as records: one record a calculation, the same names in every mode and format.
//
//   row             the line of the batch input, counting from 1, skipped lines counted
//                   (--batch only; CSV: the last column)
//   band            the band, "40 m" (--bands only)
//   frequency_text  the frequency as typed or generated
//   frequency_mhz   the number the calculation used (empty, or null, when there was none)
//   length_text     the length as typed
//   length_ft       the length the calculation used (length_m with --metres)
//   line            "ladder" or "twinlead" (a batch row's own text when it is neither)
//   imax_ft         the eight positions (CSV: imax_1_ft to imax_8_ft; _m with --metres, to
//                   two decimals)
//   error           the program's message when there is no result
//
// A batch row that cannot be read as a row (no tab, a line word the program does not know,
// too many fields, too long) keeps the texts that could be read and no numbers.
//
// A table (one FREQUENCY LENGTH, --bands, --sweep) is written whole; --batch writes one
// record at a time (CSV after its header, JSON as one object a line).

#include "report/typed.h"
#include "report/writers.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelk::report {

struct Record {
    std::string band;               // empty outside --bands
    std::string_view frequencyText; // as typed or generated
    std::string_view lengthText;
    calc::LineType line = calc::kLadderLine;
    Typed result;
    bool metres = false;        // lengths typed and shown in metres
    std::uint64_t row = 0;      // --batch: the row's line, from 1; 0 elsewhere
    std::string_view rowText{}; // its digits when the caller keeps them (RowDigits); else made
    // A batch row that is not a row: its message, the texts read (a text not read is absent)
    // and the line as typed when it is not one the program knows.
    std::string_view rowError{};
    bool lengthRead = true;
    std::string_view lineText{};
    // A batch row in feet, read as a row, whose two numbers were read with their shortest
    // forms (ReadTypedNumber, texts of at most 15 characters): how many characters of each
    // typed text are that form, 0 where none is.
    bool shortestKnown = false;
    std::size_t frequencyShortest = 0;
    std::size_t lengthShortest = 0;
};

// A batch's row number in decimal, kept from one row to the next: counting up by one
// changes the last digit or a few, where writing every digit again costs a division a pair.
class RowDigits {
public:
    // The digits of `row`: counted on from the last row asked for when it is the next one.
    std::string_view Of(std::uint64_t row) {
        if (row == row_ + 1 && size_ != 0 && digits_[size_ - 1] != '9') {
            ++digits_[size_ - 1]; // nine rows in ten
            row_ = row;
        } else {
            Remake(row);
        }
        return {digits_, size_};
    }

private:
    void Remake(std::uint64_t row);

    static constexpr std::size_t kRoom = 24; // 20 digits at most
    std::uint64_t row_ = 0;
    std::size_t size_ = 0;    // none yet
    char digits_[kRoom] = {}; // the first size_ of them
};

// Whether a table has a band column first.
enum class BandColumn : std::uint8_t { Without, With };

struct Records {
    OutputFormat format = OutputFormat::Text;
    BandColumn bands = BandColumn::Without;
    std::vector<Record> rows; // all of one length and line
};

// The whole table in the chosen format, ending with a line feed.
std::string WriteRecords(const Records& records);

// A CSV table's columns: the band column, the unit of the lengths, a row number at the end
// (--batch).
struct CsvColumns {
    BandColumn bands = BandColumn::Without;
    bool metres = false;
    bool row = false;
};

// For --batch: the CSV header, and one record in CSV or as a JSON line.
void AppendCsvHeader(std::string& out, const CsvColumns& columns);
void AppendCsvRecord(std::string& out, const Record& record, BandColumn bands);
void AppendJsonRecord(std::string& out, const Record& record);
// A usual batch record: a row with a result in feet whose typed texts are digits and a point
// (nothing to quote or escape, at most 40 characters each), the line one of the program's
// words, with how many characters of each typed text are its number's shortest form (0: that
// form is written anew).
struct UsualRecord {
    std::string_view frequencyText;
    std::size_t frequencyShortest = 0;
    float frequency = 0.0f;
    std::string_view lengthText;
    std::size_t lengthShortest = 0;
    float length = 0.0f;
    std::string_view line; // LineWord of the line
    const std::array<float, 8>* imax = nullptr;
    std::string_view rowText; // the row's number; none when empty
};
// Such a record in CSV or as a JSON line, as AppendCsvRecord and AppendJsonRecord write it;
// false, with nothing written, when a position is not an ordinary one.
bool AppendUsualRecord(std::string& out, OutputFormat format, const UsualRecord& record);
// The result line of a calculation with a result: in feet as the window shows it, or in
// metres to two decimals.
void AppendResultLine(std::string& out, const Typed& typed, bool metres);

} // namespace pelk::report
