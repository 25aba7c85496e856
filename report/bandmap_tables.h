// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band map's tables as text, CSV or JSON, through the program's one writer of each.
// Lengths are shown in the survey's units with the unit in every header and field name;
// fractions of a line wavelength carry "wl", frequencies "mhz".

#include "bandmap/bandmap.h"
#include "bandmap/survey.h"
#include "report/writers.h"

#include <string>

namespace pelk::report {

// The band table and, when the input asked for it, the suggestions. Text shows both; JSON
// holds both in one object ("bands", "suggest"); CSV is one table, so with a suggestion it is
// the table of intervals alone, one a row.
std::string WriteBandMap(const bandmap::Survey& survey, const bandmap::Units& units,
                         OutputFormat format);

// The JSON of WriteBandMap with every figure as the text it is printed as ("100.0", not
// 100.0): for a reader that shows the figures, whose JSON numbers would lose their decimals.
std::string WriteBandMapShown(const bandmap::Survey& survey, const bandmap::Units& units);

} // namespace pelk::report
