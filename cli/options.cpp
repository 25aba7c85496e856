// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"

#include "bandmap/bandmap.h"
#include "bandmap/lines.h"
#include "calc/quote.h"
#include "cli/messages.h"
#include "cli/modes.h"
#include "report/messages.h"
#include "report/output.h"
#include "report/typed.h"
#include "report/words.h"

#include <CLI/CLI.hpp>

namespace pelk::cli {
namespace {

// Wrap starts a new line before a word that would pass this column; a single word longer than the
// line is left whole.
constexpr std::size_t kHelpWidth = 80;
// Leaves 80 - 30 = 50 columns for the text of each description.
constexpr std::size_t kHelpColumn = 30; // where the descriptions start

// The group names do two jobs: AddOptions tags each option with one, and HelpText prints them as
// headings and picks the options by them. An option whose group is not in HelpText's list would
// work but not appear in the help.
constexpr const char* kModes = "Modes";
constexpr const char* kOutput = "Line and output";
constexpr const char* kBandMap = "Band map (with --feedline)";
constexpr const char* kAntenna = "Antenna model (--model nec)";
constexpr const char* kGeneral = "General";

constexpr std::string_view kDescription =
    "Where the current maxima (Imax points, current loops) lie along the open-wire feed line "
    "of a centre-fed dipole, in feet from the feed point, by the calculation of Pelk: the "
    "same figures as the window, to the last digit.";

// HelpText copies this as it stands, without Wrap, so its line breaks and indents are set by hand
// and a new line has to be kept within the width here.
constexpr std::string_view kUsage =
    "Usage: pelk-cli FREQUENCY LENGTH [LINE] [--format FORMAT] [--metres]\n"
    "                [--model nec|rule] [antenna options]\n"
    "       pelk-cli FREQUENCY LENGTH [LINE] --explain\n"
    "       pelk-cli --bands LENGTH [LINE] [--format FORMAT] [--metres]\n"
    "                [--model nec|rule] [antenna options]\n"
    "       pelk-cli --sweep FROM:TO:STEP LENGTH [LINE] [--format FORMAT] [--metres]\n"
    "                [--model nec|rule] [antenna options]\n"
    "       pelk-cli --batch [FILE] [--line LINE] [--format FORMAT] [--metres]\n"
    "       pelk-cli --feedline RUN LENGTH [LINE] [--bands LIST] [band-map options]\n"
    "                [--model nec|rule] [antenna options]\n";

constexpr std::string_view kFooter =
    "LINE is ladder (450 ohm ladder line, the default), twinlead (300 ohm), or the form's "
    "line type 0, 1 or -1. Options go in any order, a mode's inputs anywhere after it; -- "
    "ends the options; an option given twice takes the last value. Exit status: 0 when every "
    "result was given, 1 when an input was "
    "refused, a file could not be read or written or memory ran out, 2 for a command line "
    "that cannot be understood. The field names of CSV and JSON output, and examples: man "
    "pelk-cli.";

// Appends `text` wrapped to kHelpWidth, every line indented by `indent`; the first line starts
// at column `at` (the caller has written that much of it).
void Wrap(std::string& out, std::string_view text, std::size_t indent, std::size_t at) {
    std::size_t column = at;
    // True at the start even when the caller has already written something: it means that no space
    // is due before the next word, since the caller's text brings its own gap.
    bool lineEmpty = true;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', i);
        if (start == std::string_view::npos) {
            break;
        }
        // After the last word find gives npos, which is larger than any size, so the minimum is
        // the end of the text.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        // The 1 is the space before the word. At column 75 a word of 4 letters ends at 80 and
        // stays; one of 5 would end at 81 and moves down. Without the lineEmpty test an overlong
        // word would leave an empty line above it.
        if (!lineEmpty && column + 1 + word.size() > kHelpWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
        i = end;
    }
    // Written for an empty text too, so the caller can rely on starting a new line afterwards.
    out += '\n';
}

// The name as the help and the messages show it. The positional has only its type name to show,
// "FREQUENCY LENGTH [LINE]"; other options give all their spellings and then the value, as
// "-h,--help" or "--format FORMAT".
std::string OptionName(const CLI::Option& option) {
    if (option.get_positional()) {
        return option.get_type_name();
    }
    std::string name = option.get_name(false, true);
    if (!option.get_type_name().empty()) {
        name += ' ';
        name += option.get_type_name();
    }
    return name;
}

} // namespace

// Tells whether an option was on the command line, which its value cannot: `--line ""` leaves the
// same empty text as no --line at all. A null pointer counts as not given, so the result of a
// failed lookup can be passed in directly.
bool Given(const CLI::Option* option) {
    return option != nullptr && option->count() > 0;
}

// Declares every option and ties it to a field of `o`, which CLI11 writes during the parse; `o`
// must therefore stay where it is and live as long as `app` is used. The option handles kept in
// `o` are what ChooseMode asks later, so this has to run before ParseCommandLine and ChooseMode.
void AddOptions(CLI::App& app, Options& o) {
    app.name("pelk-cli");
    app.description(std::string(kDescription));
    app.set_help_flag("-h,--help", "Show this help and exit")->group(kGeneral);
    app.set_version_flag("--version", std::string("pelk-cli ") + PELK_CLI_VERSION,
                         "Show the program's version and exit")
        ->group(kGeneral);

    // Collects the plain words of every mode, not only those of FREQUENCY LENGTH; ChooseMode
    // shares them out once the mode is known.
    app.add_option("words", o.words,
                   "One result line, exactly as the window shows it after Compute. FREQUENCY "
                   "in MHz is read as the window reads it (text after the number is ignored, "
                   "with a note); LENGTH of the dipole in feet. With --bands, --sweep or "
                   "--feedline the word after their inputs is their LINE.")
        ->type_name("FREQUENCY LENGTH [LINE]")
        ->group(kModes);
    CLI::Option* explain =
        app.add_flag("--explain", o.explain,
                     "With FREQUENCY LENGTH: the working behind the result, every stored "
                     "value with its bits")
            ->group(kModes);
    // A flag to CLI11: FILE is not its value but lands in `words`. The type name is there for the
    // help, and it is also what makes TakesWords recognise the option. --sweep and --feedline are
    // declared the same way.
    CLI::Option* batch =
        app.add_flag("--batch", o.batchMode,
                     "Rows of FREQUENCY<TAB>LENGTH[<TAB>LINE] from FILE (standard input "
                     "without FILE or with -), one record out per row, each as soon as its "
                     "row is read. Blank rows and rows starting with # are skipped: they get "
                     "no record.")
            ->type_name("[FILE]")
            ->group(kModes);
    // Takes a value of its own, unlike the other modes, because with --feedline it is a list. The
    // value is optional, so that LENGTH may also stand elsewhere among the words; ChooseMode
    // brings the two forms together.
    CLI::Option* bands =
        app.add_option("--bands", o.bands,
                       "Without --feedline: one row per HF band (160 m to 10 m, one frequency "
                       "each) for a dipole of LENGTH ft. With --feedline: the bands of the "
                       "band map, a comma-separated LIST of bands in metres (80: the whole "
                       "allocation of the region), a band narrowed to a segment (80:3.5-3.6) "
                       "or pinned to one frequency (40:7.03), or any range or frequency in MHz "
                       "(10.1-10.15, 14.03); default 160 m to 6 m of the region, 630 and 2200 "
                       "on request.")
            ->expected(0, 1)
            ->type_name("LENGTH|LIST")
            ->group(kModes);
    CLI::Option* sweep =
        app.add_flag("--sweep", o.sweepMode,
                     "One row per frequency from FROM MHz in steps of STEP (plain decimals, as "
                     "7.0:7.3:0.05) up to TO: the last row is TO when a whole number of steps "
                     "reaches it, else the last step below it; for a dipole of LENGTH ft")
            ->type_name("FROM:TO:STEP LENGTH")
            ->group(kModes);
    CLI::Option* feedline =
        app.add_flag("--feedline", o.feedlineMode,
                     "Band map: for a feed line of RUN ft on a dipole of LENGTH ft, on each "
                     "band its clearance: how close the tuner end comes to a current or a "
                     "voltage maximum at any frequency of the band (its whole allocation "
                     "unless narrowed, see --bands) and any velocity factor within "
                     "--vf-tolerance, in line wavelengths and in ft, where that worst case "
                     "lies, and a verdict: \"ok\" when the clearance reaches the margin "
                     "(--margin), else \"near\" or \"at\" a \"current max\" (low "
                     "impedance, high current at the tuner) or a \"voltage max\" (high "
                     "impedance, high voltage). A rule of thumb, not a measurement. LINE may "
                     "also be a preset: wireman-551, wireman-552, wireman-553, wireman-554, "
                     "open-wire.")
            ->type_name("RUN LENGTH")
            ->group(kModes);

    o.lineOption = app.add_option("--line", o.line,
                                  "Feed line: ladder (default) or twinlead; for --batch the "
                                  "line of rows that give none")
                       ->type_name("LINE")
                       ->group(kOutput);
    CLI::Option* format =
        app.add_option("--format", o.format,
                       "Output: text (default), csv or json, in every mode. --batch writes CSV "
                       "after one header line and JSON as one object a line. --explain and "
                       "--svg - write text and the picture alone: with them only text is "
                       "accepted.")
            ->type_name("FORMAT")
            ->group(kOutput);

    CLI::Option* margin =
        app.add_option("--margin", o.margin,
                       "The clearance a band needs to be ok, as a fraction of the line "
                       "wavelength: 0.0625 or 1/16 (the default), above 0 and below 0.25")
            ->type_name("FRACTION")
            ->group(kBandMap);
    CLI::Option* suggest =
        app.add_flag("--suggest", o.suggest,
                     "Also the runs within --range whose clearance reaches the margin on "
                     "every chosen band, as intervals at their exact ends (to 0.01 ft or "
                     "0.001 m, rounded inwards), longer and shorter than RUN listed apart, "
                     "nearest first; when none does, the runs with the best clearance there "
                     "is and the bands that limit them. With --format csv only the intervals "
                     "are written, one a row.")
            ->group(kBandMap);
    CLI::Option* range = app.add_option("--range", o.range,
                                        "The runs --suggest searches and --svg draws (default "
                                        "RUN - 50 ft to RUN + 50 ft, never below 0)")
                             ->type_name("FROM:TO")
                             ->group(kBandMap);
    CLI::Option* svg =
        app.add_option("--svg", o.svg,
                       "Also draw the band map over --range as an SVG picture in FILE (replaced "
                       "whole; refused when it is not a regular file you may write). With "
                       "FILE - the picture alone goes to standard output.")
            ->type_name("FILE")
            ->group(kBandMap);

    app.add_flag("--metres", o.metres,
                 "Every length is typed in metres (LENGTH, RUN, --range, --line-constant) "
                 "and shown in metres, in every mode: positions to two decimals, CSV and "
                 "JSON names ending in _m")
        ->group(kOutput);
    CLI::Option* region =
        app.add_option("--region", o.region,
                       "The IARU region whose band plan gives each band's range: 1 (Europe, "
                       "Africa, the Middle East), 2 (the Americas, the default) or 3 (Asia and "
                       "the Pacific)")
            ->type_name("1|2|3")
            ->group(kBandMap);
    CLI::Option* vf =
        app.add_option("--vf", o.velocityFactor,
                       "The line's velocity factor, 0.5 to 1, in place of LINE's (ladder line "
                       "0.901, twinlead 0.800)")
            ->type_name("FACTOR")
            ->group(kBandMap);
    CLI::Option* constant =
        app.add_option("--line-constant", o.lineConstant,
                       "The line's constant in ft x MHz (m x MHz with --metres), the line "
                       "wavelength times the frequency, in place of LINE's (ladder line 886, "
                       "twinlead 787)")
            ->type_name("CONSTANT")
            ->group(kBandMap);
    CLI::Option* tolerance =
        app.add_option("--vf-tolerance", o.tolerance,
                       "How far the real line's velocity factor may lie from its figure, as 3% "
                       "or 0.03 (0 to 25%, default 0): every band's clearance holds for every "
                       "factor within it")
            ->type_name("PERCENT")
            ->group(kBandMap);
    app.add_option("--completion", o.completion,
                   "Write the completion script of SHELL (bash, zsh or fish) for pelk-cli and "
                   "exit; the packages install them where each shell looks")
        ->type_name("SHELL")
        ->group(kGeneral);
    // The parse itself refuses these without --feedline, and ParseFailure words the refusal.
    // --model and the antenna options are not in the list, since --bands and --sweep accept them
    // too; ChooseMode checks those.
    for (CLI::Option* option : {margin, suggest, range, svg, region, vf, constant, tolerance}) {
        option->needs(feedline);
    }

    o.modelOption =
        app.add_option("--model", o.model,
                       "Where the maxima come from: nec, a NEC-2 model of the antenna (run by "
                       "nec2c) and the standing wave on the line, or rule, the rule of thumb "
                       "of the window. The band map uses nec unless told; FREQUENCY LENGTH, "
                       "--bands and --sweep use rule unless told (with nec they print the "
                       "model's eight current maxima); --batch is the rule's alone.")
            ->type_name("nec|rule")
            ->group(kAntenna);
    // Each entry is the field that receives the text, then the option's name and its description.
    // The fields are strings: nothing is checked or converted at this point.
    const std::pair<std::string*, std::pair<const char*, const char*>> antenna[] = {
        {&o.height,
         {"--height", "The feed point's height above the ground in ft (m with --metres), the "
                      "apex of an inverted V: default 50 ft"}},
        {&o.ground,
         {"--ground", "The ground under the antenna: free (space), perfect, poor (relative "
                      "permittivity 13, 0.002 S/m), average (13, 0.005 S/m, the default), "
                      "good (20, 0.0303 S/m), sea (81, 5 S/m), or EPSILON,SIGMA; a real "
                      "ground is modelled by the Sommerfeld-Norton method"}},
        {&o.wire,
         {"--wire", "The antenna's copper wire: an AWG gauge (14, the default) or a diameter "
                    "with its unit (1.6mm, 0.064in)"}},
        {&o.apex,
         {"--apex", "The angle between the legs of an inverted V in degrees, 30 to 180 "
                    "(180, the default, is a flat top)"}},
        {&o.z0,
         {"--z0", "The line's characteristic impedance in ohms, in place of LINE's (ladder "
                  "450, twinlead 300, the Wireman lines 450, open-wire 600)"}},
        {&o.loss,
         {"--loss", "The line's loss in dB per 100 ft at a frequency, as 0.2@10 (MHz; 10 when "
                    "left out), scaled with the root of the frequency; default 0"}},
        {&o.tunerRange,
         {"--tuner-range", "The impedances the tuner matches, LO:HI ohms (as 20:2000): a "
                           "band is ok only when the tuner end stays within them across the "
                           "band, and the suggestions keep to them"}},
    };
    // Runs parallel to the table above, entry by entry: the third, WIRE, belongs to --wire. A new
    // antenna option needs its type name at the same position, or the loop would mislabel those
    // after it and read past the end.
    const char* types[] = {"FEET", "GROUND", "WIRE", "DEGREES", "OHMS", "DB[@MHZ]", "LO:HI"};
    std::size_t t = 0;
    for (const auto& [target, text] : antenna) {
        CLI::Option* option = app.add_option(text.first, *target, text.second)
                                  ->type_name(types[t++])
                                  ->group(kAntenna);
        o.antennaOptions.push_back(option);
    }

    // An option of one value given again: the last one wins, as in curl and git.
    for (CLI::Option* option : app.get_options([](const CLI::Option* opt) {
             // The positional is left out because it must keep all its words, and flags, with an
             // expected maximum of 0, because they have no value to choose between. The loop has
             // to come after the last add_option to reach every option.
             return !opt->get_positional() && opt->get_expected_max() != 0;
         })) {
        option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
    // One mode at a time; --bands alone is a mode, with --feedline its band list.
    batch->excludes(bands)->excludes(sweep)->excludes(feedline)->excludes(explain);
    // CLI11 makes an exclusion hold in both directions, so each pair is named once. The pair
    // --bands and --feedline is absent on purpose, as the two are used together.
    bands->excludes(sweep)->excludes(explain);
    sweep->excludes(feedline)->excludes(explain);
    feedline->excludes(explain);

    // Kept so that later steps can ask whether an option was given, apart from what its value is.
    o.batchOption = batch;
    o.bandsOption = bands;
    o.sweepOption = sweep;
    o.feedlineOption = feedline;
    o.formatOption = format;
    o.svgOption = svg;
    o.regionOption = region;
    o.velocityFactorOption = vf;
    o.lineConstantOption = constant;
    o.toleranceOption = tolerance;
    o.marginOption = margin;
    o.rangeOption = range;
}

namespace {

// The one message for options that do not go together.
int Conflict(std::string_view first, std::string_view second) {
    // Reads, for instance, "--explain and --metres do not go together; " followed by the hint
    // about modes. ParseFailure uses it for clashes CLI11 finds, ChooseMode for those that depend
    // on values.
    std::string message(first);
    message += " and ";
    message += second;
    message += " do not go together; ";
    message += kOneMode;
    return report::UsageError(message);
}

// A flag with a type name (--batch [FILE], --sweep FROM:TO:STEP LENGTH, ...) takes its
// inputs from the words after it.
bool TakesWords(const CLI::Option& option) {
    // Both tests are needed: --explain is a flag but has no type name, and --format has a type
    // name but takes a value of its own.
    return option.get_expected_max() == 0 && !option.get_type_name().empty();
}

// What CLI11 refused, said in the program's words: the options involved are found from the
// declared table and from what was given.
int ParseFailure(const CLI::App& app, const CLI::ParseError& error) {
    // The positional is left out, since the searches below look for an option the user can
    // recognise by its name.
    const auto options =
        app.get_options([](const CLI::Option* option) { return !option->get_positional(); });
    const auto given = [](const CLI::Option* option) { return option->count() > 0; };
    // The exception does not hand over the two options, so they are looked up again: the first
    // declared option that was given along with one it excludes. For `--sweep --batch` this says
    // "--batch and --sweep", because --batch is declared earlier.
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
        for (const CLI::Option* option : options) {
            for (const CLI::Option* other : option->get_excludes()) {
                if (given(option) && given(other)) {
                    return Conflict(option->get_name(), other->get_name());
                }
            }
        }
    }
    // Looks for a given option whose need was not met. `--margin 1/16` without --feedline is
    // answered with "--margin is an option of the band map, --feedline; " and the hint about
    // modes.
    if (dynamic_cast<const CLI::RequiresError*>(&error) != nullptr) {
        for (const CLI::Option* option : options) {
            for (const CLI::Option* needed : option->get_needs()) {
                if (given(option) && !given(needed)) {
                    return report::UsageError(option->get_name() +
                                              " is an option of the band map, " +
                                              needed->get_name() + "; " + std::string(kOneMode));
                }
            }
        }
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        const std::vector<std::string> extras = app.remaining();
        // Only the first leftover is named; the user corrects one thing at a time.
        if (!extras.empty()) {
            return report::UsageError("unknown option " + calc::Quote(extras.front()));
        }
    }
    // The other refusals name their option before a colon: "--line: 1 required ...".
    const std::string what = error.what();
    // For "--line: 1 required ..." the colon is at 6, and the six characters before it are looked
    // up as the option's name. The lookup gives null for an unknown name, where the throwing form
    // would leave this handler with a second exception.
    const std::size_t colon = what.find(':');
    const CLI::Option* option =
        colon == std::string::npos ? nullptr : app.get_option_no_throw(what.substr(0, colon));
    // No name before a colon: the first declared option whose name occurs anywhere in the message
    // is taken instead.
    if (option == nullptr) {
        for (const CLI::Option* candidate : options) {
            if (what.find(candidate->get_name()) != std::string::npos) {
                option = candidate;
                break;
            }
        }
    }
    if (option != nullptr) {
        // A flag can only fail here by having been given something, any other option by lacking
        // it, so the expected maximum decides the wording.
        if (option->get_expected_max() == 0) {
            return report::UsageError(option->get_name() + " takes no value");
        }
        // Gives, for example, "--format needs a value: --format FORMAT".
        return report::UsageError(option->get_name() + " needs a value: " + OptionName(*option));
    }
    return report::UsageError("the command line cannot be read");
}

} // namespace

// Reads the command line into `o`. True means go on to ChooseMode; false means that the answer, be
// it help, version, completion script or refusal, has already been written and exitCode is the
// program's exit status.
bool ParseCommandLine(CLI::App& app, Options& o, int argc, const char* const* argv, int& exitCode) {
    // The words after the first -- are inputs whatever they look like. CLI11 is given the
    // words before it, where an option that takes words has --batch=FILE spelt apart.
    std::vector<std::string> args;
    std::vector<std::string> afterOptions;
    bool ended = false;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Tested before the comparison with "--", so a second "--" is an input like any other
        // word.
        if (ended) {
            afterOptions.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            ended = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string_view::npos) {
            const CLI::Option* option = app.get_option_no_throw(std::string(arg.substr(0, equals)));
            // `--batch=rows.txt` becomes the two arguments `--batch` and `rows.txt`, as a flag
            // would not take the file name as its value. `--format=csv` is passed on whole for
            // CLI11 to split. Only the first = counts, so a file name may contain others.
            if (option != nullptr && TakesWords(*option)) {
                args.emplace_back(arg.substr(0, equals));
                args.emplace_back(arg.substr(equals + 1));
                continue;
            }
        }
        args.emplace_back(arg);
    }
    std::reverse(args.begin(), args.end()); // CLI11 takes them last first
    try {
        // CLI11 reports help and version as exceptions that also derive from ParseError. Their
        // handlers have to stand before the general one, or --help would end up in ParseFailure
        // and be answered as a refusal.
        app.parse(args);
    } catch (const CLI::CallForHelp&) {
        exitCode = report::WriteOutAndExit(HelpText(app));
        return false;
    } catch (const CLI::CallForAllHelp&) {
        exitCode = report::WriteOutAndExit(HelpText(app));
        return false;
    } catch (const CLI::CallForVersion& e) {
        // The exception's message is the version text set in AddOptions.
        exitCode = report::WriteOutAndExit(std::string(e.what()) + "\n");
        return false;
    } catch (const CLI::ParseError& e) {
        exitCode = ParseFailure(app, e);
        return false;
    }
    // Added only now because the parse fills `words` itself. The typed order is kept: `7.1 -- 102`
    // gives 7.1 and then 102.
    o.words.insert(o.words.end(), afterOptions.begin(), afterOptions.end());
    // Given catches `--completion ""`, which would otherwise pass as if the option were absent.
    // Answering here, before ChooseMode, means that a completion script needs no mode and no
    // inputs.
    if (!o.completion.empty() || Given(app.get_option_no_throw("--completion"))) {
        const std::string script = CompletionScript(app, o.completion);
        // An empty script is the sign that the shell's name was not recognised.
        if (script.empty()) {
            exitCode =
                report::BadValue("--completion", o.completion, "the shell is bash, zsh or fish");
        } else {
            exitCode = report::WriteOutAndExit(script);
        }
        return false;
    }
    return true;
}

