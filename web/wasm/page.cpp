// The page's two requests: the calculator and the band map. The figures come from calc/ and
// the band map of pelk-cli; this file only reads the request's fields and writes the answer.

#include "web/wasm/page.h"

#include "calc/calc.h"
#include "calc/explain.h"
#include "calc/extended.h"
#include "cli/feedline.h"
#include "cli/feedline_format.h"
#include "cli/feedline_svg.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace pelk::web {
namespace {

using calc::SoftExtended;

constexpr std::string_view kOutOfRange = "The frequency or length is out of range.";

std::vector<std::string_view> Fields(std::string_view request, std::size_t count) {
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < count) {
        const std::size_t tab = request.find('\t');
        if (tab == std::string_view::npos) {
            break;
        }
        fields.push_back(request.substr(0, tab));
        request.remove_prefix(tab + 1);
    }
    fields.push_back(request);
    fields.resize(count);
    return fields;
}

void JsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

void JsonField(std::string& out, std::string_view name, std::string_view text) {
    if (!out.empty() && out.back() != '{') {
        out += ',';
    }
    JsonString(out, name);
    out += ':';
    JsonString(out, text);
}

void JsonList(std::string& out, std::string_view name, const std::vector<std::string>& items) {
    out += ',';
    JsonString(out, name);
    out += ":[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += i == 0 ? "" : ",";
        JsonString(out, items[i]);
    }
    out += ']';
}

std::string Refusal(std::string_view verdict, std::string_view message) {
    std::string out = "{";
    JsonField(out, "verdict", verdict);
    JsonField(out, "message", message);
    out += '}';
    return out;
}

// The shortest text that reads back as the 32-bit value: the number the calculation used.
std::string Shortest(float value) {
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("?");
}

std::string Shown(float feet, const cli::Units& units) {
    if (units.metres) {
        return cli::Fixed(units.Show(feet), units.Decimals());
    }
    std::string field;
    calc::AppendField(field, feet); // the result line's own form
    return field;
}

struct Positions {
    std::array<float, 8> imax{};
    std::array<float, 7> vmax{};
};

// Steps 8 and 9 of the calculation for any line constant, in the same software extended
// arithmetic. False when a position leaves the 32-bit range.
bool CurrentMaxima(float frequency, float lineConstant, float loopFraction, Positions& out) {
    const SoftExtended f = SoftExtended::FromFloat(frequency);
    const SoftExtended k = SoftExtended::FromFloat(lineConstant);
    const float first = ((k / f) * SoftExtended::FromFloat(loopFraction)).ToFloat();
    const SoftExtended halfStep = (k * SoftExtended::FromDouble(0.5)) / f;
    for (std::size_t i = 0; i < out.imax.size(); ++i) {
        const SoftExtended index = SoftExtended::FromDouble(static_cast<double>(i));
        out.imax[i] = (halfStep * index + SoftExtended::FromFloat(first)).ToFloat();
        if (!std::isfinite(out.imax[i])) {
            return false;
        }
    }
    return true;
}

// The voltage maxima between the current maxima: a quarter line wavelength beyond each but
// the last, stored as the band map stores them.
bool VoltageMaxima(float frequency, float lineConstant, Positions& out) {
    const SoftExtended quarter = SoftExtended::FromFloat(lineConstant) /
                                 SoftExtended::FromFloat(frequency) / SoftExtended::FromDouble(4.0);
    for (std::size_t i = 0; i < out.vmax.size(); ++i) {
        out.vmax[i] = (SoftExtended::FromFloat(out.imax[i]) + quarter).ToFloat();
        if (!std::isfinite(out.vmax[i])) {
            return false;
        }
    }
    return true;
}

bool ParseNumber(std::string_view text, double& value) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

// A length of line or of the dipole, as the band map takes it: the length check, finite,
// not negative, and for a run not beyond what the band map handles. In feet.
bool ParseRun(std::string_view text, const cli::Units& units, bool capped, double& feet) {
    float typed = 0.0f;
    if (!calc::ParseLength(text, typed) || !std::isfinite(typed) || typed < 0.0f) {
        return false;
    }
    const float inFeet = units.metres ? cli::FeetFromMetres(typed) : typed;
    if (capped && inFeet > cli::kLongestRunFeet) {
        return false;
    }
    feet = inFeet;
    return true;
}

