/*
 * Declares the band map's command line options and carries out the request once they are parsed.
 * AddFeedlineOptions binds the options to a FeedlineArgs and has to run before the app parses;
 * RunFeedline comes after, turns the typed text into a FeedlineInput, has MakeReport compute the
 * report, then writes the picture and the table. Lengths, lists and names stay text until then, so
 * the parsers here set the rules, and RunFeedline prints a refusal as one line on err. Arguments
 * are checked before any output, so a refused one leaves neither picture nor table.
 */
#include "cli/feedline_options.h"

#include "cli/feedline_file.h"
#include "cli/feedline_format.h"
#include "cli/feedline_svg.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

namespace pelk::cli {

namespace {

constexpr const char* kGroup = "Band map (--feedline)";

// Strips spaces and tabs at both ends; text of nothing else gives an empty view. The result points
// into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The user's text in an error line, with anything a terminal would act on made visible.
std::string Quote(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // The escape character 0x1b prints as \x1b, so it cannot recolour or move the terminal's
        // text. The byte is unsigned because a negative char would count as below 0x20 and garble
        // UTF-8 letters.
        if (byte < 0x20 || byte == 0x7f) {
            quoted += "\\x";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 15];
        } else {
            quoted += ch;
        }
    }
    quoted += '"';
    return quoted;
}

// The whole text must be the number: 1.5x stops from_chars before end and fails, though value is
// then already 1.5. from_chars also refuses leading blanks and a leading +, but takes inf and nan,
// so a caller needs a range check of its own.
bool ParseNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::string LengthText(double feet, const Units& units) {
    return Fixed(units.Show(feet), 0) + " " + std::string(units.Symbol());
}

// The value of an option the program declared, as the user typed it.
std::optional<std::string> Given(const CLI::App& app, const char* name) {
    // Asks the app instead of FeedlineArgs, because the program may have declared an option of
    // this name with storage of its own. An undeclared option and one not typed both give nullopt.
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr || option->count() == 0)
        return std::nullopt;
    return option->as<std::string>();
}

// Besides the names, the numbers 0, 1 and -1 are accepted; -1 keeps its own LineType value and
// does not become kTwinlead. Matching is exact, so Ladder fails, and line then stays as it was.
bool ParseLine(std::string_view text, calc::LineType& line) {
    if (text == "ladder" || text == "0")
        line = calc::kLadderLine;
    else if (text == "twinlead" || text == "1" || text == "-1")
        line = text == "-1" ? calc::LineType{-1} : calc::kTwinlead;
    else
        return false;
    return true;
}

bool ParseFormat(std::string_view text, Format& format) {
    if (text == "text")
        format = Format::Text;
    else if (text == "csv")
        format = Format::Csv;
    else if (text == "json")
        format = Format::Json;
    else
        return false;
    return true;
}

} // namespace

// Ticks each named band in chosen and collects the ticked ones at the end, so repeats count once
// and the result follows the order of kBands, not the order typed: 20,40m,20 gives two bands.
bool ParseBandList(std::string_view text, std::vector<Band>& bands, std::string& reason) {
    std::array<bool, kBands.size()> chosen{};
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // For the last name comma is npos, and substr cuts the huge count to what is left. After a
        // trailing comma start equals the text's size, which substr allows; the name is then empty
        // and refused.
        std::string_view name = Trim(text.substr(start, comma - start));
        // One m may follow the number, with or without a blank: 40 m becomes 40. Of 40mm only the
        // last m goes, so it is reported as the unknown band 40m.
        if (!name.empty() && (name.back() == 'm' || name.back() == 'M'))
            name = Trim(name.substr(0, name.size() - 1));
        if (name.empty()) {
            reason = "a band is missing in the list";
            return false;
        }
        const auto band = std::find_if(kBands.begin(), kBands.end(),
                                       [&](const Band& b) { return b.name == name; });
        if (band == kBands.end()) {
            reason = "unknown band " + Quote(name) +
                     "; the bands are 160, 80, 60, 40, 30, 20, 17, 15, 12 and 10";
            return false;
        }
        chosen[static_cast<std::size_t>(band - kBands.begin())] = true;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Reached only once the whole list has been accepted, so a faulty list leaves the caller's
    // bands untouched.
    bands.clear();
    for (std::size_t i = 0; i < kBands.size(); ++i)
        if (chosen[i])
            bands.push_back(kBands[i]);
    return true;
}

