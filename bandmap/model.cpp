// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelk::bandmap {

namespace {

// u at one grid point and one line constant: R F / K - P.
struct Line {
    double slope = 0.0;     // F / K
    double intercept = 0.0; // -P
    double At(double run) const { return slope * run + intercept; }
};

std::int64_t GridFloor(double quarters) {
    constexpr double kLimit = 1e15;
    return static_cast<std::int64_t>(std::clamp(std::floor(quarters), -kLimit, kLimit));
}

// The distance from [lo, hi] to the grid of quarters, and the grid point that gives it
// (below or above); 0 when a grid point lies inside.
struct Distance {
    double wavelengths = 0.0;
    std::int64_t grid = 0;
    bool fromLow = true; // the worst case is lo's corner (else hi's)
};
Distance DistanceOf(double lo, double hi) {
    const std::int64_t below = GridFloor(4.0 * lo);
    const std::int64_t above = below + 1;
    if (static_cast<double>(below) / 4.0 == lo) {
        return {0.0, below, true};
    }
    if (static_cast<double>(above) / 4.0 <= hi) {
        return {0.0, above, true};
    }
    const double toBelow = lo - static_cast<double>(below) / 4.0;
    const double toAbove = static_cast<double>(above) / 4.0 - hi;
    if (toBelow <= toAbove) {
        return {toBelow, below, true};
    }
    return {toAbove, above, false};
}

std::vector<Line> Lines(const ModelSweep& sweep, double constant) {
    std::vector<Line> lines;
    lines.reserve(sweep.Grid().size());
    for (const ModelSweep::Point& p : sweep.Grid()) {
        lines.push_back({p.mhz / constant, -p.loopFraction});
    }
    return lines;
}

// The index of the least (or greatest) line at `run`; on a tie the one that stays so
// towards larger runs (the smaller slope for the least, the larger for the greatest).
std::size_t Extreme(const std::vector<Line>& lines, double run, bool least) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const double a = lines[i].At(run);
        const double b = lines[best].At(run);
        const bool better = least ? (a < b || (a == b && lines[i].slope < lines[best].slope))
                                  : (a > b || (a == b && lines[i].slope > lines[best].slope));
        if (better) {
            best = i;
        }
    }
    return best;
}

// The runs in (from, to) where the lower (or upper) envelope of the lines turns.
std::vector<double> Corners(const std::vector<Line>& lines, double from, double to, bool least) {
    std::vector<double> corners;
    std::size_t current = Extreme(lines, from, least);
    double at = from;
    for (std::size_t guard = 0; guard <= lines.size(); ++guard) {
        double next = std::numeric_limits<double>::infinity();
        std::size_t taker = current;
        for (std::size_t j = 0; j < lines.size(); ++j) {
            const double ds = lines[j].slope - lines[current].slope;
            // Moving right, a line of smaller slope can undercut the least one; one of larger
            // slope can overtake the greatest.
            if (least ? !(ds < 0.0) : !(ds > 0.0)) {
                continue;
            }
            const double cross = (lines[current].intercept - lines[j].intercept) / ds;
            if (cross > at && (cross < next ||
                               (cross == next && (least ? lines[j].slope < lines[taker].slope
                                                        : lines[j].slope > lines[taker].slope)))) {
                next = cross;
                taker = j;
            }
        }
        if (!(next < to)) {
            break;
        }
        corners.push_back(next);
        current = taker;
        at = next;
    }
    return corners;
}

void Append(Profile& profile, double run, double wavelengths) {
    if (!profile.points.empty() && !(run > profile.points.back().run)) {
        return;
    }
    profile.points.push_back({run, wavelengths});
}

} // namespace

