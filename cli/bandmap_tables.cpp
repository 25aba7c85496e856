/*
 * Turns a band map report into text, CSV or JSON. The report is first laid out as a neutral table
 * of finished strings, with a text heading and a machine key for each column, and the writers then
 * render that table without computing any figure of their own. Rounding and unit conversion
 * therefore happen while the cells are built, and the formats agree on the digits. The one
 * difference is the plus sign on a suggested change, which only the text form asks for.
 */
#include "cli/bandmap_tables.h"

#include <vector>

namespace pelk::cli {
namespace {

using bandmap::Fixed;
using bandmap::Shortest;

constexpr int kFractionDecimals = 4; // fractions of a line wavelength
constexpr int kMhzDecimals = 3;

struct Column {
    std::string head; // text header, with its unit
    std::string key;  // CSV header and JSON field name, with its unit
    // False for words. It decides two things: right or left alignment in text, and a bare or a
    // quoted value in JSON.
    bool number = true;
};

// Cells are matched to columns by position alone, so each row must hold one cell for each column,
// in the same order.
struct Table {
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
};

// The stem brings its own underscore: "margin_" with the symbol "ft" gives "margin_ft".
std::string Key(std::string_view stem, const bandmap::Units& units) {
    std::string name(stem);
    name += units.Symbol();
    return name;
}

// The same for people: "margin" with the symbol "ft" gives "margin (ft)".
std::string Head(std::string_view stem, const bandmap::Units& units) {
    std::string head(stem);
    head += " (";
    head += units.Symbol();
    head += ')';
    return head;
}

// The column list and the row list below are parallel. A column added, moved or removed in one
// needs the same change in the other, or figures appear under the wrong heading. The two fractions
// are divided before units.Show is applied, so they are the same in whatever unit the lengths are
// shown.
Table BandTable(const bandmap::Report& report, const bandmap::Units& units) {
    const int d = units.Decimals();
    Table table;
    table.columns = {
        {"band", "band", false},
        {"MHz", "frequency_mhz"},
        {Head("wl", units), Key("line_wavelength_", units)},
        {Head("margin", units), Key("margin_", units)},
        {Head("I max", units), Key("current_max_", units)},
        {Head("to I", units), Key("to_current_max_", units)},
        {"to I (wl)", "to_current_max_wl"},
        {Head("V max", units), Key("voltage_max_", units)},
        {Head("to V", units), Key("to_voltage_max_", units)},
        {"to V (wl)", "to_voltage_max_wl"},
        {"verdict", "verdict", false},
    };
    for (const bandmap::BandReport& band : report.bands) {
        table.rows.push_back({
            bandmap::BandLabel(band.band),
            Fixed(band.band.mhz, kMhzDecimals),
            Fixed(units.Show(band.wavelength), d),
            Fixed(units.Show(band.marginFeet), d),
            Fixed(units.Show(band.currentMax), d),
            Fixed(units.Show(band.toCurrentMax), d),
            Fixed(band.toCurrentMax / band.wavelength, kFractionDecimals),
            Fixed(units.Show(band.voltageMax), d),
            Fixed(units.Show(band.toVoltageMax), d),
            Fixed(band.toVoltageMax / band.wavelength, kFractionDecimals),
            std::string(bandmap::VerdictText(band.verdict)),
        });
    }
    return table;
}

// `signs`: a change above zero shows its "+" (text only).
Table SuggestTable(const bandmap::Report& report, const bandmap::Units& units, bool signs) {
    const int d = units.Decimals();
    Table table;
    table.columns = {
        {Head("from", units), Key("from_", units)},
        {Head("to", units), Key("to_", units)},
        {Head("width", units), Key("width_", units)},
        {Head("change", units), Key("change_", units)},
    };
    // ShowIntervals is given the units and its figures are printed as they come, so units.Show
    // must not be applied to them again.
    for (const bandmap::ShownInterval& item :
         bandmap::ShowIntervals(report.ok, report.input.runFeet, units)) {
        std::string change = Fixed(item.change, d);
        // The test is on the rounded text, not on the number. "1.25" becomes "+1.25" and "-0.50"
        // stays, while a tiny rise that rounds to "0.00" has no digit but zero and gets no sign.
        if (signs && change[0] != '-' && change.find_first_not_of("0.") != std::string::npos) {
            change.insert(change.begin(), '+');
        }
        table.rows.push_back(
            {Fixed(item.from, d), Fixed(item.to, d), Fixed(item.to - item.from, d), change});
    }
    return table;
}

std::string Text(const Table& table) {
    std::vector<TextColumn> columns;
    for (const Column& column : table.columns) {
        columns.push_back({column.head, column.number ? Align::Right : Align::Left});
    }
    return TextTable(columns, table.rows);
}

// The header row is written even when there are no rows, so a reader finds the column names in an
// empty result too.
std::string Csv(const Table& table) {
    std::string out;
    std::vector<std::string> keys;
    for (const Column& column : table.columns) {
        keys.push_back(column.key);
    }
    AppendCsvRow(out, keys);
    for (const auto& row : table.rows) {
        AppendCsvRow(out, row);
    }
    return out;
}

// `indent` is that of the line holding the opening bracket: rows go two blanks deeper and the
// closing bracket returns to it. The opening bracket itself is not indented, because it follows a
// key. A table without rows comes out as [] on one line.
void JsonRows(std::string& out, const Table& table, std::string_view indent) {
    out += '[';
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        out += r > 0 ? ",\n" : "\n";
        out += indent;
        out += "  {";
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            if (c > 0) {
                out += ", ";
            }
            AppendJsonKey(out, table.columns[c].key);
            // Number cells are copied unquoted, so they must already be valid JSON numbers. That
            // is why Json asks SuggestTable for no signs: JSON does not allow "+1.25".
            if (table.columns[c].number) {
                out += table.rows[r][c];
            } else {
                AppendJsonString(out, table.rows[r][c]);
            }
        }
        out += '}';
    }
    if (!table.rows.empty()) {
        out += '\n';
        out += indent;
    }
    out += ']';
}

