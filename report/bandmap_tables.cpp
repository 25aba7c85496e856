// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/bandmap_tables.h"

#include "bandmap/reading.h"

#include <complex>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace pelk::report {
namespace {

using bandmap::Fixed;
using bandmap::Shortest;

constexpr int kFractionDecimals = 4; // fractions of a line wavelength
// Computed frequencies are printed with these decimals; the band edges in BandTable go through
// ShortMhz instead.
constexpr int kMhzDecimals = 4;
constexpr int kFactorDecimals = 4;

// The flags pick the form of a cell. In JSON a number cell goes through Figure, a list cell
// through AppendJsonList, and the rest are plain strings; in text a number is set to the right.
// JsonRows tests `number` before `list`, so a list column must also set `number` to false.
struct Column {
    std::string head; // text header, with its unit; empty: not in the text table
    std::string key;  // CSV header and JSON field name, with its unit
    bool number = true;
    bool list = false; // names joined by ", ": a JSON array of strings
};

// A row holds one cell for each column, in column order. Text and JsonRows index the cells by
// column number without checking the row's length, so a column added without its cell would make
// them read past the row's end.
struct Table {
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
};

// The unit stands between stem and tail: stem "worst_line_constant_", symbol "ft" and tail "_mhz"
// give "worst_line_constant_ft_mhz".
std::string Key(std::string_view stem, const bandmap::Units& units, std::string_view tail = {}) {
    std::string name(stem);
    name += units.Symbol();
    name += tail;
    return name;
}

std::string Head(std::string_view stem, const bandmap::Units& units) {
    std::string head(stem);
    head += " (";
    head += units.Symbol();
    head += ')';
    return head;
}

// The line constant in the shown units: ft x MHz or m x MHz.
double ShownConstant(double feetConstant, const bandmap::Units& units) {
    // The constant is a length times a frequency in MHz. The frequency is the same in both units,
    // so converting it as a length is enough.
    return units.Show(feetConstant);
}

// JSON has no number for infinity or NaN, so those become the word null, which Figure can write
// unquoted where a number would stand. The CSV cell then holds the same word.
std::string Ohms(double value) {
    return std::isfinite(value) ? Fixed(value, 1) : std::string("null");
}

// The model's band rows also carry the rule's verdict and what the tuner sees at RUN: the
// least and the greatest |Z| over the band and the tolerance, with R and X there, and the
// line's greatest SWR on the band. The text table shows the rule's verdict; the impedances
// have a table of their own there.
void AddModelColumns(const bandmap::Survey& survey, const bandmap::Units& units, Table& table) {
    // The order here must match `cells` below, since the two are paired by position alone. Columns
    // with an empty head stay out of the text table but still appear in CSV and JSON.
    const std::vector<Column> more = {
        {"rule says", "rule_verdict", false},
        {"", "rule_clearance_wl"},
        {"", Key("rule_max_", units)},
        {"", "z_min_ohm"},
        {"", "z_min_r_ohm"},
        {"", "z_min_x_ohm"},
        {"", "z_min_mhz"},
        {"", "z_max_ohm"},
        {"", "z_max_r_ohm"},
        {"", "z_max_x_ohm"},
        {"", "z_max_mhz"},
        {"", "swr_min"},
        {"", "swr_max"},
        {"", "within_tuner", false},
    };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    // Rows are matched to bands by index, so the table must already hold one row per band in
    // survey order, as BandTable builds it. `band.model` is dereferenced unchecked, which is why
    // the caller tests UsesModel first.
    for (std::size_t b = 0; b < survey.bands.size(); ++b) {
        const bandmap::BandFinding& band = survey.bands[b];
        const bandmap::TunerEnd& t = band.model->tuner;
        std::vector<std::string>& row = table.rows[b];
        // The absolute value of a complex impedance is its magnitude: R 80.1 and X -29.2 give the
        // square root of 6416.01 + 852.64, printed as 85.3. The last cell stays empty when no
        // tuner range was given, which keeps "not asked" apart from "no".
        const std::vector<std::string> cells = {
            std::string(bandmap::VerdictWords(band.ruleVerdict)),
            Fixed(band.ruleClearance.wavelengths, kFractionDecimals),
            Fixed(units.Show(band.ruleClearance.maximumFeet), units.Decimals()),
            Ohms(std::abs(t.least.ohms)),
            Ohms(t.least.ohms.real()),
            Ohms(t.least.ohms.imag()),
            Fixed(t.least.mhz, kMhzDecimals),
            Ohms(std::abs(t.greatest.ohms)),
            Ohms(t.greatest.ohms.real()),
            Ohms(t.greatest.ohms.imag()),
            Fixed(t.greatest.mhz, kMhzDecimals),
            std::isfinite(t.swrLeast) ? Fixed(t.swrLeast, 2) : std::string("null"),
            std::isfinite(t.swrGreatest) ? Fixed(t.swrGreatest, 2) : std::string("null"),
            survey.input.antenna.tunerRange ? (band.model->withinTuner ? "yes" : "no") : "",
        };
        row.insert(row.end(), cells.begin(), cells.end());
    }
}

// The tuner end per band, as text: "least |Z| 85.3 ohm at 7.3000 MHz (80.1 - j29.2)".
Table TunerTable(const bandmap::Survey& survey) {
    Table table;
    // Two columns have no key and two pairs share a head, so this table suits Text and not Csv or
    // JsonRows, which name their fields by key.
    table.columns = {
        {"band", "band", false},
        {"least |Z| (ohm)", "z_min_ohm"},
        {"R + jX there (ohm)", "", false},
        {"at MHz", "z_min_mhz"},
        {"greatest |Z| (ohm)", "z_max_ohm"},
        {"R + jX there (ohm)", "", false},
        {"at MHz", "z_max_mhz"},
        {"SWR on the line", "swr", false},
    };
    // The sign is written apart from the figure, so the reactance is printed without its own: 80.1
    // and -29.2 become "80.1 - j29.2". The sign comes from the value before rounding.
    auto complex = [](std::complex<double> z) {
        const std::string x = Fixed(std::fabs(z.imag()), 1);
        return Fixed(z.real(), 1) + (z.imag() < 0.0 ? " - j" : " + j") + x;
    };
    // The text table says "inf" where the JSON and CSV cells say null.
    auto swr = [](double v) { return std::isfinite(v) ? Fixed(v, 1) : std::string("inf"); };
    for (const bandmap::BandFinding& band : survey.bands) {
        const bandmap::TunerEnd& t = band.model->tuner;
        // One SWR figure is shown when least and greatest are equal, otherwise "least to
        // greatest". The values are compared before rounding, and two infinities compare equal,
        // giving a single "inf".
        table.rows.push_back(
            {bandmap::BandLabel(band.band), Fixed(std::abs(t.least.ohms), 1), complex(t.least.ohms),
             Fixed(t.least.mhz, kMhzDecimals), Fixed(std::abs(t.greatest.ohms), 1),
             complex(t.greatest.ohms), Fixed(t.greatest.mhz, kMhzDecimals),
             t.swrLeast == t.swrGreatest ? swr(t.swrLeast)
                                         : swr(t.swrLeast) + " to " + swr(t.swrGreatest)});
    }
    return table;
}

// Where the rule and the model part, one band a line; empty when they agree everywhere.
std::string Disagreements(const bandmap::Survey& survey) {
    std::string out;
    for (const bandmap::BandFinding& band : survey.bands) {
        if (band.Disagree()) {
            // Both clearances are given beside the verdicts, so a near miss can be told from a
            // wide gap. TextReport takes an empty result as full agreement and prints another
            // sentence.
            out += "  " + bandmap::BandLabel(band.band) + ": the model says " +
                   std::string(bandmap::VerdictWords(band.verdict)) + " (" +
                   Fixed(band.clearance.wavelengths, kFractionDecimals) + " wl), the rule says " +
                   std::string(bandmap::VerdictWords(band.ruleVerdict)) + " (" +
                   Fixed(band.ruleClearance.wavelengths, kFractionDecimals) + " wl).\n";
        }
    }
    return out;
}

// Adds one row per band in survey order, an order AddModelColumns relies on when it widens the
// same rows. All lengths in the survey are in feet and pass through `units.Show` on their way into
// a cell.
Table BandTable(const bandmap::Survey& survey, const bandmap::Units& units) {
    const int d = units.Decimals();
    Table table;
    table.columns = {
        {"band", "band", false},
        {"from MHz", "from_mhz"},
        {"to MHz", "to_mhz"},
        {"clearance (wl)", "clearance_wl"},
        {Head("clearance", units), Key("clearance_", units)},
        {Head("margin", units), Key("margin_", units)},
        {"worst MHz", "worst_mhz"},
        {"worst VF", "worst_velocity_factor"},
        {"", Key("worst_line_constant_", units, "_mhz")},
        {"nearest", "nearest_max", false},
        {Head("max at", units), Key("max_", units)},
        {"verdict", "verdict", false},
    };
    // The margin is a fraction of a line wavelength, and the line constant over the frequency is
    // that wavelength in feet. With a constant of 900 at 7.2 MHz the wavelength is 125 ft, so a
    // margin of 0.05 shows as 6.25 ft. It is worked out at the band's worst frequency and velocity
    // factor, so it compares directly with the clearance beside it.
    const double margin = survey.input.margin;
    for (const bandmap::BandFinding& band : survey.bands) {
        const bandmap::Clearance& c = band.clearance;
        table.rows.push_back({
            bandmap::BandLabel(band.band),
            bandmap::text::ShortMhz(band.band.range.fromMhz),
            bandmap::text::ShortMhz(band.band.range.toMhz),
            Fixed(c.wavelengths, kFractionDecimals),
            Fixed(units.Show(c.feet), d),
            Fixed(units.Show(margin * c.lineConstant / c.mhz), d),
            Fixed(c.mhz, kMhzDecimals),
            Fixed(c.lineConstant / bandmap::kFreeSpaceConstant, kFactorDecimals),
            Fixed(ShownConstant(c.lineConstant, units), 2),
            c.nearest == bandmap::MaxKind::Current ? "current" : "voltage",
            Fixed(units.Show(c.maximumFeet), d),
            std::string(bandmap::VerdictWords(band.verdict)),
        });
    }
    // The model's columns go after the common ones, so those keep their places in CSV whether or
    // not a model was used.
    if (bandmap::UsesModel(survey.input)) {
        AddModelColumns(survey, units, table);
    }
    return table;
}

// Whether a change above zero shows its "+": in the text tables, not in CSV or JSON.
enum class Signs : std::uint8_t { Plain, Plus };

// One interval a row, nearest to RUN first.
struct Listed {
    // Borrowed from the survey's suggestions, not owned: the survey must outlive the list.
    const bandmap::RunInterval* interval = nullptr;
    const char* direction = "";
};

// The order is the interval around RUN, then the longer ones, then the shorter ones, each group as
// the survey gives it. The entries point into `s`, so it must not be a temporary or change while
// the list is in use. TextReport builds its own lists because it prints each group as a separate
// table.
std::vector<Listed> Listing(const bandmap::Suggestions& s) {
    std::vector<Listed> listed;
    if (s.around) {
        listed.push_back({&*s.around, "around"});
    }
    for (const auto& i : s.longer) {
        listed.push_back({&i, "longer"});
    }
    for (const auto& i : s.shorter) {
        listed.push_back({&i, "shorter"});
    }
    return listed;
}

// The intervals as listed, one a row; one with no run as shown inside that reaches the
// margin is left out and counted in `leftOut`.
Table IntervalTable(const bandmap::Survey& survey, const std::vector<Listed>& listed,
                    const bandmap::Units& units, Signs signs, std::size_t* leftOut = nullptr) {
    // One decimal finer than the band table. ShowInterval gets the same count that Fixed prints
    // with, and TextReport repeats the sum when it names the width of the intervals left out.
    const int d = units.Decimals() + 1;
    Table table;
    table.columns = {
        {Head("from", units), Key("from_", units)},
        {Head("to", units), Key("to_", units)},
        {Head("width", units), Key("width_", units)},
        {Head("change", units), Key("change_", units)},
        {Head("best run", units), Key("best_run_", units)},
        {"best clearance (wl)", "best_clearance_wl"},
        {"", "direction", false},
    };
    const double run = units.Show(survey.input.runFeet);
    for (const Listed& item : listed) {
        const std::optional<bandmap::ShownInterval> shown =
            bandmap::ShowInterval(survey, *item.interval, units, d);
        if (!shown) {
            // The counter is added to and never reset, so a caller can carry one total through
            // several tables. Null means the caller does not want the count.
            if (leftOut != nullptr) {
                ++*leftOut;
            }
            continue;
        }
        const bandmap::ShownInterval& ends = *shown;
        // The change is the way from RUN to the nearer end. With RUN at 100, an interval from
        // 104.25 to 107.5 gives 4.25 and one from 90 to 96.5 gives -3.5. Whether RUN lies inside
        // is decided on the interval in feet, before its ends are put into shown units.
        const double change = item.interval->Contains(survey.input.runFeet) ? 0.0
                              : item.interval->from > survey.input.runFeet  ? ends.from - run
                                                                            : ends.to - run;
        std::string changeText = Fixed(change, d);
        // A change that prints as zero gets no sign: "4.25" becomes "+4.25", while "0.00" holds
        // nothing but zeros and a point and stays as it is.
        if (signs == Signs::Plus && changeText[0] != '-' &&
            changeText.find_first_not_of("0.") != std::string::npos) {
            changeText.insert(changeText.begin(), '+');
        }
        // The ends, the width and the best run come from the shown interval, so they belong
        // together as printed; the best clearance comes from the interval itself.
        table.rows.push_back({Fixed(ends.from, d), Fixed(ends.to, d), Fixed(ends.to - ends.from, d),
                              changeText, Fixed(ends.best, d),
                              Fixed(item.interval->bestWavelengths, kFractionDecimals),
                              item.direction});
    }
    return table;
}

// "30 m, 10 m".
std::string Limiting(const bandmap::Survey& survey, const bandmap::BestRun& best) {
    // The separator must stay the ", " that AppendJsonList splits on, or the JSON array would hold
    // wrong names.
    std::string names;
    for (const std::string& name : bandmap::LimitingBands(survey, best)) {
        if (!names.empty()) {
            names += ", ";
        }
        names += name;
    }
    return names;
}

// Lengths have the extra decimal of IntervalTable, so runs in the two tables compare digit for
// digit. The limiting bands are one joined cell in text, and the list flag turns it into an array
// in JSON.
Table BestTable(const bandmap::Survey& survey, const bandmap::Units& units) {
    const int d = units.Decimals() + 1;
    Table table;
    table.columns = {
        {Head("run", units), Key("run_", units)},
        {"clearance (wl)", "clearance_wl"},
        {"limited by", "limited_by", false, true},
    };
    for (const bandmap::BestRun& best : survey.suggestions.best) {
        table.rows.push_back({Fixed(units.Show(best.run), d),
                              Fixed(best.wavelengths, kFractionDecimals), Limiting(survey, best)});
    }
    return table;
}

std::string Text(const Table& table) {
    std::vector<TextColumn> columns;
    // Places of the kept columns in the full table. The cells must be picked by these, since
    // leaving out a column shifts the ones after it.
    std::vector<std::size_t> shown;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (!table.columns[c].head.empty()) {
            columns.push_back(
                {table.columns[c].head, table.columns[c].number ? Align::Right : Align::Left});
            shown.push_back(c);
        }
    }
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : table.rows) {
        std::vector<std::string> cells;
        for (std::size_t c : shown) {
            cells.push_back(row[c]);
        }
        rows.push_back(std::move(cells));
    }
    return TextTable(columns, rows);
}