ModelSweep ModelSweep::Make(const FrequencyRange& range, const antenna::ImpedanceCurve& curve,
                            const LineRange& line, const antenna::FeedLine& feedLine) {
    ModelSweep made;
    made.m_range = range;
    made.m_line = line;
    made.m_feedLine = feedLine;
    made.m_feedLine.constant = line.nominal;
    const double from = range.fromMhz;
    const double to = range.toMhz;
    const std::size_t steps = range.IsSpot() ? 0 : kModelGridSteps;
    for (std::size_t i = 0; i <= steps; ++i) {
        const double mhz = steps == 0 ? from
                                      : (i == steps ? to
                                                    : from + (to - from) * static_cast<double>(i) /
                                                                 static_cast<double>(steps));
        const std::complex<double> z = curve.At(mhz);
        double p = antenna::LoopFraction(antenna::Reflection(z, feedLine.z0));
        if (!made.m_grid.empty()) {
            // The same maximum as the step before: P moves little between grid points.
            const double previous = made.m_grid.back().loopFraction;
            p += 0.5 * std::round((previous - p) / 0.5);
        }
        made.m_grid.push_back({mhz, z, p});
    }
    return made;
}

double ModelSweep::LoopFractionAt(double mhz) const {
    const auto nearest =
        std::min_element(m_grid.begin(), m_grid.end(), [mhz](const Point& a, const Point& b) {
            return std::fabs(a.mhz - mhz) < std::fabs(b.mhz - mhz);
        });
    double p = std::fmod(nearest->loopFraction, 0.5);
    return p < 0.0 ? p + 0.5 : p;
}

Clearance ClearanceOf(const ModelSweep& sweep, double run) {
    const LineRange& line = sweep.Line();
    const std::vector<Line> low = Lines(sweep, line.High());
    const std::vector<Line> high = Lines(sweep, line.Low());
    const std::size_t iLow = Extreme(low, run, true);
    const std::size_t iHigh = Extreme(high, run, false);
    const double lo = low[iLow].At(run);
    const double hi = high[iHigh].At(run);
    const Distance d = DistanceOf(lo, hi);
    const auto& grid = sweep.Grid();
    Clearance c;
    c.wavelengths = d.wavelengths;
    c.nearest = d.grid % 2 == 0 ? MaxKind::Current : MaxKind::Voltage;
    const double g = static_cast<double>(d.grid) / 4.0;
    if (d.wavelengths > 0.0) {
        const std::size_t i = d.fromLow ? iLow : iHigh;
        c.mhz = grid[i].mhz;
        c.lineConstant = d.fromLow ? line.High() : line.Low();
        c.maximumFeet = c.lineConstant / c.mhz * (g + grid[i].loopFraction);
    } else {
        // Some frequency and constant put the maximum at the tuner end: at the nominal
        // constant where it can, between two grid points where u crosses it.
        const double k = line.nominal;
        c.mhz = grid.front().mhz;
        c.lineConstant = k;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < grid.size(); ++i) {
            const double u = run * grid[i].mhz / k - grid[i].loopFraction;
            if (std::fabs(u - g) < best) {
                best = std::fabs(u - g);
                c.mhz = grid[i].mhz;
            }
            if (i + 1 < grid.size()) {
                const double v = run * grid[i + 1].mhz / k - grid[i + 1].loopFraction;
                if ((u - g) * (v - g) < 0.0) {
                    const double t = (g - u) / (v - u);
                    c.mhz = grid[i].mhz + t * (grid[i + 1].mhz - grid[i].mhz);
                    best = 0.0;
                    break;
                }
            }
        }
        if (best > 0.0 && run > 0.0) {
            // Not at the nominal constant: the constant within the tolerance that does it.
            for (const ModelSweep::Point& point : grid) {
                if (point.mhz == c.mhz && g + point.loopFraction > 0.0) {
                    c.lineConstant = std::clamp(run * point.mhz / (g + point.loopFraction),
                                                line.Low(), line.High());
                }
            }
        }
        c.maximumFeet = run;
    }
    c.feet = c.wavelengths * c.lineConstant / c.mhz;
    return c;
}

