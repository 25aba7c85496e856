// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch engine of pelk-cli: rows of "frequency<TAB>length[<TAB>line]" in, one record per
// row out (the result line or "error: " and the program's message as text; a CSV record; a
// JSON object on a line, each with its row's line number). Blank rows and rows starting with '#'
// are skipped; a line end may be CR LF, a row may end with one tab, the input may start with a
// UTF-8 byte order mark. A row longer than kMaxRow bytes is one error row, whatever follows it on
// its line unread.
//
// Made for large inputs: read and written in big blocks, nothing allocated per row. From a
// pipe or a terminal every row is answered before the next read that could wait, so a
// program that writes one row and waits for its answer gets it.

#include "calc/calc.h"
#include "report/records.h"
#include "report/writers.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace pelk::report {

inline constexpr std::size_t kMaxRow = 65536;

struct BatchOptions {
    OutputFormat format = OutputFormat::Text;
    calc::LineType line = calc::kLadderLine; // for rows that give none
    bool metres = false;                     // lengths typed and shown in metres
};

struct BatchCounts {
    std::uint64_t lines = 0; // every line read, skipped ones included
    std::uint64_t rows = 0;  // rows answered
    std::uint64_t refused = 0;
    std::uint64_t firstRefusedLine = 0; // 1-based; 0 when none was refused
    std::uint64_t firstDroppedLine = 0; // the first row whose frequency text was cut short
    std::string firstDropped;           // its note
    RowDigits lineDigits;               // the digits of the lines, as records give them
};

// The output for the start of the rows: the CSV header, or nothing.
void AppendBatchStart(std::string& out, const BatchOptions& options);
// Appends the output of one line (given without its line feed): nothing for a skipped line.
void AppendBatchRow(std::string_view row, const BatchOptions& options, std::string& out,
                    BatchCounts& counts);

// Runs every row of the file descriptor `in` to its end. Returns false with `error` set
// when reading or writing fails; the rows before that have been written.
bool RunBatchStream(int in, std::FILE* out, const BatchOptions& options, BatchCounts& counts,
                    std::string& error);

// pelk-cli --batch FILE ("-" or empty: standard input): every row answered on standard
// output, the note of a shortened frequency and the refusal on standard error. Gives the
// exit code.
int RunBatchFile(const std::string& file, const BatchOptions& options);

} // namespace pelk::report
