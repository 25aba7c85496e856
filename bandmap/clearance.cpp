// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/clearance.h"

#include "calc/loop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelk::bandmap {

namespace {

// The loop fraction the calculation stores for a folded length of `w` wavelengths.
double LoopFractionOf(double w) {
    return static_cast<float>(calc::LoopTangent((w - 1.0) * 2.5) * calc::kTangentCoefficient +
                              0.25);
}
// Its limits at a fold: just below it (W -> 1.5) and just above it (W = 0.5).
const double kBelowFold = LoopFractionOf(1.5);
const double kAboveFold = LoopFractionOf(0.5);

struct AtFrequency {
    double loopFraction = 0.0;
    std::int64_t folds = 0; // k: W = q - k; -1 when lifted
};

calc::Outcome Calculate(float mhz, float dipoleFeet, AtFrequency& out) {
    calc::Working working;
    const calc::Outcome outcome = calc::Compute(mhz, dipoleFeet, calc::kLadderLine, working);
    if (outcome == calc::Outcome::Ok) {
        const double q = static_cast<double>(dipoleFeet) * mhz / calc::kAntennaConstant;
        out.loopFraction = working.loopFraction;
        out.folds = std::llround(q - static_cast<double>(working.wavelengths));
    }
    return outcome;
}

// Where on the grid of maxima (multiples of 1/4 wavelength, index m for m/4) a position lies.
bool IsCurrent(std::int64_t m) {
    return m % 2 == 0;
}

// A position in line wavelengths as a grid index, kept far inside the int64 range (runs and
// frequencies are bounded well inside it by the callers).
std::int64_t GridFloor(double quarters) {
    constexpr double kLimit = 1e15;
    return static_cast<std::int64_t>(std::clamp(std::floor(quarters), -kLimit, kLimit));
}

// For a piece whose position range holds the grid point g (wavelengths): a frequency and a
// line constant within the sweep's tolerance that put that maximum right at the tuner end,
// at the nominal constant when it can be.
void FindZero(const BandSweep& sweep, const Piece& piece, double run, double g, Clearance& out) {
    const LineRange& line = sweep.Line();
    const double nominal = line.nominal;
    auto constantFor = [&](const Corner& corner) {
        const double needed = g + corner.loopFraction; // run x F / K must equal this
        if (!(run > 0.0 && needed > 0.0)) {
            return nominal;
        }
        return std::clamp(run * corner.mhz / needed, line.Low(), line.High());
    };
    const Corner lowNominal{piece.low.mhz, piece.low.loopFraction, nominal};
    const Corner highNominal{piece.high.mhz, piece.high.loopFraction, nominal};
    if (g <= lowNominal.Position(run)) {
        out.mhz = piece.low.mhz;
        out.lineConstant = constantFor(piece.low);
        return;
    }
    if (g >= highNominal.Position(run)) {
        out.mhz = piece.high.mhz;
        out.lineConstant = constantFor(piece.high);
        return;
    }
    // At the nominal constant the position rises steadily with the frequency on the piece:
    // halve the bracket until it no longer narrows.
    double lo = piece.low.mhz;
    double hi = piece.high.mhz;
    for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (!(lo < mid && mid < hi)) {
            break;
        }
        AtFrequency at;
        if (Calculate(static_cast<float>(mid), sweep.DipoleFeet(), at) != calc::Outcome::Ok) {
            break;
        }
        const double position = run * mid / nominal - at.loopFraction;
        (position < g ? lo : hi) = mid;
    }
    out.mhz = 0.5 * (lo + hi);
    out.lineConstant = nominal;
}

// How far a piece's position range lies from the grid of maxima at one run, and which
// corner and grid point give that; no corner when a grid point lies within the range.
struct PieceDistance {
    double wavelengths = 0.0;
    const Corner* corner = nullptr;
    std::int64_t grid = 0;
};

PieceDistance DistanceOn(const Piece& piece, double run) {
    const double lo = piece.low.Position(run);
    const double hi = piece.high.Position(run);
    const std::int64_t below = GridFloor(4.0 * lo); // the grid point at or below lo
    const std::int64_t above = below + 1;
    if (static_cast<double>(below) / 4.0 == lo) {
        return {0.0, nullptr, below};
    }
    if (static_cast<double>(above) / 4.0 <= hi) {
        return {0.0, nullptr, above};
    }
    const double toBelow = lo - static_cast<double>(below) / 4.0;
    const double toAbove = static_cast<double>(above) / 4.0 - hi;
    if (toBelow <= toAbove) {
        return {toBelow, &piece.low, below};
    }
    return {toAbove, &piece.high, above};
}