// Settles which mode runs and with what. It moves the plain words into the mode's own fields of
// `o`, then checks the combinations the parse could not judge because they depend on values or on
// the mode. It stops at the first refusal with exitCode set; `chosen` may then be half filled and
// must not be used.
bool ChooseMode(Options& o, Chosen& chosen, int& exitCode) {
    // Always returns false, so a refusal is a single `return usage(...)`.
    const auto usage = [&](std::string_view message) {
        exitCode = report::UsageError(message);
        return false;
    };
    // The words a mode takes: `needed` of them, then LINE if it is given; none left over.
    std::vector<std::string>& words = o.words;
    const std::string* lineWord = nullptr;
    // With two words needed, `7.1 102 ladder` leaves `ladder` as the line word, `7.1 102` leaves
    // none, and a fourth word is refused by name.
    const auto take = [&](std::string_view mode, std::size_t needed, std::string_view inputs) {
        if (words.size() < needed) {
            return usage(std::string(mode) + " needs " + std::string(inputs));
        }
        const std::size_t most = needed + 1;
        if (words.size() > most) {
            return usage(calc::Quote(words[most]) + " is not an input of " + std::string(mode) +
                         "; " + std::string(kOneMode));
        }
        if (words.size() == most) {
            // Points into `words`, so the vector must not change after this; the insertion for
            // --bands is made before `take` is called.
            lineWord = &words[needed];
        }
        return true;
    };
    // Comes before the test for --bands, because the two may be given together and --bands is then
    // the band list, left as it is in o.bands.
    if (o.feedlineMode) {
        chosen.mode = Mode::BandMap;
        if (!take("--feedline", 2, "RUN LENGTH")) {
            return false;
        }
        o.feedline = {words[0], words[1]};
    } else if (o.batchMode) {
        chosen.mode = Mode::Batch;
        // The only word here is the file. There is no LINE word in this mode; --line supplies the
        // line for rows without one.
        if (words.size() > 1) {
            return usage(calc::Quote(words[1]) + " is not an input of --batch; " +
                         std::string(kOneMode));
        }
        if (!words.empty() && words[0].empty()) {
            exitCode = report::BadValue("--batch", words[0], "no file name");
            return false;
        }
        // No file and "-" are made the same here, so the batch mode has one spelling of standard
        // input to handle.
        o.batchFile = words.empty() ? "-" : words[0];
    } else if (Given(o.bandsOption)) {
        chosen.mode = Mode::Bands;
        // In `--bands 102 ladder` the option takes 102 and `ladder` is left among the words.
        // Putting 102 back in front gives the order `take` expects; in `--bands -- 102` the length
        // is already a word and nothing is inserted.
        if (!o.bands.empty()) { // given as --bands LENGTH
            words.insert(words.begin(), o.bands);
        }
        if (!take("--bands", 1, "LENGTH")) {
            return false;
        }
        o.bands = words[0];
    } else if (o.sweepMode) {
        chosen.mode = Mode::Sweep;
        if (!take("--sweep", 2, "FROM:TO:STEP LENGTH")) {
            return false;
        }
        o.sweep = {words[0], words[1]};
    } else {
        // No words and a single word get messages of their own, which is why `take` is passed an
        // empty description below: at that point only a surplus word can still be refused.
        if (words.empty()) {
            return usage(kNothingToDo);
        }
        if (words.size() == 1) {
            return usage(kNeedsLength);
        }
        if (!take("FREQUENCY LENGTH [LINE]", 2, "")) {
            return false;
        }
        // --explain matters only in this branch; the parse has refused it with every other mode.
        chosen.mode = o.explain ? Mode::Explain : Mode::Single;
    }

    const bool lineOption = Given(o.lineOption);
    if (lineWord != nullptr && lineOption && *lineWord != o.line) {
        return usage("line " + calc::Quote(*lineWord) + " and --line " + calc::Quote(o.line) +
                     ": " + std::string(kLineTwice));
    }
    if (lineWord != nullptr || lineOption) {
        const std::string& text = lineWord != nullptr ? *lineWord : o.line;
        // The refusal names the place the text came from, so that the user knows which of the two
        // to correct.
        const char* what = lineWord != nullptr ? "line" : "--line";
        if (chosen.mode == Mode::BandMap) {
            // The band map also knows lines by their presets' names.
            chosen.linePreset = bandmap::FindLinePreset(text);
            if (chosen.linePreset == nullptr) {
                exitCode = report::BadValue(what, text, kBadBandMapLine);
                return false;
            }
            // The calculation knows two line types, so a preset is matched to one by its constant:
            // twinlead's gives twinlead, any other gives ladder line. The preset itself stays in
            // chosen.linePreset.
            chosen.line = chosen.linePreset->constant == calc::kTwinleadConstant
                              ? calc::kTwinlead
                              : calc::kLadderLine;
        } else if (!report::ParseLineWord(text, chosen.line)) {
            exitCode = report::BadValue(what, text, report::kBadLine);
            return false;
        }
        // Set only once the text has been accepted, and read just below to catch a line given
        // along with --vf or --line-constant.
        chosen.lineGiven = true;
    }
    // LINE, --vf and --line-constant each settle the same property of the line, so at most one of
    // them may be given. This pair is refused first, which leaves the next test with exactly one
    // option to name.
    if (Given(o.velocityFactorOption) && Given(o.lineConstantOption)) {
        return usage("--vf and --line-constant: " + std::string(kLineTwice));
    }
    if (chosen.lineGiven && (Given(o.velocityFactorOption) || Given(o.lineConstantOption))) {
        const bool vf = Given(o.velocityFactorOption);
        return usage(std::string(vf ? "--vf" : "--line-constant") + " and the line " +
                     calc::Quote(lineWord != nullptr ? *lineWord : o.line) + ": " +
                     std::string(kLineTwice));
    }
    if (Given(o.modelOption)) {
        if (o.model != "nec" && o.model != "rule") {
            exitCode = report::BadValue("--model", o.model, "the model is nec or rule");
            return false;
        }
        // Only nec is refused: `--model rule` is accepted here, since it asks for what the mode
        // does anyway.
        if (o.model == "nec" && chosen.mode == Mode::Batch) {
            return usage("--batch answers by the rule alone: it takes no --model nec");
        }
        if (o.model == "nec" && chosen.mode == Mode::Explain) {
            return usage("--explain shows the rule's working: it takes no --model nec");
        }
    }
    // Without --model the band map uses the NEC model and the other modes the rule. This has to be
    // settled before the antenna options are judged.
    chosen.nec = Given(o.modelOption) ? o.model == "nec" : chosen.mode == Mode::BandMap;
    // `--height 30` is refused with `--bands 102` alone, accepted once `--model nec` is added, and
    // accepted with --feedline unless `--model rule` is given.
    for (const CLI::Option* option : o.antennaOptions) {
        if (Given(option) && !chosen.nec) {
            return usage(option->get_name() + " is a figure of the antenna model: give it with "
                                              "--model nec");
        }
        // Reached with the model in use, so this refuses --tuner-range for --sweep or --bands even
        // when `--model nec` is there.
        if (Given(option) && option->get_name() == "--tuner-range" &&
            chosen.mode != Mode::BandMap) {
            return usage("--tuner-range belongs to the band map (--feedline)");
        }
    }
    // ParseFormat fills chosen.format, which the tests below read, so it must come first. Without
    // --format the field keeps the value it came in with.
    if (Given(o.formatOption) && !report::ParseFormat(o.format, chosen.format)) {
        exitCode = report::BadValue("--format", o.format, report::kBadFormat);
        return false;
    }
    // The working and the picture on standard output are text and SVG only.
    if (chosen.format != report::OutputFormat::Text) {
        if (o.explain) {
            exitCode = Conflict("--explain", "--format " + o.format);
            return false;
        }
    }
    // The working shows the values the calculation stores, which are in feet.
    if (o.explain && o.metres) {
        exitCode = Conflict("--explain", "--metres");
        return false;
    }
    if (chosen.format != report::OutputFormat::Text) {
        // Only "-" clashes, as picture and records would then share standard output; a picture
        // written to a file goes with any format.
        if (Given(o.svgOption) && o.svg == "-") {
            exitCode = Conflict("--svg -", "--format " + o.format);
            return false;
        }
    }
    return true;
}

