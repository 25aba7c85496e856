#pragma once
// The batch engine of pelk-cli: rows of "frequency<TAB>length[<TAB>line]" in, one line per
// row out, the result line or "error: " and the program's message. Made for large inputs:
// read and written in big blocks, nothing allocated per row.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace pelk::cli::core {

inline constexpr std::string_view kBadRow =
    "A row is a frequency, a length and a line, separated by tabs.";

struct BatchCounts {
    std::uint64_t rows = 0;
    std::uint64_t refused = 0;
    std::uint64_t firstRefused = 0; // 1-based row number; 0 when none was refused
};

// Appends the output line of one row (given without its line end) and a line feed.
void AppendBatchRow(std::string_view row, std::string& out, BatchCounts& counts);

// Runs every row of `in` to its end. Returns false with `error` set when reading or writing
// fails; the rows before that have been written.
bool RunBatchStream(std::FILE* in, std::FILE* out, BatchCounts& counts, std::string& error);

} // namespace pelk::cli::core