// The value of tent j of a piece at a run: the clearance while the position range sits in
// the gap [j/4, (j + 1)/4].
double Tent(double a, double pLow, double b, double pHigh, std::int64_t j, double run) {
    const double quarter = static_cast<double>(j) / 4.0;
    return std::max(0.0, std::min(a * run - pLow - quarter, quarter + 0.25 - (b * run - pHigh)));
}

void Append(Profile& profile, double run, double wavelengths) {
    auto& points = profile.points;
    if (!points.empty() && !(run > points.back().run)) {
        return; // the same run again: the profile is continuous, the value is the same
    }
    // A stretch at 0 needs only its ends: a point between two zeros is moved on, so that the
    // least of many bands, mostly 0 at high frequencies, keeps no point for every maximum.
    const std::size_t n = points.size();
    if (wavelengths == 0.0 && n >= 2 && points[n - 1].wavelengths == 0.0 &&
        points[n - 2].wavelengths == 0.0) {
        points[n - 1].run = run;
        return;
    }
    points.push_back({run, wavelengths});
}

// A piece whose position range spans a quarter wavelength at the first run: some maximum
// lies in it at every run (the range only widens with the run, b >= a).
bool WholePiece(const Piece& piece, double from) {
    return piece.high.Position(from) - piece.low.Position(from) >= 0.25;
}

// The grid points PieceProfile walks over: one a maximum the tuner end's lowest position
// passes from `from` to `to`.
std::uint64_t PieceWork(const Piece& piece, double from, double to) {
    if (WholePiece(piece, from)) {
        return 1;
    }
    const std::int64_t first = GridFloor(4.0 * piece.low.Position(from)) - 1;
    const std::int64_t last = GridFloor(4.0 * piece.low.Position(to));
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, last - first + 1));
}

Profile PieceProfile(const Piece& piece, double from, double to) {
    const double a = piece.low.mhz / piece.low.lineConstant;
    const double b = piece.high.mhz / piece.high.lineConstant;
    const double pLow = piece.low.loopFraction;
    const double pHigh = piece.high.loopFraction;
    Profile profile;
    if (WholePiece(piece, from)) {
        Append(profile, from, 0.0);
        Append(profile, to, 0.0);
        return profile;
    }
    Append(profile, from, Tent(a, pLow, b, pHigh, GridFloor(4.0 * piece.low.Position(from)), from));
    const std::int64_t first = GridFloor(4.0 * piece.low.Position(from)) - 1;
    const std::int64_t last = GridFloor(4.0 * piece.low.Position(to));
    for (std::int64_t j = first; j <= last; ++j) {
        const double quarter = static_cast<double>(j) / 4.0;
        const double rise = (quarter + pLow) / a;         // lo(R) = j/4
        const double fall = (quarter + 0.25 + pHigh) / b; // hi(R) = (j + 1)/4
        if (!(rise < fall) || fall <= from || rise >= to) {
            continue;
        }
        const double peak = (2.0 * quarter + 0.25 + pLow + pHigh) / (a + b);
        const double left = std::max(rise, from);
        const double right = std::min(fall, to);
        Append(profile, left, Tent(a, pLow, b, pHigh, j, left));
        if (left < peak && peak < right) {
            Append(profile, peak, Tent(a, pLow, b, pHigh, j, peak));
        }
        Append(profile, right, Tent(a, pLow, b, pHigh, j, right));
    }
    if (profile.points.back().run < to) {
        Append(profile, to, 0.0);
    }
    // The last tent may end right at `to` while the one before set the value there: the
    // value at `to` is that of the tent that holds it.
    profile.points.back().wavelengths =
        Tent(a, pLow, b, pHigh, GridFloor(4.0 * piece.low.Position(to)), to);
    return profile;
}

