// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/words.h"

#include "bandmap/lines.h"

namespace pelk::report {

// Matching is exact and case-sensitive, and `line` is written only on a match, so after false the
// caller still holds its earlier value.
bool ParseLineWord(std::string_view text, calc::LineType& line) {
    if (text == "ladder" || text == "0") {
        line = calc::kLadderLine;
    } else if (text == "twinlead" || text == "1") {
        line = calc::kTwinlead;
    } else if (text == "-1") {
        // Kept as -1, not folded into kTwinlead, so LineLabel and LineWord hand PresetOf that same
        // -1.
        line = -1;
    } else {
        return false;
    }
    return true;
}

// An unknown word, "CSV" or an empty text included, gives false and leaves `format` as it was.
bool ParseFormat(std::string_view text, OutputFormat& format) {
    if (text == "text") {
        format = OutputFormat::Text;
    } else if (text == "csv") {
        format = OutputFormat::Csv;
    } else if (text == "json") {
        format = OutputFormat::Json;
    } else {
        return false;
    }
    return true;
}

std::string_view LineLabel(calc::LineType line) {
    return bandmap::PresetOf(line).description;
}

std::string_view LineWord(calc::LineType line) {
    return bandmap::PresetOf(line).name;
}

} // namespace pelk::report