// Every column is written, those hidden from the text table too, with the unit carried in the key.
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

// Figures as JSON numbers, or as the texts they are printed as (their decimals kept).
enum class Figures : std::uint8_t { Numbers, Texts };

// Raw puts the text into the JSON unquoted, so it must already be a valid JSON number or null. The
// text "100.0" comes out as 100.0 for Numbers and as "100.0" in quotes for Texts.
void Figure(JsonObject& object, std::string_view name, const std::string& text, Figures figures) {
    if (figures == Figures::Numbers) {
        object.Raw(name, text);
    } else {
        object.String(name, text);
    }
}

// "30 m, 10 m" as ["30 m", "10 m"]; no band's name holds ", ".
void AppendJsonList(std::string& out, std::string_view names) {
    std::vector<std::string_view> items;
    // For "30 m, 10 m" the first separator is at 4, giving "30 m" and a new start at 6; no further
    // one is found, so the end is clamped to the size, 10, giving "10 m". An empty text gives no
    // items at all.
    for (std::size_t start = 0; start < names.size();) {
        const std::size_t end = std::min(names.find(", ", start), names.size());
        items.push_back(names.substr(start, end - start));
        start = end == names.size() ? end : end + 2;
    }
    AppendJsonStrings(out, items, ", ");
}

