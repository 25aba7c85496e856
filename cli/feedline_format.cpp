/*
 * Turns a finished FeedlineReport into text, CSV or JSON on a stream. WriteReport picks the
 * format; BandTable and SuggestTable first turn the report into a Table of ready-formatted
 * strings, and the writers then only align, quote or escape those cells, so the three formats show
 * the same digits. Values are converted to the shown unit first and rounded by Fixed last. Nothing
 * is kept between calls, and write errors stay in the stream's state for the caller to check.
 */
#include "cli/feedline_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <vector>

namespace pelk::cli {

namespace {

constexpr int kFractionDecimals = 4; // fractions of a line wavelength
constexpr int kMhzDecimals = 3;

// number decides two things: text right-aligns the cell, and JSON writes it without quotes. A
// column holding words must therefore set it to false, or the JSON would not parse.
struct Column {
    std::string head; // text header, with its unit
    std::string key;  // CSV header and JSON field name, with its unit
    bool number = true;
    bool sign = false; // text shows "+" on positive values
};

// Each row needs one cell per column, in column order: the text and JSON writers index the rows by
// column number without checking.
struct Table {
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
};

// The stem brings its own underscore, so margin_ with the symbol ft gives margin_ft.
std::string Unit(std::string_view stem, const Units& units) {
    std::string name(stem);
    name += units.Symbol();
    return name;
}

std::string Head(std::string_view stem, const Units& units) {
    std::string head(stem);
    head += " (";
    head += units.Symbol();
    head += ')';
    return head;
}

// The column list and the row initializer below match by position only; a column added to one must
// be added at the same place in the other.
Table BandTable(const FeedlineReport& report, const Units& units) {
    const int d = units.Decimals();
    Table table;
    table.columns = {
        {"band", "band", false},
        {"MHz", "frequency_mhz"},
        {Head("wl", units), Unit("line_wavelength_", units)},
        {Head("margin", units), Unit("margin_", units)},
        {Head("I max", units), Unit("current_max_", units)},
        {Head("to I", units), Unit("to_current_max_", units)},
        {"to I (wl)", "to_current_max_wl"},
        {Head("V max", units), Unit("voltage_max_", units)},
        {Head("to V", units), Unit("to_voltage_max_", units)},
        {"to V (wl)", "to_voltage_max_wl"},
        {"verdict", "verdict", false},
    };
    for (const BandReport& band : report.bands) {
        // Amateur bands are named in metres, so this m stays whatever unit the lengths use.
        std::string name(band.band.name);
        name += " m";
        // Both (wl) cells divide the report's unrounded lengths, so the unit cancels: 17.5 over a
        // wavelength of 70 gives 0.2500, with or without --metres.
        table.rows.push_back({
            name,
            Fixed(band.band.mhz, kMhzDecimals),
            Fixed(units.Show(band.wavelength), d),
            Fixed(units.Show(band.marginFeet), d),
            Fixed(units.Show(band.currentMax), d),
            Fixed(units.Show(band.toCurrentMax), d),
            Fixed(band.toCurrentMax / band.wavelength, kFractionDecimals),
            Fixed(units.Show(band.voltageMax), d),
            Fixed(units.Show(band.toVoltageMax), d),
            Fixed(band.toVoltageMax / band.wavelength, kFractionDecimals),
            std::string(VerdictText(band.verdict)),
        });
    }
    return table;
}

Table SuggestTable(const FeedlineReport& report, const Units& units) {
    const int d = units.Decimals();
    Table table;
    table.columns = {
        {Head("from", units), Unit("from_", units)},
        {Head("to", units), Unit("to_", units)},
        {Head("width", units), Unit("width_", units)},
        {Head("change", units), Unit("change_", units), true, true},
    };
    // ShowIntervals is given the units and its values are printed as they come; a units.Show here
    // would convert them twice. The width is the difference of the shown ends, so 40.1 to 42.3
    // gives 2.2.
    for (const ShownInterval& item : ShowIntervals(report.ok, report.input.runFeet, units))
        table.rows.push_back({Fixed(item.from, d), Fixed(item.to, d), Fixed(item.to - item.from, d),
                              Fixed(item.change, d)});
    return table;
}

// Takes two passes, since a column's width is known only once its header and all its cells have
// been measured.
void WriteText(std::ostream& out, const Table& table) {
    std::vector<std::size_t> width(table.columns.size());
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        width[c] = table.columns[c].head.size();
        // A signed column counts one extra character per cell for the + that may be added: 12.5 is
        // four characters but prints as +12.5. Negative cells are counted the same way, so the
        // column can end up one wider than its contents.
        for (const auto& row : table.rows)
            width[c] = std::max(width[c], row[c].size() + (table.columns[c].sign ? 1 : 0));
    }
    auto cell = [&](std::size_t c, std::string text, bool header) {
        const Column& column = table.columns[c];
        // Zero gets no sign: 0.0 holds nothing but zeros and points, whereas 0.1 becomes +0.1.
        if (!header && column.sign && !text.empty() && text[0] != '-' &&
            text.find_first_not_of("0.") != std::string::npos)
            text.insert(text.begin(), '+');
        // The subtraction is unsigned, so the width must already cover the text with its +; a
        // smaller width would wrap round to a huge pad.
        const std::string pad(width[c] - text.size(), ' ');
        if (c > 0)
            out << "  ";
        if (column.number)
            out << pad << text;
        else if (c + 1 < table.columns.size())
            out << text << pad;
        else
            out << text; // no trailing blanks at the end of a line
    };
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        cell(c, table.columns[c].head, true);
    out << '\n';
    for (const auto& row : table.rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            cell(c, row[c], false);
        out << '\n';
    }
}

// Quotes a field only when it holds a comma, a quote mark or a line break, and doubles each quote
// mark inside it: a"b becomes "a""b".
void CsvField(std::ostream& out, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out << text;
        return;
    }
    out << '"';
    for (char ch : text) {
        if (ch == '"')
            out << '"';
        out << ch;
    }
    out << '"';
}