// Expects `chosen` as a successful ChooseMode left it. The switch has no default, so that a
// compiler can warn when a new mode is not handled; the return after it covers a value outside the
// enumeration.
int RunMode(const Options& o, const Chosen& chosen) {
    switch (chosen.mode) {
    case Mode::Single:
        return RunSingle(o, chosen);
    case Mode::Explain:
        return RunExplain(o, chosen);
    case Mode::Batch:
        return RunBatch(o, chosen);
    case Mode::Bands:
        return RunBands(o, chosen);
    case Mode::Sweep:
        return RunSweep(o, chosen);
    case Mode::BandMap:
        return RunBandMap(o, chosen);
    }
    return report::kExitUsage;
}

// Builds the help from the options declared in AddOptions, in place of CLI11's own layout, so a
// new option shows up here without further work if its group is one of the five below.
std::string HelpText(const CLI::App& app) {
    std::string out = "pelk-cli: ";
    // The text already written is 10 characters long, and passing that as the starting column
    // makes the first line break at the same width as the rest.
    Wrap(out, kDescription, 0, out.size());
    out += '\n';
    out += kUsage;
    // Sets the order of the sections; within one, the options come in the order AddOptions
    // declares them.
    for (const char* group : {kModes, kOutput, kBandMap, kAntenna, kGeneral}) {
        out += '\n';
        out += group;
        out += ":\n";
        for (const CLI::Option* option :
             app.get_options([&](const CLI::Option* opt) { return opt->get_group() == group; })) {
            const std::string name = "  " + OptionName(*option);
            out += name;
            std::size_t at = name.size();
            // At least two spaces must separate name and description, so a name of up to 28
            // characters, indent included, stays on the line. "  --sweep FROM:TO:STEP LENGTH" has
            // 29: it gets a line to itself, and the description starts on the next.
            if (at + 2 > kHelpColumn) {
                out += '\n';
                at = 0;
            }
            // Pads from wherever the line stands: 13 spaces after "  --format FORMAT", which is 17
            // long, and the full 30 on a fresh line.
            out.append(kHelpColumn - at, ' ');
            Wrap(out, option->get_description(), kHelpColumn, kHelpColumn);
        }
    }
    out += '\n';
    Wrap(out, kFooter, 0, 0);
    return out;
}

} // namespace pelk::cli
