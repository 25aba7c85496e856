#pragma once
// The band map's tables as text, CSV or JSON, through the program's one writer of each.
// Lengths are shown in the report's units with the unit in every header and field name;
// fractions of a line wavelength carry "wl".

#include "bandmap/bandmap.h"
#include "cli/writers.h"

#include <string>

namespace pelk::cli {

// The band table and, when the input asked for it, the suggestion table. Text shows both;
// JSON holds both in one object ("bands", "suggest"); CSV is one table, so with a
// suggestion it is the suggestion table alone.
std::string WriteBandMap(const bandmap::Report& report, const bandmap::Units& units,
                         OutputFormat format);

} // namespace pelk::cli