// Each member after the first writes its own leading comma and line break, so the optional
// "suggest" part can be left out without a stray comma.
std::string Json(const bandmap::Report& report, const bandmap::Units& units) {
    const bandmap::Input& input = report.input;
    const int d = units.Decimals();
    std::string out = "{\n  ";
    AppendJsonKey(out, Key("run_", units));
    out += Fixed(units.Show(input.runFeet), d);
    out += ",\n  ";
    AppendJsonKey(out, Key("length_", units));
    out += Fixed(units.Show(input.dipoleFeet), d);
    out += ",\n  ";
    AppendJsonKey(out, "line");
    AppendJsonString(out, bandmap::LineWord(input.line));
    out += ",\n  ";
    AppendJsonKey(out, "margin_wl");
    // The margin is a fraction of a wavelength, so it is neither converted nor given a unit in its
    // name.
    out += Shortest(input.margin);
    out += ",\n  ";
    AppendJsonKey(out, "bands");
    JsonRows(out, BandTable(report, units), "  ");
    // The key is absent when no suggestion was asked for. When one was asked for and nothing fits,
    // it is present with an empty "intervals" list, so the two cases can be told apart.
    if (input.suggest) {
        out += ",\n  ";
        AppendJsonKey(out, "suggest");
        out += "{\n    ";
        AppendJsonKey(out, Key("from_", units));
        out += Fixed(units.Show(input.rangeFrom), d);
        out += ",\n    ";
        AppendJsonKey(out, Key("to_", units));
        out += Fixed(units.Show(input.rangeTo), d);
        out += ",\n    ";
        AppendJsonKey(out, "intervals");
        JsonRows(out, SuggestTable(report, units, false), "    ");
        out += "\n  }";
    }
    out += "\n}\n";
    return out;
}

// The band table comes first in all cases; the suggestion part follows only when the input asked
// for it.
std::string TextReport(const bandmap::Report& report, const bandmap::Units& units) {
    const bandmap::Input& input = report.input;
    const int d = units.Decimals();
    const std::string u(units.Symbol());
    std::string out = "Feed line " + Fixed(units.Show(input.runFeet), d) + ' ' + u + " on a " +
                      Fixed(units.Show(input.dipoleFeet), d) + ' ' + u + " dipole, " +
                      std::string(bandmap::LineLabel(input.line)) + ".\n";
    out += "wl: the wavelength on the line. I max, V max: the current and the voltage maximum\n"
           "nearest the tuner end, from the feed point; to I, to V: their distance from it.\n"
           "Rule of thumb: within " +
           Shortest(input.margin) + " wl of a maximum counts as near it.\n\n";
    out += Text(BandTable(report, units));
    if (!input.suggest) {
        return out;
    }
    const Table suggestions = SuggestTable(report, units, true);
    const std::string range = Fixed(units.Show(input.rangeFrom), d) + " to " +
                              Fixed(units.Show(input.rangeTo), d) + " " + u;
    out += '\n';
    // A sentence takes the place of a table that would have headings alone.
    if (suggestions.rows.empty()) {
        out += "No run from " + range + " is ok on every band.\n";
        return out;
    }
    out += "Runs from " + range + " that are ok on every band, smallest change first:\n";
    out += Text(suggestions);
    return out;
}

} // namespace

std::string WriteBandMap(const bandmap::Report& report, const bandmap::Units& units,
                         OutputFormat format) {
    switch (format) {
    case OutputFormat::Text:
        // Leaves the switch for the return at the end, which also serves a value outside the
        // enumerators.
        break;
    case OutputFormat::Csv:
        return Csv(report.input.suggest ? SuggestTable(report, units, false)
                                        : BandTable(report, units));
    case OutputFormat::Json:
        return Json(report, units);
    }
    return TextReport(report, units);
}

} // namespace pelk::cli