// Walks a profile from left to right, giving its value at ascending runs.
class Walker {
public:
    explicit Walker(const Profile& profile) : m_profile(profile) {}
    double At(double run) {
        const auto& points = m_profile.points;
        while (m_next + 1 < points.size() && points[m_next + 1].run <= run) {
            ++m_next;
        }
        if (run <= points[m_next].run || m_next + 1 == points.size()) {
            return points[m_next].wavelengths;
        }
        const ProfilePoint& p = points[m_next];
        const ProfilePoint& q = points[m_next + 1];
        return p.wavelengths + (q.wavelengths - p.wavelengths) * (run - p.run) / (q.run - p.run);
    }

private:
    const Profile& m_profile;
    std::size_t m_next = 0;
};

} // namespace

calc::Outcome BandSweep::Make(const FrequencyRange& range, float dipoleFeet, const LineRange& line,
                              BandSweep& out) {
    AtFrequency low;
    AtFrequency high;
    calc::Outcome outcome = Calculate(range.fromMhz, dipoleFeet, low);
    if (outcome == calc::Outcome::Ok) {
        outcome = Calculate(range.toMhz, dipoleFeet, high);
    }
    if (outcome != calc::Outcome::Ok) {
        return outcome;
    }

    BandSweep made;
    made.m_range = range;
    made.m_line = line;
    made.m_fDipoleFeet = dipoleFeet;
    const double largest = line.High();
    const double smallest = line.Low();
    Corner start{range.fromMhz, low.loopFraction, largest};
    // A fold into k + 1 lies where q = k + 1/2. The calculation decides a fold on its 32-bit
    // count, so its own fold count at each edge says how many lie between; the frequencies
    // are kept within the band.
    // A piece between two folds runs W through all of [0.5, 1.5), P through more than half a
    // wavelength: some maximum reaches the tuner end there at every run. One such piece
    // says all that all of them say, so a band over many folds (a long dipole on a wide
    // range) keeps its first, one whole one and its last.
    auto foldAt = [&](std::int64_t k) {
        return std::clamp((static_cast<double>(k) + 0.5) * calc::kAntennaConstant / dipoleFeet,
                          static_cast<double>(range.fromMhz), static_cast<double>(range.toMhz));
    };
    for (std::int64_t k = low.folds + 1; k <= high.folds; ++k) {
        if (k == low.folds + 3 && high.folds > k) {
            k = high.folds; // the pieces between are whole ones like the one before
        }
        const double fold = foldAt(k);
        made.m_pieces.push_back({start, {fold, kBelowFold, smallest}});
        start = {fold, kAboveFold, largest};
    }
    made.m_pieces.push_back({start, {range.toMhz, high.loopFraction, smallest}});
    out = std::move(made);
    return calc::Outcome::Ok;
}

Clearance ClearanceOf(const BandSweep& sweep, double run) {
    Clearance best;
    best.wavelengths = std::numeric_limits<double>::infinity();
    const Piece* worstPiece = nullptr;
    PieceDistance worst;
    for (const Piece& piece : sweep.Pieces()) {
        const PieceDistance one = DistanceOn(piece, run);
        if (one.wavelengths < best.wavelengths) {
            best.wavelengths = one.wavelengths;
            best.nearest = IsCurrent(one.grid) ? MaxKind::Current : MaxKind::Voltage;
            worstPiece = &piece;
            worst = one;
            if (one.corner != nullptr) {
                best.mhz = one.corner->mhz;
                best.lineConstant = one.corner->lineConstant;
            }
        }
    }
    const Corner* worstCorner = worst.corner;
    const std::int64_t worstGrid = worst.grid;
    const double g = static_cast<double>(worstGrid) / 4.0;
    if (best.wavelengths == 0.0) {
        FindZero(sweep, *worstPiece, run, g, best);
    }
    // The worst case's maximum, in feet: (K / F)(g + P) with P at that frequency. A worst case
    // at a corner has the corner's P; one found inside a piece has the tuner end on it.
    const double wavelength = best.lineConstant / best.mhz;
    best.feet = best.wavelengths * wavelength;
    best.maximumFeet = worstCorner == nullptr ? run : wavelength * (g + worstCorner->loopFraction);
    return best;
}

double LeastDistance(const BandSweep& sweep, double run) {
    double least = std::numeric_limits<double>::infinity();
    for (const Piece& piece : sweep.Pieces()) {
        least = std::min(least, DistanceOn(piece, run).wavelengths);
    }
    return least;
}

