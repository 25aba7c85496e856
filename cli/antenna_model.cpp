// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/antenna_model.h"

#include "antenna/numbers.h"
#include "antenna/runner.h"
#include "bandmap/bandmap.h"
#include "bandmap/parse.h"
#include "report/output.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>

namespace pelk::cli {
namespace {

// Blanks around a figure are trimmed before it is parsed, so the two halves of "0.2 @ 10" can be
// read apart. Range checks are left to the caller, since each option has its own limits.
bool Number(std::string_view text, double& value) {
    return antenna::ParseNumber(antenna::Trim(text), value);
}

} // namespace

// Everything is gathered in a local and moved into `choice` at the very end, so a refused option
// leaves the caller's `choice` as it was. Options that were not given keep the dipole length and
// impedance passed in, or the defaults of the structs.
bool ReadAntenna(const Options& o, double dipoleFeet, double z0, AntennaChoice& choice,
                 int& exitCode) {
    AntennaChoice made;
    made.dipole.lengthFeet = dipoleFeet;
    made.feedLine.z0 = z0;
    std::string reason;
    // Sets the exit code and returns false, so that each refusal below is a single return
    // statement.
    const auto bad = [&](std::string_view what, std::string_view text, std::string_view why) {
        exitCode = report::BadValue(what, text, why);
        return false;
    };
    for (const CLI::Option* option : o.antennaOptions) {
        if (!Given(option)) {
            continue;
        }
        // CLI11 gives the long name with its dashes here, which is what the branches compare with
        // and what the message shows.
        const std::string name = option->get_name();
        double value = 0.0;
        if (name == "--height") {
            // The limit is on the figure as typed, before any conversion, and on its size only, so
            // a negative height passes.
            if (!Number(o.height, value) || std::fabs(value) > 10000.0) {
                return bad(name, o.height, "not a height (in ft, or m with --metres, as 50)");
            }
            // The dipole holds feet whatever was typed: with --metres, 15.24 becomes 15.24 /
            // 0.3048 = 50 ft.
            made.dipole.heightFeet = o.metres ? value / bandmap::kMetresPerFoot : value;
        } else if (name == "--ground") {
            if (!antenna::ParseGround(o.ground, made.dipole.ground, reason)) {
                return bad(name, o.ground, reason);
            }
        } else if (name == "--wire") {
            if (!antenna::ParseWire(o.wire, made.dipole.wire, reason)) {
                return bad(name, o.wire, reason);
            }
        } else if (name == "--apex") {
            if (!Number(o.apex, value) || value < 30.0 || value > 180.0) {
                return bad(name, o.apex, "an apex angle lies from 30 to 180 degrees");
            }
            made.dipole.apexDegrees = value;
        } else if (name == "--z0") {
            if (!Number(o.z0, value) || value < 10.0 || value > 2000.0) {
                return bad(name, o.z0, "a line's impedance lies from 10 to 2000 ohms");
            }
            made.feedLine.z0 = value;
        } else if (name == "--loss") {
            // Without an '@' the position is npos, so substr(0, npos) is the whole text and the
            // frequency keeps its 10 MHz: "0.2" means the same as "0.2@10".
            const std::size_t at = o.loss.find('@');
            double mhz = 10.0;
            const bool dbOk = Number(std::string_view(o.loss).substr(0, at), value);
            // The npos test has to come first. npos + 1 wraps to 0, and the whole text would then
            // be read a second time as the frequency.
            const bool mhzOk =
                at == std::string::npos || Number(std::string_view(o.loss).substr(at + 1), mhz);
            // A loss of zero is accepted and means a lossless line, but a frequency of zero is
            // refused. The upper limits, 10 dB and 300 MHz, are themselves allowed.
            if (!dbOk || !mhzOk || value < 0.0 || value > 10.0 || !(mhz > 0.0) || mhz > 300.0) {
                return bad(name, o.loss,
                           "a loss is 0 to 10 dB per 100 ft at a frequency above 0 MHz, as "
                           "0.2@10");
            }
            made.feedLine.lossDb = value;
            made.feedLine.lossMhz = mhz;
        } else if (name == "--tuner-range") {
            const std::size_t colon = o.tunerRange.find(':');
            double low = 0.0;
            double high = 0.0;
            // The chain runs left to right, so the text is split only once a colon is known to
            // exist. Equal ends are refused too: "50:50" fails on !(high > low).
            if (colon == std::string::npos ||
                !Number(std::string_view(o.tunerRange).substr(0, colon), low) ||
                !Number(std::string_view(o.tunerRange).substr(colon + 1), high) || low < 0.0 ||
                !(high > low)) {
                return bad(name, o.tunerRange,
                           "a tuner range is LO:HI ohms with 0 <= LO < HI, as 20:2000");
            }
            // The flag is what tells a typed range from the defaults, whose two ends are both
            // zero.
            made.tunerRange = true;
            made.tunerLow = low;
            made.tunerHigh = high;
        }
    }
    choice = std::move(made);
    return true;
}

bool ModelCurves(const antenna::Dipole& dipole, std::span<const bandmap::FrequencyRange> ranges,
                 std::vector<antenna::ImpedanceCurve>& curves, int& exitCode) {
    // One check at the highest upper end stands for all the ranges, so the dipole is refused
    // before any engine run is prepared.
    double top = 0.0;
    for (const bandmap::FrequencyRange& range : ranges) {
        top = std::max(top, static_cast<double>(range.toMhz));
    }
    const std::string cannot = antenna::CannotModel(dipole, top);
    if (!cannot.empty()) {
        exitCode = report::Refuse("the antenna", cannot);
        return false;
    }
    std::vector<antenna::FrequencySweep> sweeps;
    sweeps.reserve(ranges.size());
    for (const bandmap::FrequencyRange& range : ranges) {
        sweeps.push_back(antenna::SweepFor(range.fromMhz, range.toMhz, dipole.lengthFeet));
    }
    std::vector<std::vector<antenna::FeedPoint>> points;
    std::string reason;
    if (!antenna::ModelFeedPoints(dipole, sweeps, antenna::DefaultEngine(), points, reason)) {
        exitCode = report::Refuse("the antenna model", reason);
        return false;
    }
    // The curves are built aside and handed over last, so a failure above leaves the caller's
    // vector unchanged.
    std::vector<antenna::ImpedanceCurve> made;
    made.reserve(points.size());
    for (std::vector<antenna::FeedPoint>& band : points) {
        made.emplace_back(std::move(band));
    }
    curves = std::move(made);
    return true;
}

// The engine works on a sorted list without repeats, and the answers are then read from one curve
// in the caller's order. For 14.2, 7.1, 14.2 it runs 7.1 and 14.2 and returns three impedances.
bool ModelAt(const antenna::Dipole& dipole, std::span<const double> mhz,
             std::vector<std::complex<double>>& ohms, int& exitCode) {
    std::vector<double> distinct(mhz.begin(), mhz.end());
    // Sorting comes first because std::unique drops only equal neighbours. It also puts the lowest
    // and highest frequencies at the ends, where front() and back() are used below.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // An empty request succeeds with an empty result; back() below needs at least one element.
    if (distinct.empty()) {
        ohms.clear();
        return true;
    }
    const std::string cannot = antenna::CannotModel(dipole, distinct.back());
    if (!cannot.empty()) {
        exitCode = report::Refuse("the antenna", cannot);
        return false;
    }
    constexpr std::size_t kOneByOne = 16;
    constexpr std::size_t kPiece = 8;
    std::vector<antenna::FrequencySweep> sweeps;
    if (distinct.size() <= kOneByOne) {
        for (double f : distinct) {
            // A step of zero and a count of one make a sweep of this single frequency.
            sweeps.push_back({f, 0.0, 1});
        }
    } else {
        const antenna::FrequencySweep whole =
            antenna::SweepFor(distinct.front(), distinct.back(), dipole.lengthFeet);
        // The last piece takes what is left: 20 samples give pieces of 8, 8 and 4, starting at
        // samples 0, 8 and 16.
        for (std::size_t first = 0; first < whole.count; first += kPiece) {
            const std::size_t count = std::min(kPiece, whole.count - first);
            sweeps.push_back({whole.At(first), whole.stepMhz, count});
        }
    }
    std::vector<std::vector<antenna::FeedPoint>> points;
    std::string reason;
    if (!antenna::ModelFeedPoints(dipole, sweeps, antenna::DefaultEngine(), points, reason)) {
        exitCode = report::Refuse("the antenna model", reason);
        return false;
    }
    // The pieces are joined before the curve is made, so that it also interpolates between the
    // last sample of one piece and the first of the next.
    std::vector<antenna::FeedPoint> all;
    for (const std::vector<antenna::FeedPoint>& piece : points) {
        all.insert(all.end(), piece.begin(), piece.end());
    }
    const antenna::ImpedanceCurve curve(std::move(all));
    std::vector<std::complex<double>> made;
    made.reserve(mhz.size());
    // Walks the caller's list, not the sorted one, so ohms[i] belongs to mhz[i]. ModelPositions
    // relies on that.
    for (double f : mhz) {
        made.push_back(curve.At(f));
    }
    ohms = std::move(made);
    return true;
}

// The maxima lie half a wavelength apart, starting at the fraction p. With a constant of 900 at 10
// MHz the wavelength is 90 ft, so p = 0.1 gives 9, 54, 99 ft and so on up to 324 ft.
std::array<float, 8> ModelImax(double mhz, double lineConstant, std::complex<double> feedOhms,
                               double z0) {
    const double p = antenna::LoopFraction(antenna::Reflection(feedOhms, z0));
    const double wavelength = lineConstant / mhz;
    std::array<float, 8> imax{};
    for (std::size_t n = 0; n < imax.size(); ++n) {
        imax[n] = static_cast<float>(wavelength * (p + 0.5 * static_cast<double>(n)));
    }
    return imax;
}

bool ModelPositions(const Options& options, calc::LineType line,
                    std::span<report::Typed* const> rows, int& exitCode, std::string* head) {
    std::vector<report::Typed*> ok;
    std::vector<double> mhz;
    for (report::Typed* row : rows) {
        // `ok` and `mhz` grow together, so one index serves both in the last loop.
        if (row->verdict == report::Verdict::Ok) {
            ok.push_back(row);
            mhz.push_back(row->frequency);
        }
    }
    // With no usable row the options are not even read, the engine is not started and `head` is
    // left alone. ok.front() below depends on this return.
    if (ok.empty()) {
        return true;
    }
    const bool ladder = line == calc::kLadderLine;
    AntennaChoice choice;
    if (!ReadAntenna(options, ok.front()->length, ladder ? 450.0 : 300.0, choice, exitCode)) {
        return false;
    }
    std::vector<std::complex<double>> ohms;
    if (!ModelAt(choice.dipole, mhz, ohms, exitCode)) {
        return false;
    }
    // Written only once the model has succeeded; a null `head` means the caller wants none.
    if (head != nullptr) {
        *head = ModelHead(choice, options.metres);
    }
    const double constant = ladder ? calc::kLadderLineConstant : calc::kTwinleadConstant;
    for (std::size_t i = 0; i < ok.size(); ++i) {
        ok[i]->working.imax = ModelImax(mhz[i], constant, ohms[i], choice.feedLine.z0);
    }
    return true;
}

std::string ModelHead(const AntennaChoice& choice, bool metres) {
    std::string head = "Model: NEC-2 (nec2c), " + antenna::DescribeDipole(choice.dipole, metres) +
                       "; line " + antenna::Short(choice.feedLine.z0) + " ohm, ";
    head += choice.feedLine.lossDb > 0.0
                ? antenna::Short(choice.feedLine.lossDb) + " dB per 100 ft at " +
                      antenna::Short(choice.feedLine.lossMhz) + " MHz"
                : std::string("lossless");
    return head + ".";
}

} // namespace pelk::cli