// The opening bracket goes on the caller's current line, each row on its own line two blanks
// deeper than `indent`, and the closing bracket back at `indent`. Without rows the result is "[]".
void JsonRows(std::string& out, const Table& table, std::string_view indent, Figures figures) {
    out += '[';
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        out += r > 0 ? ",\n" : "\n";
        out += indent;
        out += "  ";
        JsonObject row(out);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            if (table.columns[c].number) {
                Figure(row, table.columns[c].key, table.rows[r][c], figures);
            } else if (table.columns[c].list) {
                AppendJsonList(row.Member(table.columns[c].key), table.rows[r][c]);
            } else {
                row.String(table.columns[c].key, table.rows[r][c]);
            }
        }
        row.Close();
    }
    if (!table.rows.empty()) {
        out += '\n';
        out += indent;
    }
    out += ']';
}

// Serves both WriteBandMap and WriteBandMapShown, which differ just in `figures`. Fields are
// written straight into one string, so the order of the calls is the order in the output, and a
// nested value must be finished before the next field begins.
std::string Json(const bandmap::Survey& survey, const bandmap::Units& units, Figures figures) {
    const bandmap::SurveyInput& input = survey.input;
    const int d = units.Decimals();
    std::string out;
    JsonObject map(out, {"{\n  ", ",\n  ", "\n}\n"});
    Figure(map, Key("run_", units), Fixed(units.Show(input.runFeet), d), figures);
    Figure(map, Key("length_", units), Fixed(units.Show(input.dipoleFeet), d), figures);
    map.String("line", input.lineName);
    map.String("line_label", input.lineLabel);
    Figure(map, "velocity_factor", Fixed(input.line.VelocityFactor(), kFactorDecimals), figures);
    Figure(map, Key("line_constant_", units, "_mhz"),
           Fixed(ShownConstant(input.line.nominal, units), 2), figures);
    // The tolerance is held as a fraction and shown as a percentage: 0.02 becomes 2.
    Figure(map, "vf_tolerance_percent", Shortest(input.line.tolerance * 100.0), figures);
    // High() is a line constant, so dividing by the free-space constant turns it into a velocity
    // factor.
    Figure(map, "highest_velocity_factor",
           Fixed(input.line.High() / bandmap::kFreeSpaceConstant, kFactorDecimals), figures);
    Figure(map, "region", std::to_string(static_cast<int>(input.region)), figures);
    Figure(map, "margin_wl", Shortest(input.margin), figures);
    map.String("model", bandmap::ModelWord(input.model));
    // These fields are absent, not null, when no model is used; a reader has to look at "model" or
    // test for them. The tuner limits are likewise left out when no range was given.
    if (bandmap::UsesModel(input)) {
        const bandmap::ModelInput& model = input.antenna;
        const antenna::Dipole& dipole = model.dipole;
        map.String("model_text", bandmap::ModelText(input, units));
        Figure(map, Key("height_", units), Fixed(units.Show(dipole.heightFeet), d), figures);
        Figure(map, "apex_deg", Shortest(dipole.apexDegrees), figures);
        map.String("wire", dipole.wire.label);
        Figure(map, "wire_diameter_mm", Fixed(dipole.wire.diameterMetres * 1000.0, 3), figures);
        // A ground that is neither free nor perfect goes by its name, or "custom" when it has
        // none. Its permittivity and conductivity follow just for the real kind.
        map.String("ground", dipole.ground.kind == antenna::GroundKind::Free      ? "free"
                             : dipole.ground.kind == antenna::GroundKind::Perfect ? "perfect"
                             : dipole.ground.name.empty()                         ? "custom"
                                                          : dipole.ground.name);
        if (dipole.ground.kind == antenna::GroundKind::Real) {
            Figure(map, "ground_permittivity", Shortest(dipole.ground.permittivity), figures);
            Figure(map, "ground_conductivity_s_per_m", Shortest(dipole.ground.conductivity),
                   figures);
        }
        Figure(map, "z0_ohm", Shortest(model.feedLine.z0), figures);
        Figure(map, "loss_db_per_100ft", Shortest(model.feedLine.lossDb), figures);
        Figure(map, "loss_mhz", Shortest(model.feedLine.lossMhz), figures);
        if (model.tunerRange) {
            Figure(map, "tuner_min_ohm", Shortest(model.tunerLow), figures);
            Figure(map, "tuner_max_ohm", Shortest(model.tunerHigh), figures);
        }
    }
    JsonRows(map.Member("bands"), BandTable(survey, units), "  ", figures);
    if (input.suggest) {
        const bandmap::Suggestions& s = survey.suggestions;
        JsonObject suggest(map.Member("suggest"), {"{\n    ", ",\n    ", "\n  }"});
        Figure(suggest, Key("from_", units), Fixed(units.Show(input.rangeFrom), d), figures);
        Figure(suggest, Key("to_", units), Fixed(units.Show(input.rangeTo), d), figures);
        suggest.Bool("reached", s.Reached());
        std::size_t leftOut = 0;
        // Built before the counts are written because IntervalTable fills `leftOut`; the rows
        // themselves are written further down.
        const Table intervals = IntervalTable(survey, Listing(s), units, Signs::Plain, &leftOut);
        // Counts are numbers either way: they have no decimals to keep.
        suggest.Raw("intervals_not_listed", std::to_string(s.longerNotListed + s.shorterNotListed));
        suggest.Raw("intervals_left_out", std::to_string(leftOut));
        JsonRows(suggest.Member("intervals"), intervals, "    ", figures);
        JsonRows(suggest.Member("best"), BestTable(survey, units), "    ", figures);
        // The inner object has to be closed before the outer one, as both end in the same string.
        suggest.Close();
    }
    map.Close();
    return out;
}