// Takes a decimal or a single fraction: 1/16 gives 1 / 16 = 0.0625. Only the first slash splits,
// so 1/2/3 fails because 2/3 is not a number. margin is set only on success.
bool ParseMargin(std::string_view text, double& margin, std::string& reason) {
    double value = 0.0;
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        if (!ParseNumber(text, value)) {
            reason = "not a number (a fraction of the line wavelength, as 0.0625 or 1/16)";
            return false;
        }
    } else {
        double numerator = 0.0;
        double denominator = 0.0;
        // A zero denominator is caught before the division, so that 1/0 is called a bad fraction
        // rather than a value out of range.
        if (!ParseNumber(text.substr(0, slash), numerator) ||
            !ParseNumber(text.substr(slash + 1), denominator) || denominator == 0.0) {
            reason = "not a fraction (a fraction of the line wavelength, as 0.0625 or 1/16)";
            return false;
        }
        value = numerator / denominator;
    }
    // Neither bound is allowed, so 1/4 is refused.
    if (!(value > 0.0 && value < 0.25)) { // also refuses NaN
        reason = "must lie above 0 and below 0.25 (a fraction of the line wavelength)";
        return false;
    }
    margin = value;
    return true;
}

// Reads text in the user's unit and gives feet. capped says whether kLongestRunFeet applies: it
// does for RUN and both ends of --range, not for the dipole's LENGTH.
bool ParseRunLength(std::string_view text, const Units& units, bool capped, double& feet,
                    std::string& reason) {
    float typed = 0.0f;
    // Infinity and NaN have to go here: NaN would pass both comparisons below, and infinity would
    // pass when capped is false.
    if (!calc::ParseLength(text, typed) || !std::isfinite(typed)) {
        reason = "Please enter a number.";
        return false;
    }
    if (typed < 0.0f) {
        reason = "a length must not be negative";
        return false;
    }
    const float inFeet = units.metres ? FeetFromMetres(typed) : typed;
    // Compared after the conversion, so the limit is the same length in either unit; the message
    // gives it in the user's.
    if (capped && inFeet > kLongestRunFeet) {
        reason = "longer than the " + LengthText(kLongestRunFeet, units) + " the band map handles";
        return false;
    }
    feet = inFeet;
    return true;
}

// Exactly one colon is needed, so 40:50:60 is refused. Equal ends are allowed and give a range of
// a single run.
bool ParseRange(std::string_view text, const Units& units, double& from, double& to,
                std::string& reason) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
        reason = "expected FROM:TO";
        return false;
    }
    // Both ends are read into locals, so from and to change together or not at all.
    double lo = 0.0;
    double hi = 0.0;
    std::string why;
    if (!ParseRunLength(text.substr(0, colon), units, true, lo, why)) {
        reason = "FROM: " + why;
        return false;
    }
    if (!ParseRunLength(text.substr(colon + 1), units, true, hi, why)) {
        reason = "TO: " + why;
        return false;
    }
    if (lo > hi) {
        reason = "FROM is greater than TO";
        return false;
    }
    from = lo;
    to = hi;
    return true;
}

// CLI11 keeps references to the fields of args and fills them while parsing, so args must live
// until the app has parsed. --feedline is declared first because later options name it in needs.
void AddFeedlineOptions(CLI::App& app, FeedlineArgs& args) {
    CLI::Option* feedline =
        app.add_option("--feedline", args.feedline,
                       "Band map: for a feed line of RUN ft on a dipole of LENGTH ft, on each "
                       "band the current and the voltage maximum nearest the tuner end, their "
                       "distance in ft and in line wavelengths, and a verdict: \"near current "
                       "max\" (low impedance, high current at the tuner), \"near voltage "
                       "max\" (high impedance, high voltage) or \"ok\". Rule of thumb, not a "
                       "measurement: the tuner end counts as near a maximum when it lies "
                       "within the margin (a fraction of the line wavelength, see --margin) "
                       "of it.")
            ->type_name("RUN LENGTH")
            ->option_text("RUN LENGTH")
            ->group(kGroup);
    // CLI11 throws when a name is declared twice, so --bands, --line and --format are added only
    // if the program has none yet. RunFeedline reads them through Given, which finds them in
    // either case.
    if (app.get_option_no_throw("--bands") == nullptr)
        app.add_option("--bands", args.bands,
                       "Bands for --feedline, in metres, comma-separated: 160, 80, 60, 40, "
                       "30, 20, 17, 15, 12, 10 (default all)")
            ->group(kGroup);
    if (app.get_option_no_throw("--line") == nullptr)
        app.add_option("--line", args.line, "Feed line: ladder (450 ohm, default) or twinlead")
            ->group(kGroup);
    if (app.get_option_no_throw("--format") == nullptr)
        app.add_option("--format", args.format, "Output: text (default), csv or json")
            ->group(kGroup);
    // needs makes parsing fail when the option is typed without --feedline. It is set on each
    // option from here on; the three above have no such tie.
    app.add_option("--margin", args.margin,
                   "With --feedline: how close counts as near a maximum, as a fraction of the "
                   "line wavelength (0.0625 or 1/16, the default; above 0, below 0.25). A "
                   "rule of thumb.")
        ->type_name("FRACTION")
        ->needs(feedline)
        ->group(kGroup);
    app.add_flag("--suggest", args.suggest,
                 "With --feedline: the runs within --range that are ok on every chosen band, "
                 "as intervals, smallest change from RUN first (exact, shown on a 0.1 ft or "
                 "0.01 m grid). With --format csv only this table is written.")
        ->needs(feedline)
        ->group(kGroup);
    app.add_option("--range", args.range,
                   "With --feedline: the runs --suggest searches and --svg draws (default RUN "
                   "- 50 ft to RUN + 50 ft, never below 0)")
        ->type_name("FROM:TO")
        ->needs(feedline)
        ->group(kGroup);
    app.add_option("--svg", args.svg,
                   "With --feedline: also draw the band map over --range as an SVG picture "
                   "(replaces FILE whole; refuses anything but a regular file)")
        ->type_name("FILE")
        ->needs(feedline)
        ->group(kGroup);
    app.add_flag("--metres", args.metres,
                 "With --feedline: RUN, LENGTH and --range are typed in metres, and every "
                 "length shown is in metres")
        ->needs(feedline)
        ->group(kGroup);
}

