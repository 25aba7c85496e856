// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words pelk-cli and the page read and write for a line and an output form.

#include "calc/calc.h"
#include "report/writers.h"

#include <string_view>

namespace pelk::report {

// "ladder" or "0", "twinlead", "1" or "-1" (no button selected, which is twinlead).
bool ParseLineWord(std::string_view text, calc::LineType& line);
// "text", "csv" or "json".
bool ParseFormat(std::string_view text, OutputFormat& format);

// The name of a line type as the form labels it: "450 ohm ladder line", "300 ohm twinlead"
// (its line preset's description).
std::string_view LineLabel(calc::LineType line);
// The word for it that pelk-cli reads and writes: "ladder", "twinlead" (its preset's name).
std::string_view LineWord(calc::LineType line);

} // namespace pelk::report
