// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band map from the antenna model: the clearance of a run over a whole band and the
// line's tolerance, from the feed-point impedance that the engine gave for the band
// (antenna/impedance_curve.h) and the standing wave it sets up (antenna/feedline.h); and the
// impedance at the tuner end.
//
// Data flows: (band range, impedance curve, line) --ModelSweep::Make--> the band on a dense
// grid of frequencies, each with the first current maximum P(f); (sweep, run) --ClearanceOf
// --> the band's clearance at that run and its worst case; (sweep, from..to) --ProfileOf-->
// the clearance along the runs, exactly piecewise linear, for Suggest; (sweep, run)
// --TunerEndOf--> the least and greatest impedance the tuner sees across the band.
//
// As for the rule, in line wavelengths counted from the first current maximum the tuner
// end of a run of R ft at F MHz on a line of constant K sits at u = R F / K - P(F), and its
// distance to the nearest maximum of either kind is the distance from u to the nearest
// multiple of 1/4. P now comes from the reflection's phase and is smooth in F (unwrapped, so
// that it is continuous across the band), and it is taken on a dense grid of the band's
// frequencies. Over one step of the grid, [Fi, Fi+1], u is taken as running straight between
// its values at the two ends (the grid is dense enough that the curve's bow is far below the
// interpolation's own bound), and over the tolerance it falls steadily in K; so on the step
// it takes every value between the least and the greatest of its four corners. Neighbouring
// steps share their corners, so over the whole band and tolerance u takes every value from
// lo = min over the grid of u(Fi, Khi) to hi = max over the grid of u(Fi, Klo), and the
// band's clearance is the distance from [lo, hi] to the grid of quarters. Along the runs, lo
// is the lower envelope of straight lines in R (concave) and hi the upper one (convex): both
// piecewise linear, and between their corners the clearance is a row of tents as for the
// rule, so the band's clearance along the runs is piecewise linear and found exactly.

#include "antenna/feedline.h"
#include "antenna/impedance_curve.h"
#include "bandmap/bandplan.h"
#include "bandmap/clearance.h"
#include "bandmap/lines.h"

#include <complex>
#include <vector>

namespace pelk::bandmap {

// How many steps a band's grid has (a band of one frequency has none).
inline constexpr std::size_t kModelGridSteps = 64;

class ModelSweep {
public:
    // The line's constant and tolerance come from `line`, its impedance and loss from
    // `feedLine` (whose own constant is ignored).
    static ModelSweep Make(const FrequencyRange& range, const antenna::ImpedanceCurve& curve,
                           const LineRange& line, const antenna::FeedLine& feedLine);

    struct Point {
        double mhz = 0.0;
        std::complex<double> feedOhms;
        double loopFraction = 0.0; // unwrapped: continuous along the grid
    };
    const std::vector<Point>& Grid() const { return m_grid; }
    const FrequencyRange& Range() const { return m_range; }
    const LineRange& Line() const { return m_line; }
    const antenna::FeedLine& FeedLine() const { return m_feedLine; }
    // The first current maximum at the band's grid point nearest `mhz`, in [0, 1/2).
    double LoopFractionAt(double mhz) const;

private:
    FrequencyRange m_range;
    LineRange m_line;
    antenna::FeedLine m_feedLine;
    std::vector<Point> m_grid;
};

Clearance ClearanceOf(const ModelSweep& sweep, double run);
Profile ProfileOf(const ModelSweep& sweep, double from, double to);
// The work of ProfileOf over `from` to `to` feet, counted as a suggestion counts it, from the
// band and the line alone (before the engine has run): a bound on the profile's points, each
// found in a few steps, and the envelopes' corners. The points are at most 12 for each
// stretch between two corners and 4 (2 F / Khi + F / Klo) a foot, F the band's top.
std::uint64_t ProfileWork(const FrequencyRange& range, const LineRange& line, double from,
                          double to);

// The impedance the tuner sees at the end of a run, over the band and the line's tolerance.
struct TunerPoint {
    double mhz = 0.0;
    std::complex<double> ohms;
};
struct TunerEnd {
    TunerPoint least;      // of the least |Z|
    TunerPoint greatest;   // of the greatest |Z|
    double swrLeast = 0.0; // the line's SWR (at the feed point) over the band
    double swrGreatest = 0.0;
    bool Within(double low, double high) const {
        return std::abs(least.ohms) >= low && std::abs(greatest.ohms) <= high;
    }
};
TunerEnd TunerEndOf(const ModelSweep& sweep, double run);
// TunerEndOf(sweep, run).Within(low, high), stopping at the first impedance outside.
bool TunerEndWithin(const ModelSweep& sweep, double run, double low, double high);

// Where along the runs the tuner end stays within [low, high] ohm on the band: a profile
// that is 1 there and 0 elsewhere (each change placed within 0.025 ft, half the step it is
// sampled at), to be taken with Lowest against a clearance profile.
Profile TunerMask(const ModelSweep& sweep, double from, double to, double low, double high);
// Whether the tuner end of `run` stays within [low, high] ohm at the frequencies and constants
// that TunerMask samples (every fourth grid point and the band's top, the line's least and
// greatest constant).
bool TunerWithin(const ModelSweep& sweep, double run, double low, double high);
// The work of TunerMask, known from the band and the line alone: one step for each impedance
// it works out.
std::uint64_t TunerMaskWork(const FrequencyRange& range, const LineRange& line, double from,
                            double to);

} // namespace pelk::bandmap