// Returns nullopt when --feedline was not typed, so that the caller can go on with other work;
// otherwise the exit code, 0 or 1.
std::optional<int> RunFeedline(const CLI::App& app, const FeedlineArgs& args, std::ostream& out,
                               std::ostream& err) {
    const CLI::Option* feedline = app.get_option_no_throw("--feedline");
    if (feedline == nullptr || feedline->count() == 0)
        return std::nullopt;
    const std::string program = app.get_name().empty() ? "pelk-cli" : app.get_name();
    auto fail = [&](std::string_view what, std::string_view text, std::string_view reason) {
        err << program << ": " << what << ' ' << Quote(text) << ": " << reason << '\n';
        return 1;
    };

    // Parsing is over by now, so --metres applies to the lengths wherever it stood on the command
    // line.
    const Units units{args.metres};
    FeedlineInput input;
    std::string reason;
    double dipole = 0.0;
    if (!ParseRunLength(args.feedline.first, units, true, input.runFeet, reason))
        return fail("RUN", args.feedline.first, reason);
    if (!ParseRunLength(args.feedline.second, units, false, dipole, reason))
        return fail("LENGTH", args.feedline.second, reason);
    // The cast loses nothing: ParseRunLength computed the value as a float.
    input.dipoleFeet = static_cast<float>(dipole);

    // Empty text, typed or left at the default, skips the parser and keeps the value FeedlineInput
    // starts with. --line and --format below work the same way, with format starting as Text.
    const std::string bands = Given(app, "--bands").value_or(args.bands);
    if (!bands.empty() && !ParseBandList(bands, input.bands, reason))
        return fail("--bands", bands, reason);
    const std::string line = Given(app, "--line").value_or(args.line);
    if (!line.empty() && !ParseLine(line, input.line))
        return fail("--line", line, "the line is ladder or twinlead");
    const std::string formatText = Given(app, "--format").value_or(args.format);
    Format format = Format::Text;
    if (!formatText.empty() && !ParseFormat(formatText, format))
        return fail("--format", formatText, "the format is text, csv or json");
    if (!args.margin.empty() && !ParseMargin(args.margin, input.margin, reason))
        return fail("--margin", args.margin, reason);

    // The default depends on RUN, so it is set first, and ParseRange overwrites it when --range
    // was typed. With 50 ft to each side, a RUN of 30 ft gives 0 to 80.
    input.rangeFrom = std::max(0.0, input.runFeet - kDefaultRangeFeet);
    input.rangeTo = input.runFeet + kDefaultRangeFeet;
    if (!args.range.empty() &&
        !ParseRange(args.range, units, input.rangeFrom, input.rangeTo, reason))
        return fail("--range", args.range, reason);
    input.suggest = args.suggest;
    input.draw = !args.svg.empty();
    // An empty file name and a missing option both leave args.svg empty; Given tells them apart,
    // and only the first is an error.
    if (!input.draw && Given(app, "--svg"))
        return fail("--svg", args.svg, "no file name");

    FeedlineReport report;
    // RUN has passed its own limit by now, while LENGTH was read uncapped, so a refusal here is
    // reported against LENGTH.
    switch (MakeReport(input, report)) {
    case calc::Outcome::Ok:
        break;
    case calc::Outcome::NoFrequency: // every band has a frequency; kept for completeness
    case calc::Outcome::OutOfRange:
        return fail("LENGTH", args.feedline.second, "The frequency or length is out of range.");
    }
    // The picture first: when it cannot be written, no table claims success.
    if (input.draw) {
        const std::string failure = ReplaceFile(args.svg, BandMapSvg(report, units));
        if (!failure.empty())
            return fail("--svg", args.svg, failure);
    }
    WriteReport(out, report, units, format);
    // Flushing brings out a write error still hidden in the buffer, such as a full disk, so that
    // the exit code can report it.
    out.flush();
    return out ? 0 : 1;
}

} // namespace pelk::cli
