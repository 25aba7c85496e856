// --feedline RUN LENGTH: the band map, its suggestions and its picture.

#include "bandmap/bandmap.h"
#include "bandmap/parse.h"
#include "bandmap/svg.h"
#include "cli/bandmap_tables.h"
#include "cli/messages.h"
#include "cli/modes.h"
#include "cli/outfile.h"
#include "cli/output.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace pelk::cli {

int RunBandMap(const Options& options, const Chosen& chosen) {
    const bandmap::Units units{options.metres};
    const auto refuse = [](std::string_view what, std::string_view text, std::string_view reason) {
        return Refuse(std::string(what) + " " + bandmap::Quote(text), reason);
    };
    bandmap::Input input;
    input.line = chosen.line;
    std::string reason;
    const std::string& run = options.feedline.first;
    const std::string& length = options.feedline.second;
    double dipole = 0.0;
    if (!bandmap::ParseRunLength(run, units, true, input.runFeet, reason)) {
        return refuse("RUN", run, reason);
    }
    if (!bandmap::ParseRunLength(length, units, false, dipole, reason)) {
        return refuse("LENGTH", length, reason);
    }
    input.dipoleFeet = static_cast<float>(dipole);
    if (options.bandsOption->count() > 0 &&
        !bandmap::ParseBandList(options.bands, input.bands, reason)) {
        return BadValue("--bands", options.bands, reason);
    }
    if (!options.margin.empty() && !bandmap::ParseMargin(options.margin, input.margin, reason)) {
        return BadValue("--margin", options.margin, reason);
    }
    input.rangeFrom = std::max(0.0, input.runFeet - bandmap::kDefaultRangeFeet);
    input.rangeTo = input.runFeet + bandmap::kDefaultRangeFeet;
    if (!options.range.empty() &&
        !bandmap::ParseRange(options.range, units, input.rangeFrom, input.rangeTo, reason)) {
        return BadValue("--range", options.range, reason);
    }
    input.suggest = options.suggest;
    input.draw = options.svgOption->count() > 0;
    if (input.draw && options.svg.empty()) {
        return BadValue("--svg", options.svg, "no file name");
    }

    bandmap::Report report;
    if (bandmap::MakeReport(input, report) != calc::Outcome::Ok) {
        return refuse("LENGTH", length, kOutOfRange);
    }
    if (input.draw) {
        const std::string picture = bandmap::BandMapSvg(report, units);
        if (options.svg == "-") { // the picture alone on standard output
            return WriteOutAndExit(picture);
        }
        // The picture first: when it cannot be written, no table claims success.
        const std::string failure = WriteWholeFile(options.svg, picture);
        if (!failure.empty()) {
            return refuse("--svg", options.svg, failure);
        }
    }
    return WriteOutAndExit(WriteBandMap(report, units, chosen.format));
}

} // namespace pelk::cli
