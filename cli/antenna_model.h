// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --model nec in pelk-cli: the antenna's and the line's figures as typed, and the engine's
// runs that give each band's (or frequency's) feed-point impedance. The only part of
// pelk-cli that starts the engine; the band map itself (bandmap/) runs nothing.

#include "antenna/antenna.h"
#include "antenna/feedline.h"
#include "antenna/impedance_curve.h"
#include "bandmap/bandplan.h"
#include "cli/options.h"
#include "report/typed.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace pelk::cli {

struct AntennaChoice {
    antenna::Dipole dipole;
    antenna::FeedLine feedLine; // its impedance and loss
    bool tunerRange = false;
    double tunerLow = 0.0;
    double tunerHigh = 0.0;
};

// Reads --height, --ground, --wire, --apex, --z0, --loss and --tuner-range for a dipole of
// `dipoleFeet` on a line of `z0` ohms unless --z0 says otherwise. On failure the message is
// reported and `exitCode` set.
bool ReadAntenna(const Options& options, double dipoleFeet, double z0, AntennaChoice& choice,
                 int& exitCode);

// The feed-point impedance over each range (one engine run each, all at once). The dipole
// is checked first; on failure the reason is reported (exit status 1) and no figure is
// made.
bool ModelCurves(const antenna::Dipole& dipole, std::span<const bandmap::FrequencyRange> ranges,
                 std::vector<antenna::ImpedanceCurve>& curves, int& exitCode);

// The feed-point impedance at each of `mhz` (any order, repeats allowed): up to 16
// frequencies each run as it is, more through the band's interpolation over their span, run
// in pieces of 8 samples at once.
bool ModelAt(const antenna::Dipole& dipole, std::span<const double> mhz,
             std::vector<std::complex<double>>& ohms, int& exitCode);

// The eight current maxima of the model at `mhz` for a feed point of `feedOhms` on a line of
// `z0` ohms and constant `lineConstant` ft x MHz, in feet from the feed point.
std::array<float, 8> ModelImax(double mhz, double lineConstant, std::complex<double> feedOhms,
                               double z0);

// With --model nec: each row's positions replaced by the model's (rows without a result are
// left as they are). The rows share one length and line.
bool ModelPositions(const Options& options, calc::LineType line,
                    std::span<report::Typed* const> rows, int& exitCode,
                    std::string* head = nullptr);
// A table's head line for the model: "Model: NEC-2 (nec2c), 135.0 ft dipole (flat top), ...;
// line 450 ohm, lossless."; with `metres` the dipole's length and height in metres.
std::string ModelHead(const AntennaChoice& choice, bool metres = false);

} // namespace pelk::cli
