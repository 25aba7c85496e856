// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Results as records: one record a calculation, the same names in every mode and format.
//
//   band            the band, "40 m" (--bands only)
//   frequency_text  the frequency as typed or generated
//   frequency_mhz   the number the calculation used (empty, or null, when there was none)
//   length_text     the length as typed
//   length_ft       the length the calculation used
//   line            "ladder" or "twinlead"
//   imax_ft         the eight positions (CSV: imax_1_ft to imax_8_ft)
//   error           the program's message when there is no result
//
// A table (one FREQUENCY LENGTH, --bands, --sweep) is written whole; --batch writes one
// record at a time (CSV after its header, JSON as one object a line).

#include "report/typed.h"
#include "report/writers.h"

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
};

struct Records {
    OutputFormat format = OutputFormat::Text;
    bool withBands = false;
    std::vector<Record> rows; // all of one length and line
};

// The whole table in the chosen format, ending with a line feed.
std::string WriteRecords(const Records& records);

// For --batch: the CSV header, and one record in CSV or as a JSON line.
void AppendCsvHeader(std::string& out, bool withBands);
void AppendCsvRecord(std::string& out, const Record& record, bool withBands);
void AppendJsonRecord(std::string& out, const Record& record);

} // namespace pelk::report