double Profile::At(double run) const {
    if (points.empty()) {
        return 0.0;
    }
    if (run <= points.front().run) {
        return points.front().wavelengths;
    }
    if (run >= points.back().run) {
        return points.back().wavelengths;
    }
    const auto next = std::upper_bound(points.begin(), points.end(), run,
                                       [](double x, const ProfilePoint& p) { return x < p.run; });
    const ProfilePoint& q = *next;
    const ProfilePoint& p = *(next - 1);
    return p.wavelengths + (q.wavelengths - p.wavelengths) * (run - p.run) / (q.run - p.run);
}

std::uint64_t ProfileWork(const BandSweep& sweep, double from, double to) {
    std::uint64_t work = 0;
    for (const Piece& piece : sweep.Pieces()) {
        if (WholePiece(piece, from)) {
            return 1; // the band is at some maximum at every run: nothing else to walk
        }
        work += PieceWork(piece, from, to);
    }
    return work;
}

Profile ProfileOf(const BandSweep& sweep, double from, double to) {
    for (const Piece& piece : sweep.Pieces()) {
        if (WholePiece(piece, from)) {
            return PieceProfile(piece, from, to);
        }
    }
    Profile profile;
    for (const Piece& piece : sweep.Pieces()) {
        Profile one = PieceProfile(piece, from, to);
        profile = profile.points.empty() ? std::move(one) : Lowest(profile, one);
    }
    return profile;
}

Profile Lowest(const Profile& a, const Profile& b) {
    if (a.points.empty()) {
        return b;
    }
    if (b.points.empty()) {
        return a;
    }
    // The least of two piecewise-linear profiles has a vertex only at a vertex of the one
    // that is lower there, or where they cross: a vertex of the higher one lies on a straight
    // stretch of the lower and is left out, so that the least of many bands keeps only its
    // own shape and not every band's points.
    const auto& pa = a.points;
    const auto& pb = b.points;
    Walker walkA(a);
    Walker walkB(b);
    Profile lowest;
    lowest.points.reserve(std::max(pa.size(), pb.size()));
    std::size_t ia = 0;
    std::size_t ib = 0;
    bool first = true;
    double previousRun = 0.0;
    double previousA = 0.0;
    double previousB = 0.0;
    while (ia < pa.size() || ib < pb.size()) {
        double run = 0.0;
        bool ofA = false;
        bool ofB = false;
        if (ib == pb.size() || (ia < pa.size() && pa[ia].run <= pb[ib].run)) {
            run = pa[ia].run;
            ofA = true;
        } else {
            run = pb[ib].run;
            ofB = true;
        }
        if (ofA && ib < pb.size() && pb[ib].run == run) {
            ofB = true;
        }
        if (ofA) {
            ++ia;
        }
        if (ofB) {
            ++ib;
        }
        const double va = walkA.At(run);
        const double vb = walkB.At(run);
        if (!first) {
            const double d0 = previousA - previousB;
            const double d1 = va - vb;
            if ((d0 < 0.0 && d1 > 0.0) || (d0 > 0.0 && d1 < 0.0)) {
                const double t = d0 / (d0 - d1);
                const double cross = previousRun + t * (run - previousRun);
                if (previousRun < cross && cross < run) {
                    Append(lowest, cross, previousA + t * (va - previousA));
                }
            }
        }
        const bool last = ia == pa.size() && ib == pb.size();
        if (first || last || (ofA && va <= vb) || (ofB && vb <= va)) {
            Append(lowest, run, std::min(va, vb));
        }
        first = false;
        previousRun = run;
        previousA = va;
        previousB = vb;
    }
    return lowest;
}

namespace {

// The rule's bands: one sweep each.
class RuleBands final : public SuggestionBands {
public:
    RuleBands(std::span<const BandSweep> sweeps, double from, double to)
        : m_sweeps(sweeps), m_from(from), m_to(to) {}
    std::size_t Count() const override { return m_sweeps.size(); }
    std::uint64_t Work(std::size_t band) const override {
        return ProfileWork(m_sweeps[band], m_from, m_to);
    }
    Profile ProfileOf(std::size_t band) const override {
        return bandmap::ProfileOf(m_sweeps[band], m_from, m_to);
    }
    double ClearanceAt(std::size_t band, double run) const override {
        return LeastDistance(m_sweeps[band], run);
    }

private:
    std::span<const BandSweep> m_sweeps;
    double m_from;
    double m_to;
};

} // namespace