// Gives, for example, "label (velocity factor 0.910, tolerance 2%)". A zero tolerance is not
// mentioned, and the cap is told only together with a tolerance.
std::string LineText(const bandmap::SurveyInput& input) {
    std::string text =
        input.lineLabel + " (velocity factor " + Fixed(input.line.VelocityFactor(), 3);
    if (input.line.tolerance > 0.0) {
        text += ", tolerance " + Shortest(input.line.tolerance * 100.0) + "%";
        if (input.line.Capped()) {
            text += " capped at velocity factor 1";
        }
    }
    return text + ")";
}

// Builds the report from top to bottom: the input and the legend, the band table, the model's part
// if one is used, then the suggestions. It returns early when no suggestions were asked for, and
// when no run reaches the margin.
std::string TextReport(const bandmap::Survey& survey, const bandmap::Units& units) {
    const bandmap::SurveyInput& input = survey.input;
    const int d = units.Decimals();
    const std::string u(units.Symbol());
    std::string out = "Feed line " + Fixed(units.Show(input.runFeet), d) + ' ' + u + " on a " +
                      Fixed(units.Show(input.dipoleFeet), d) + ' ' + u + " dipole, " +
                      LineText(input) + ", Region " +
                      std::to_string(static_cast<int>(input.region)) + ".\n";
    out += bandmap::ModelText(input, units) + "\n";
    out += "clearance: how close the tuner end comes to a current or a voltage maximum at any\n"
           "frequency from the band's first to its last and any velocity factor within the\n"
           "tolerance, in line wavelengths (wl) and in " +
           u +
           "; worst MHz, worst VF: where it comes\n"
           "closest; max at: where that maximum then lies, from the feed point.\n"
           "Rule of thumb: a band is ok when its clearance is at least " +
           Shortest(input.margin) + " wl" +
           (input.antenna.tunerRange && bandmap::UsesModel(input)
                ? std::string(" and the tuner end stays within the tuner's range")
                : std::string()) +
           ".\n\n";
    out += Text(BandTable(survey, units));
    if (bandmap::UsesModel(input)) {
        const std::string parting = Disagreements(survey);
        out += parting.empty() ? "The rule of thumb agrees with the model on every band.\n"
                               : "Where the rule of thumb and the model part:\n" + parting;
        out += "\nAt the tuner end of " + Fixed(units.Show(input.runFeet), d) + " " + u +
               ", over each band and the tolerance (the line's SWR is at the feed point):\n";
        out += Text(TunerTable(survey));
    }
    if (!input.suggest) {
        return out;
    }
    const bandmap::Suggestions& s = survey.suggestions;
    const std::string range = Fixed(units.Show(input.rangeFrom), d) + " to " +
                              Fixed(units.Show(input.rangeTo), d) + " " + u;
    out += '\n';
    // Without a run that reaches the margin the best runs are shown instead. An empty `best` means
    // there is not even a run with some clearance, so no table follows.
    if (!s.Reached()) {
        out += "No run from " + range + " keeps " + Shortest(input.margin) +
               " wl from every maximum on every band.\n";
        if (s.best.empty()) {
            out += "Every run in it meets a maximum on some band.\n";
            return out;
        }
        out += "The runs with the best clearance there is, and the bands that limit them:\n";
        out += Text(BestTable(survey, units));
        return out;
    }
    out += "Runs from " + range + " whose clearance reaches " + Shortest(input.margin) +
           " wl on every band:\n";
    // One total for the three tables below, reported once at the end.
    std::size_t leftOut = 0;
    if (s.around) {
        const Table around =
            IntervalTable(survey, {{&*s.around, "around"}}, units, Signs::Plus, &leftOut);
        // The heading depends on the row and not on `s.around`, because IntervalTable may have
        // left that one interval out.
        if (!around.rows.empty()) {
            out += "RUN lies inside one:\n";
            out += Text(around);
        }
    }
    std::vector<Listed> longer;
    for (const auto& i : s.longer) {
        longer.push_back({&i, "longer"});
    }
    std::vector<Listed> shorter;
    for (const auto& i : s.shorter) {
        shorter.push_back({&i, "shorter"});
    }
    // Zero gives an empty text, so the call needs no test around it; one gives "and 1 more longer
    // interval, not listed".
    const auto more = [](std::size_t count, const char* way) {
        return count == 0 ? std::string()
                          : "and " + std::to_string(count) + " more " + way +
                                (count == 1 ? " interval" : " intervals") + ", not listed\n";
    };
    const Table longerRows = IntervalTable(survey, longer, units, Signs::Plus, &leftOut);
    const Table shorterRows = IntervalTable(survey, shorter, units, Signs::Plus, &leftOut);
    out += "Longer than RUN, nearest first:";
    // The heading was left without a line end, so " none" can follow on the same line while a
    // table starts on the next.
    out += longerRows.rows.empty() ? " none\n" : "\n" + Text(longerRows);
    out += more(s.longerNotListed, "longer");
    out += "Shorter than RUN, nearest first:";
    out += shorterRows.rows.empty() ? " none\n" : "\n" + Text(shorterRows);
    out += more(s.shorterNotListed, "shorter");
    if (leftOut > 0) {
        // The same decimals as IntervalTable: with units shown to 1 decimal the step is 2, and 10
        // to the power -2 prints as "0.01".
        const int step = units.Decimals() + 1;
        out += std::to_string(leftOut) +
               (leftOut == 1 ? " interval narrower than " : " intervals narrower than ") +
               Fixed(std::pow(10.0, -step), step) + " " + u +
               " left out: no run as shown there reaches the margin.\n";
    }
    return out;
}

} // namespace

// Text leaves the switch and reaches the return at the end, which also gives a value outside the
// enumerators a result.
std::string WriteBandMap(const bandmap::Survey& survey, const bandmap::Units& units,
                         OutputFormat format) {
    switch (format) {
    case OutputFormat::Text:
        break;
    case OutputFormat::Csv:
        // The changes carry no "+" here, so the column stays plain numbers. Intervals left out are
        // not counted in CSV, since one table has no place for a remark.
        return Csv(survey.input.suggest
                       ? IntervalTable(survey, Listing(survey.suggestions), units, Signs::Plain)
                       : BandTable(survey, units));
    case OutputFormat::Json:
        return Json(survey, units, Figures::Numbers);
    }
    return TextReport(survey, units);
}

std::string WriteBandMapShown(const bandmap::Survey& survey, const bandmap::Units& units) {
    return Json(survey, units, Figures::Texts);
}

} // namespace pelk::report
