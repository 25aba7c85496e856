#pragma once
// The band map's tables as text, CSV or JSON. Lengths are shown in the report's units with
// the unit in every header and field name; fractions of a line wavelength carry "wl".

#include "cli/feedline.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace pelk::cli {

enum class Format : std::uint8_t { Text, Csv, Json };

// Writes the band table and, when the input asked for it, the suggestion table. Text shows
// both; JSON holds both in one object ("bands", "suggest"); CSV is one table, so with a
// suggestion it is the suggestion table alone.
void WriteReport(std::ostream& out, const FeedlineReport& report, const Units& units,
                 Format format);

// A number with a fixed count of decimals, never "-0.0", whatever the locale.
std::string Fixed(double value, int decimals);
// The shortest text that reads back as `value` (the margin, as the user gave it).
std::string Shortest(double value);

} // namespace pelk::cli