Profile ProfileOf(const ModelSweep& sweep, double from, double to) {
    const LineRange& line = sweep.Line();
    const std::vector<Line> low = Lines(sweep, line.High());
    const std::vector<Line> high = Lines(sweep, line.Low());
    std::vector<double> cuts{from};
    for (double r : Corners(low, from, to, true)) {
        cuts.push_back(r);
    }
    for (double r : Corners(high, from, to, false)) {
        cuts.push_back(r);
    }
    cuts.push_back(to);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    Profile profile;
    if (cuts.size() == 1) {
        Append(profile, from,
               DistanceOf(low[Extreme(low, from, true)].At(from),
                          high[Extreme(high, from, false)].At(from))
                   .wavelengths);
        return profile;
    }
    std::vector<double> runs;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const double r0 = cuts[c];
        const double r1 = cuts[c + 1];
        // Between two corners lo and hi are single lines: the clearance turns only where
        // one of them crosses a quarter or where a tent peaks.
        const double mid = 0.5 * (r0 + r1);
        const Line& l = low[Extreme(low, mid, true)];
        const Line& h = high[Extreme(high, mid, false)];
        runs.clear();
        runs.push_back(r0);
        runs.push_back(r1);
        auto crossings = [&](const Line& line_, double a0, double a1) {
            const double v0 = 4.0 * line_.At(a0);
            const double v1 = 4.0 * line_.At(a1);
            for (std::int64_t j = GridFloor(std::min(v0, v1)); j <= GridFloor(std::max(v0, v1)) + 1;
                 ++j) {
                const double r = (static_cast<double>(j) / 4.0 - line_.intercept) / line_.slope;
                if (r > a0 && r < a1) {
                    runs.push_back(r);
                }
            }
        };
        crossings(l, r0, r1);
        crossings(h, r0, r1);
        const double sum = l.slope + h.slope;
        const std::int64_t j0 = GridFloor(4.0 * std::min(l.At(r0), l.At(r1))) - 1;
        const std::int64_t j1 = GridFloor(4.0 * std::max(l.At(r0), l.At(r1))) + 1;
        for (std::int64_t j = j0; j <= j1; ++j) {
            // lo - j/4 = (j + 1)/4 - hi
            const double r =
                ((2.0 * static_cast<double>(j) + 1.0) / 4.0 - l.intercept - h.intercept) / sum;
            if (r > r0 && r < r1) {
                runs.push_back(r);
            }
        }
        std::sort(runs.begin(), runs.end());
        // The envelopes are continuous, so the stretch's two lines give their values at its
        // ends too.
        for (double r : runs) {
            Append(profile, r, DistanceOf(l.At(r), h.At(r)).wavelengths);
        }
    }
    return profile;
}

namespace {

// A count of steps as a whole number, held below 2^62 however large the figure.
std::uint64_t Steps(double count) {
    constexpr double kMost = 4.0e18;
    return count >= kMost ? static_cast<std::uint64_t>(kMost)
                          : static_cast<std::uint64_t>(std::ceil(std::max(0.0, count)));
}

// TunerMask's step along the runs, feet.
double MaskStep(const FrequencyRange& range, const LineRange& line) {
    return std::min(0.05, line.Low() / range.toMhz / 400.0);
}

std::size_t GridPoints(const FrequencyRange& range) {
    return range.IsSpot() ? 1 : kModelGridSteps + 1;
}

} // namespace

std::uint64_t ProfileWork(const FrequencyRange& range, const LineRange& line, double from,
                          double to) {
    const double lines = static_cast<double>(GridPoints(range));
    const double stretches = 2.0 * (lines + 1.0) + 1.0;
    // The corners: each envelope turns at most once for each line, each turn a look at every
    // line; each stretch looks at every line twice to find its own two.
    const double corners = 2.0 * (lines + 1.0) * lines + stretches * 2.0 * lines;
    const double perFoot = 4.0 * (2.0 * range.toMhz / line.High() + range.toMhz / line.Low());
    return Steps(corners + 12.0 * stretches + perFoot * std::max(0.0, to - from));
}