bool ParseMargin(std::string_view text, double& margin) {
    double value = 0.0;
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        if (!ParseNumber(text, value)) {
            return false;
        }
    } else {
        double numerator = 0.0;
        double denominator = 0.0;
        if (!ParseNumber(text.substr(0, slash), numerator) ||
            !ParseNumber(text.substr(slash + 1), denominator) || denominator == 0.0) {
            return false;
        }
        value = numerator / denominator;
    }
    if (!(value > 0.0 && value < 0.25)) {
        return false;
    }
    margin = value;
    return true;
}

bool ParseBands(std::string_view text, std::vector<cli::Band>& bands) {
    std::array<bool, cli::kBands.size()> chosen{};
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view name = text.substr(0, comma);
        bool known = false;
        for (std::size_t i = 0; i < cli::kBands.size(); ++i) {
            if (cli::kBands[i].name == name) {
                chosen[i] = known = true;
            }
        }
        if (!known) {
            return false;
        }
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    bands.clear();
    for (std::size_t i = 0; i < cli::kBands.size(); ++i) {
        if (chosen[i]) {
            bands.push_back(cli::kBands[i]);
        }
    }
    return !bands.empty();
}

} // namespace

std::string Calculate(std::string_view request) {
    const std::vector<std::string_view> field = Fields(request, 5);
    const cli::Units units{field[2] == "m"};
    calc::LineType lineType = calc::kLadderLine;
    float lineConstant = calc::kLadderLineConstant;
    if (field[3] == "twinlead") {
        lineType = calc::kTwinlead;
        lineConstant = calc::kTwinleadConstant;
    } else if (field[3] == "vf") {
        float vf = 0.0f;
        if (!calc::ParseLength(field[4], vf) || !(vf >= 0.5f && vf <= 1.0f)) {
            return Refusal("bad_vf", "The velocity factor is a number from 0.5 to 1, as 0.9.");
        }
        lineConstant = static_cast<float>(static_cast<double>(vf) * kFreeSpaceFeetMhz);
    }
    float frequency = 0.0f;
    if (!calc::ScanFrequency(field[0], frequency)) {
        return Refusal("bad_frequency", "The frequency is not a number. Type it in MHz, as 7.15.");
    }
    float typedLength = 0.0f;
    if (!calc::ParseLength(field[1], typedLength)) {
        return Refusal("bad_length",
                       units.metres ? "The length is not a number. Type it in metres, as 41.15."
                                    : "The length is not a number. Type it in feet, as 135.");
    }
    const float feet = units.metres ? cli::FeetFromMetres(typedLength) : typedLength;

    Positions positions;
    if (field[3] != "vf") {
        // The two old lines: the calculation itself, exactly as pelk-cli runs it.
        calc::Working working;
        switch (calc::Compute(frequency, feet, lineType, working)) {
        case calc::Outcome::Ok:
            break;
        case calc::Outcome::NoFrequency:
            return Refusal("no_frequency", "Please enter a frequency.");
        case calc::Outcome::OutOfRange:
            return Refusal("out_of_range", kOutOfRange);
        }
        positions.imax = working.imax;
    } else {
        // A line of one's own: the calculation up to the loop fraction, which does not
        // depend on the line, then the positions with this line's constant.
        const calc::Explanation ex =
            calc::ComputeExplained(frequency, feet, lineType, calc::Arithmetic::Software);
        if (ex.outcome == calc::Outcome::NoFrequency) {
            return Refusal("no_frequency", "Please enter a frequency.");
        }
        if (ex.reached < calc::Stage::LoopFraction ||
            !CurrentMaxima(frequency, lineConstant, ex.loopFraction, positions)) {
            return Refusal("out_of_range", kOutOfRange);
        }
    }

    if (!VoltageMaxima(frequency, lineConstant, positions)) {
        return Refusal("out_of_range", kOutOfRange);
    }

    std::string out = "{";
    JsonField(out, "verdict", "ok");
    JsonField(out, "frequency", Shortest(frequency));
    JsonField(out, "length", Shortest(typedLength));
    JsonField(out, "feet", Shortest(feet));
    JsonField(out, "unit", units.Symbol());
    JsonField(out, "constant", Shortest(lineConstant));
    const double wavelength = static_cast<double>(lineConstant) / static_cast<double>(frequency);
    JsonField(out, "wavelength", cli::Fixed(units.Show(wavelength), units.Decimals()));
    JsonField(out, "line", calc::FormatImaxLine(positions.imax));
    std::vector<std::string> shown;
    for (const float position : positions.imax) {
        shown.push_back(Shown(position, units));
    }
    JsonList(out, "imax", shown);
    shown.clear();
    for (const float position : positions.vmax) {
        shown.push_back(Shown(position, units));
    }
    JsonList(out, "vmax", shown);
    out += '}';
    return out;
}