Suggestions Suggest(std::span<const BandSweep> sweeps, double margin, double from, double to,
                    double run, const SuggestLimits& limits) {
    return Suggest(RuleBands(sweeps, from, to), margin, run, limits);
}

Suggestions Suggest(const SuggestionBands& bands, double margin, double run,
                    const SuggestLimits& limits) {
    Suggestions s;
    // One band's profile at a time, folded into the least of them and let go: the memory is
    // that of one band and the least, the work that of every band's walk and one merge each.
    for (std::size_t band = 0; band < bands.Count(); ++band) {
        const std::uint64_t walk = bands.Work(band);
        if (walk > limits.work - std::min(limits.work, s.work)) {
            s.work = limits.work;
            s.finished = false;
            return s;
        }
        s.work += walk;
        Profile one = bands.ProfileOf(band);
        if (s.combined.points.empty()) {
            s.combined = std::move(one);
        } else {
            const std::uint64_t merge = s.combined.points.size() + one.points.size();
            if (merge > limits.work - std::min(limits.work, s.work) || merge > limits.points) {
                s.work = limits.work;
                s.finished = false;
                return s;
            }
            s.work += merge;
            s.combined = Lowest(s.combined, one);
        }
        // Once every run meets a maximum on some band, no further band changes anything.
        if (std::all_of(s.combined.points.begin(), s.combined.points.end(),
                        [](const ProfilePoint& p) { return p.wavelengths <= 0.0; })) {
            break;
        }
    }
    const auto& points = s.combined.points;
    if (points.empty()) {
        return s;
    }
    // The stretches where the least clearance reaches the margin, and the best run of each.
    std::optional<RunInterval> open;
    auto consider = [&](double x, double y) {
        if (open && y > open->bestWavelengths) {
            open->bestRun = x;
            open->bestWavelengths = y;
        }
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ProfilePoint& p = points[i];
        if (i == 0) {
            if (p.wavelengths >= margin) {
                open = RunInterval{p.run, p.run, p.run, p.wavelengths};
            }
        } else {
            const ProfilePoint& q = points[i - 1];
            const bool was = q.wavelengths >= margin;
            const bool is = p.wavelengths >= margin;
            if (was != is) {
                const double cross = q.run + (margin - q.wavelengths) /
                                                 (p.wavelengths - q.wavelengths) * (p.run - q.run);
                if (is) {
                    open = RunInterval{cross, cross, cross, margin};
                } else {
                    open->to = cross;
                    s.clear.push_back(*open);
                    open.reset();
                }
            }
            if (is) {
                open->to = p.run;
                consider(p.run, p.wavelengths);
            }
        }
    }
    if (open) {
        s.clear.push_back(*open);
    }
    // The nearest few each way are listed; the rest are counted.
    for (const RunInterval& interval : s.clear) {
        if (interval.Contains(run)) {
            s.around = interval;
        } else if (interval.from > run) {
            if (s.longer.size() < limits.listed) {
                s.longer.push_back(interval);
            } else {
                ++s.longerNotListed;
            }
        } else {
            ++s.shorterNotListed;
        }
    }
    const auto below = std::find_if(s.clear.rbegin(), s.clear.rend(),
                                    [&](const RunInterval& i) { return i.to < run; });
    for (auto i = below; i != s.clear.rend() && s.shorter.size() < limits.listed; ++i) {
        s.shorter.push_back(*i);
        --s.shorterNotListed;
    }

    // The local bests: a point no lower than the one before it and higher than the one after.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double y = points[i].wavelengths;
        const bool left = i == 0 || y >= points[i - 1].wavelengths;
        const bool right = i + 1 == points.size() || y > points[i + 1].wavelengths;
        if (y > 0.0 && left && right) {
            s.best.push_back({points[i].run, y, {}});
        }
    }
    std::stable_sort(s.best.begin(), s.best.end(), [](const BestRun& a, const BestRun& b) {
        return a.wavelengths > b.wavelengths;
    });
    if (s.best.size() > limits.best) {
        s.best.resize(limits.best);
    }
    for (BestRun& best : s.best) {
        const double tolerance = 1e-9 * std::max(1.0, best.wavelengths);
        for (std::size_t b = 0; b < bands.Count(); ++b) {
            if (bands.ClearanceAt(b, best.run) <= best.wavelengths + tolerance) {
                best.limiting.push_back(b);
            }
        }
    }
    return s;
}

} // namespace pelk::bandmap