std::uint64_t TunerMaskWork(const FrequencyRange& range, const LineRange& line, double from,
                            double to) {
    const double samples = std::ceil(std::max(0.0, to - from) / MaskStep(range, line)) + 1.0;
    const double points = std::ceil(static_cast<double>(GridPoints(range)) / 4.0) + 1.0;
    return Steps(samples * points * 2.0);
}

TunerEnd TunerEndOf(const ModelSweep& sweep, double run) {
    TunerEnd end;
    double least = std::numeric_limits<double>::infinity();
    double greatest = -1.0;
    end.swrLeast = std::numeric_limits<double>::infinity();
    const LineRange& range = sweep.Line();
    antenna::FeedLine line = sweep.FeedLine();
    for (const ModelSweep::Point& p : sweep.Grid()) {
        const double swr = antenna::Swr(antenna::Reflection(p.feedOhms, line.z0));
        end.swrLeast = std::min(end.swrLeast, swr);
        end.swrGreatest = std::max(end.swrGreatest, swr);
        for (double k : {range.Low(), range.nominal, range.High()}) {
            line.constant = k;
            const std::complex<double> z = antenna::ImpedanceAt(line, p.feedOhms, p.mhz, run);
            const double magnitude = std::abs(z);
            if (magnitude < least) {
                least = magnitude;
                end.least = {p.mhz, z};
            }
            if (magnitude > greatest) {
                greatest = magnitude;
                end.greatest = {p.mhz, z};
            }
        }
    }
    return end;
}

bool TunerEndWithin(const ModelSweep& sweep, double run, double low, double high) {
    const LineRange& range = sweep.Line();
    antenna::FeedLine line = sweep.FeedLine();
    for (const ModelSweep::Point& p : sweep.Grid()) {
        for (double k : {range.Low(), range.nominal, range.High()}) {
            line.constant = k;
            const double magnitude = std::abs(antenna::ImpedanceAt(line, p.feedOhms, p.mhz, run));
            if (magnitude < low || magnitude > high) {
                return false;
            }
        }
    }
    return true;
}

bool TunerWithin(const ModelSweep& sweep, double run, double low, double high) {
    const LineRange& range = sweep.Line();
    antenna::FeedLine line = sweep.FeedLine();
    const auto& grid = sweep.Grid();
    // Every fourth grid point and the band's top: the tuner-end impedance is smooth in the
    // frequency.
    for (std::size_t i = 0;; i += 4) {
        const ModelSweep::Point& point = grid[std::min(i, grid.size() - 1)];
        for (double k : {range.Low(), range.High()}) {
            line.constant = k;
            const double m = std::abs(antenna::ImpedanceAt(line, point.feedOhms, point.mhz, run));
            if (!(m >= low && m <= high)) {
                return false;
            }
        }
        if (i + 1 >= grid.size()) {
            return true;
        }
    }
}

Profile TunerMask(const ModelSweep& sweep, double from, double to, double low, double high) {
    // The impedance along the runs repeats every half line wavelength: sampled a few
    // hundred times a half wave at the band's top and the shortest constant.
    const double step = MaskStep(sweep.Range(), sweep.Line());
    const double count = std::ceil((to - from) / step);
    const std::size_t n = count > 1.0 ? static_cast<std::size_t>(count) : 1;
    Profile mask;
    bool previous = TunerWithin(sweep, from, low, high);
    Append(mask, from, previous ? 1.0 : 0.0);
    for (std::size_t i = 1; i <= n; ++i) {
        const double run = i == n ? to : from + step * static_cast<double>(i);
        const bool now = TunerWithin(sweep, run, low, high);
        if (now != previous) {
            const double change = run - 0.5 * step;
            Append(mask, change, previous ? 1.0 : 0.0);
            Append(mask, std::nextafter(change, to), now ? 1.0 : 0.0);
            previous = now;
        }
    }
    Append(mask, to, previous ? 1.0 : 0.0);
    if (mask.points.size() == 1) {
        mask.points.push_back({to + 1.0, mask.points.front().wavelengths});
    }
    return mask;
}

} // namespace pelk::bandmap