std::string BandMap(std::string_view request) {
    const std::vector<std::string_view> field = Fields(request, 8);
    const cli::Units units{field[2] == "m"};
    const std::string_view unitWord = units.metres ? "metres" : "feet";
    cli::FeedlineInput input;
    input.suggest = true;
    input.draw = true;
    double dipole = 0.0;
    if (!ParseRun(field[0], units, true, input.runFeet)) {
        return Refusal("bad_run", "The run of line is a length from 0 to 100000 ft (30480 m), in " +
                                      std::string(unitWord) + ".");
    }
    if (!ParseRun(field[1], units, false, dipole)) {
        return Refusal("bad_length", "The dipole's length is not a number of " +
                                         std::string(unitWord) + " (0 or more).");
    }
    input.dipoleFeet = static_cast<float>(dipole);
    if (field[3] == "ladder") {
        input.line = calc::kLadderLine;
    } else if (field[3] == "twinlead") {
        input.line = calc::kTwinlead;
    } else {
        return Refusal("bad_line", "The band map knows the two lines: 450 ohm ladder line and "
                                   "300 ohm twinlead.");
    }
    if (!ParseMargin(field[4], input.margin)) {
        return Refusal("bad_margin", "The margin is a fraction of the line wavelength above 0 and "
                                     "below 0.25, as 0.0625 or 1/16.");
    }
    if (!ParseBands(field[5], input.bands)) {
        return Refusal("bad_bands", "Choose at least one band.");
    }
    if (!ParseRun(field[6], units, true, input.rangeFrom) ||
        !ParseRun(field[7], units, true, input.rangeTo) || input.rangeFrom > input.rangeTo) {
        return Refusal("bad_range", "The range is two lengths from 0 to 100000 ft (30480 m), "
                                    "the first not greater than the second.");
    }
    cli::FeedlineReport report;
    if (cli::MakeReport(input, report) != calc::Outcome::Ok) {
        return Refusal("out_of_range", kOutOfRange);
    }
    // The band map's figures as pelk-cli --feedline --suggest --format json gives them: the
    // same names, the unit in every length's name, the same decimals (as texts here).
    const int d = units.Decimals();
    const auto unit = [&](std::string_view stem) {
        return std::string(stem) + std::string(units.Symbol());
    };
    std::string out = "{";
    JsonField(out, "verdict", "ok");
    JsonField(out, "unit", units.Symbol());
    out += ",\"bands\":[";
    for (const cli::BandReport& band : report.bands) {
        out += out.back() == '[' ? "{" : ",{";
        JsonField(out, "band", std::string(band.band.name) + " m");
        JsonField(out, "frequency_mhz", cli::Fixed(band.band.mhz, 3));
        JsonField(out, unit("line_wavelength_"), cli::Fixed(units.Show(band.wavelength), d));
        JsonField(out, unit("margin_"), cli::Fixed(units.Show(band.marginFeet), d));
        JsonField(out, unit("current_max_"), cli::Fixed(units.Show(band.currentMax), d));
        JsonField(out, unit("to_current_max_"), cli::Fixed(units.Show(band.toCurrentMax), d));
        JsonField(out, "to_current_max_wl", cli::Fixed(band.toCurrentMax / band.wavelength, 4));
        JsonField(out, unit("voltage_max_"), cli::Fixed(units.Show(band.voltageMax), d));
        JsonField(out, unit("to_voltage_max_"), cli::Fixed(units.Show(band.toVoltageMax), d));
        JsonField(out, "to_voltage_max_wl", cli::Fixed(band.toVoltageMax / band.wavelength, 4));
        JsonField(out, "verdict", cli::VerdictText(band.verdict));
        out += '}';
    }
    out += "],\"intervals\":[";
    for (const cli::ShownInterval& item : cli::ShowIntervals(report.ok, input.runFeet, units)) {
        out += out.back() == '[' ? "{" : ",{";
        JsonField(out, unit("from_"), cli::Fixed(item.from, d));
        JsonField(out, unit("to_"), cli::Fixed(item.to, d));
        JsonField(out, unit("width_"), cli::Fixed(item.to - item.from, d));
        JsonField(out, unit("change_"), cli::Fixed(item.change, d));
        out += '}';
    }
    out += ']';
    JsonField(out, "svg", cli::BandMapSvg(report, units));
    out += '}';
    return out;
}

} // namespace pelk::web