// The header row takes key, not head, so CSV columns and JSON fields share their names.
void WriteCsv(std::ostream& out, const Table& table) {
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (c > 0)
            out << ',';
        CsvField(out, table.columns[c].key);
    }
    out << '\n';
    for (const auto& row : table.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                out << ',';
            CsvField(out, row[c]);
        }
        out << '\n';
    }
}

void JsonString(std::ostream& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out << '"';
    for (char ch : text) {
        // Where char is signed, a byte above 0x7f would be negative and test as below 0x20; the
        // unsigned value prevents that.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\')
            out << '\\' << ch;
        else if (byte < 0x20)
            out << "\\u00" << kHex[byte >> 4] << kHex[byte & 15];
        else
            out << ch;
    }
    out << '"';
}

// indent is that of the line on which the bracket opens: rows go two blanks deeper and the closing
// bracket returns to it. Without rows the result is [] on one line.
void JsonRows(std::ostream& out, const Table& table, std::string_view indent) {
    out << '[';
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        out << (r > 0 ? ",\n" : "\n") << indent << "  {";
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            if (c > 0)
                out << ", ";
            JsonString(out, table.columns[c].key);
            out << ": ";
            if (table.columns[c].number)
                out << table.rows[r][c];
            else
                JsonString(out, table.rows[r][c]);
        }
        out << '}';
    }
    if (!table.rows.empty())
        out << '\n' << indent;
    out << ']';
}

// The keys built by Unit go out without escaping, so their stems must stay free of quote marks and
// backslashes.
void WriteJson(std::ostream& out, const FeedlineReport& report, const Units& units) {
    const FeedlineInput& input = report.input;
    const int d = units.Decimals();
    out << "{\n  " << '"' << Unit("run_", units) << "\": " << Fixed(units.Show(input.runFeet), d)
        << ",\n  \"" << Unit("dipole_", units) << "\": " << Fixed(units.Show(input.dipoleFeet), d)
        << ",\n  \"line\": ";
    JsonString(out, LineName(input.line));
    // The margin is not rounded to a fixed count of decimals, which could change it: 0.01234 at
    // four decimals would read 0.0123.
    out << ",\n  \"margin_wl\": " << Shortest(input.margin) << ",\n  \"bands\": ";
    JsonRows(out, BandTable(report, units), "  ");
    // The suggest object is absent when it was not asked for; when it was and no run fits, it is
    // there with an empty intervals array.
    if (input.suggest) {
        out << ",\n  \"suggest\": {\n    \"" << Unit("from_", units)
            << "\": " << Fixed(units.Show(input.rangeFrom), d) << ",\n    \"" << Unit("to_", units)
            << "\": " << Fixed(units.Show(input.rangeTo), d) << ",\n    \"intervals\": ";
        JsonRows(out, SuggestTable(report, units), "    ");
        out << "\n  }";
    }
    out << "\n}\n";
}

void WriteTextReport(std::ostream& out, const FeedlineReport& report, const Units& units) {
    const FeedlineInput& input = report.input;
    const int d = units.Decimals();
    const std::string_view u = units.Symbol();
    out << "Feed line " << Fixed(units.Show(input.runFeet), d) << ' ' << u << " on a "
        << Fixed(units.Show(input.dipoleFeet), d) << ' ' << u << " dipole, " << LineName(input.line)
        << ".\n"
        << "wl: the wavelength on the line. I max, V max: the current and the voltage maximum\n"
        << "nearest the tuner end, from the feed point; to I, to V: their distance from it.\n"
        << "Rule of thumb: within " << Shortest(input.margin)
        << " wl of a maximum counts as near it.\n\n";
    WriteText(out, BandTable(report, units));
    if (!input.suggest)
        return;
    const Table suggestions = SuggestTable(report, units);
    const std::string range = Fixed(units.Show(input.rangeFrom), d) + " to " +
                              Fixed(units.Show(input.rangeTo), d) + " " + std::string(u);
    out << '\n';
    // An empty table would print as a bare header line, so a sentence takes its place.
    if (suggestions.rows.empty()) {
        out << "No run from " << range << " is ok on every band.\n";
        return;
    }
    out << "Runs from " << range << " that are ok on every band, smallest change first:\n";
    WriteText(out, suggestions);
}

} // namespace

std::string Fixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so beside a sign and the point there is
    // space for 89 decimals.
    std::array<char, 400> buffer{}; // room for any double in fixed notation
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return std::isnan(value) ? "nan" : "inf";
    std::string text(buffer.data(), end);
    // At one decimal -0.04 comes out as -0.0 and loses its minus; -0.1 keeps it because of the 1.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1); // a value that rounds to zero shows as zero
    return text;
}

// Such text needs at most 24 characters, so it fits the buffer. Small values may come with an
// exponent, as 1e-05, which is a valid JSON number too.
std::string Shortest(double value) {
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : Fixed(value, 6);
}

void WriteReport(std::ostream& out, const FeedlineReport& report, const Units& units,
                 Format format) {
    // There is no default branch: a value added to Format needs a case here, or nothing is written
    // for it.
    switch (format) {
    case Format::Text:
        WriteTextReport(out, report, units);
        break;
    case Format::Csv:
        WriteCsv(out,
                 report.input.suggest ? SuggestTable(report, units) : BandTable(report, units));
        break;
    case Format::Json:
        WriteJson(out, report, units);
        break;
    }
}

} // namespace pelk::cli
