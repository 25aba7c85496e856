#pragma once
// Tables of results (one row per band or per frequency) as text, CSV or JSON.

#include "cli/inputs.h"
#include "cli/output.h"

#include <string>
#include <vector>

namespace pelk::cli::core {

struct TableRow {
    std::string band;          // "160 m"; empty in a table without bands
    std::string frequencyText; // as typed or generated
    Typed result;
};

struct TableInput {
    Table table;
    bool withBands = false;
    std::string lengthText; // as typed
    float length = 0.0f;    // as accepted
    std::vector<TableRow> rows;
};

// The whole table in the chosen format, ending with a line feed.
std::string WriteTable(const TableInput& input);

// A 32-bit value as the shortest text that reads back to it: "7.15", "135", "1e-45".
std::string ShortestText(float value);

} // namespace pelk::cli::core
