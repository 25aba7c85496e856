#include "cli/options.h"

#include "cli/inputs.h"
#include "cli/modes.h"
#include "cli/output.h"

#include <CLI/CLI.hpp>

namespace pelk::cli::core {
namespace {

bool Given(const CLI::Option* option) {
    return option != nullptr && option->count() > 0;
}

} // namespace

void AddOptions(CLI::App& app, Options& o) {
    app.name("pelk-cli");
    app.description("Where the current maxima (Imax points, current loops) lie along the "
                    "open-wire feed line of a centre-fed dipole, in feet from the feed point.");
    app.set_version_flag("--version", std::string("pelk-cli ") + PELK_CLI_VERSION,
                         "Show the program's version and exit");
    o.frequencyOption =
        app.add_option("frequency", o.frequency,
                       "FREQUENCY in MHz, read as the form reads it (text after the number "
                       "is ignored)");
    o.lengthOption = app.add_option("length", o.length, "LENGTH of the dipole in feet");
    o.lineArgument =
        app.add_option("line", o.line, "Feed line: ladder (450 ohm, default) or twinlead");
    o.batchOption = app.add_option("--batch", o.batchFile,
                                   "Rows of FREQUENCY<TAB>LENGTH[<TAB>LINE] from FILE (standard "
                                   "input without FILE or with -); one line out per row")
                        ->expected(0, 1)
                        ->type_name("[FILE]");
    o.bandsOption = app.add_option("--bands", o.bands,
                                   "One row per amateur HF band (160 m to 10 m) for a dipole "
                                   "of LENGTH feet")
                        ->type_name("LENGTH");
    o.sweepOption = app.add_option("--sweep", o.sweep,
                                   "One row per frequency from FROM to TO MHz in steps of "
                                   "STEP, for a dipole of LENGTH feet")
                        ->expected(2)
                        ->type_name("FROM:TO:STEP LENGTH");
    o.lineOptionGiven =
        app.add_option("--line", o.lineOption, "Feed line: ladder (default) or twinlead")
            ->type_name("LINE");
    o.formatOption = app.add_option("--format", o.format, "Output: text (default), csv or json")
                         ->type_name("FORMAT");
    app.add_flag("--explain", o.explain,
                 "Show the working behind the result of FREQUENCY LENGTH [LINE]: every stored "
                 "value with its bits");
    app.footer("Exit status: 0 when every result was given, 1 when an input was refused or "
               "could not be read or written, 2 for a command line that cannot be understood.");
}

int RunModes(const Options& o) {
    const bool single = Given(o.frequencyOption);
    const int modes = (single ? 1 : 0) + (Given(o.batchOption) ? 1 : 0) +
                      (Given(o.bandsOption) ? 1 : 0) + (Given(o.sweepOption) ? 1 : 0);
    if (modes == 0) {
        return UsageError("nothing to do: give FREQUENCY LENGTH, --batch, --bands or --sweep");
    }
    if (modes > 1) {
        return UsageError("give only one of FREQUENCY LENGTH, --batch, --bands and --sweep");
    }
    if (o.explain && !single) {
        return UsageError("--explain goes with FREQUENCY LENGTH [LINE]");
    }
    if (Given(o.batchOption)) {
        if (Given(o.lineOptionGiven) || Given(o.formatOption)) {
            return UsageError("--batch takes the line from each row and writes lines only; "
                              "--line and --format do not apply");
        }
        return RunBatch(o.batchFile);
    }
    Table table;
    if (!ReadFormat(o, table.format)) {
        return kExitUsage;
    }
    if (!ReadLine(o, table.line)) {
        return kExitRefused;
    }
    if (o.explain && table.format != OutputFormat::Text) {
        return UsageError("--explain writes text only");
    }
    if (Given(o.bandsOption)) {
        return RunBands(o.bands, table);
    }
    if (Given(o.sweepOption)) {
        return RunSweep(o.sweep[0], o.sweep[1], table);
    }
    if (!Given(o.lengthOption)) {
        return UsageError("FREQUENCY needs a LENGTH after it");
    }
    if (o.explain) {
        return RunExplain(o.frequency, o.length, table);
    }
    return RunSingle(o.frequency, o.length, table);
}

bool ReadLine(const Options& o, calc::LineType& line) {
    line = calc::kLadderLine;
    const bool argument = o.lineArgument != nullptr && o.lineArgument->count() > 0;
    const bool option = o.lineOptionGiven != nullptr && o.lineOptionGiven->count() > 0;
    if (argument && option && o.line != o.lineOption) {
        Refuse("line " + QuoteInput(o.line) + " and --line " + QuoteInput(o.lineOption),
               "give the line once");
        return false;
    }
    if (!argument && !option) {
        return true;
    }
    const std::string& text = argument ? o.line : o.lineOption;
    if (!ParseLineWord(text, line)) {
        Refuse("line " + QuoteInput(text), kBadLine);
        return false;
    }
    return true;
}

bool ReadFormat(const Options& o, OutputFormat& format) {
    format = OutputFormat::Text;
    if (o.formatOption == nullptr || o.formatOption->count() == 0 || o.format == "text") {
        return true;
    }
    if (o.format == "csv") {
        format = OutputFormat::Csv;
    } else if (o.format == "json") {
        format = OutputFormat::Json;
    } else {
        UsageError("--format " + QuoteInput(o.format) + ": the format is text, csv or json");
        return false;
    }
    return true;
}

} // namespace pelk::cli::core
