// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far the tuner end of a run of feed line stays from every current and voltage maximum,
// over a whole band and a tolerance on the line constant, worked out exactly; and which runs
// stay far enough on every chosen band.
//
// Data flows: (band range, dipole, line range) --BandSweep::Make--> the pieces of the band
// between the rule's folds, each with its two extreme corners; (sweep, run) --ClearanceOf-->
// the band's clearance at that run and where its worst case lies; (sweeps, runs from..to)
// --Suggest--> each band's clearance along the runs as a piecewise-linear profile, the least
// of them, and the runs that reach the margin or come closest to it.
//
// Why two corners decide. For a run of R ft, a dipole of L ft, a frequency F MHz and a line
// constant K ft x MHz, the line wavelength is K/F and the calculation puts the current maxima
// at (K/F)(P + n/2), the voltage maxima a quarter wavelength on, n any whole number, where P
// is its loop fraction. In line wavelengths, counted from the first current maximum, the
// tuner end sits at
//
//     u = R F / K - P(W),   W = q - k,   q = L F / 936,
//
// k being the number of folds (k = -1 where q < 0.5 is lifted), so that W lies in [0.5, 1.5).
// The tuner end is at a current maximum when u is a multiple of 1/2 and at a voltage maximum
// when u is an odd multiple of 1/4: its distance to the nearest maximum of either kind, in
// line wavelengths, is the distance from u to the nearest multiple of 1/4.
//
// Between two folds u rises steadily with F: R F / K rises (R > 0), W rises with slope L/936
// and P = 0.25 - tan(2.5 (W - 1)) / 12.02 falls, its slope -2.5 sec^2(2.5 (W - 1)) / 12.02
// being below 0. In K, u falls steadily (-R F / K^2 < 0) and P does not depend on K. Where q
// passes k + 1/2 the rule folds: W drops from 1.5 to 0.5, P jumps from
// 0.25 - tan(1.25)/12.02 = -0.000380 to 0.25 + tan(1.25)/12.02 = 0.500380, and u drops by
// 0.500761 wavelength: half a wavelength, which moves no maximum, and 0.000761 more. Taken
// modulo half a line wavelength, the tuner end's position thus rises steadily with F and is
// continuous but for a step back of 0.00076 wavelength at each fold.
//
// So split the band at its fold frequencies F = (k + 1/2) 936 / L. On each piece [Fa, Fb]
// (at a fold, Fb is the limit from below, W -> 1.5) u is continuous and monotone in F and in
// K, and over the rectangle F in [Fa, Fb], K in [K(1 - t), K(1 + t)] it takes every value
// from u(Fa, K(1 + t)) to u(Fb, K(1 - t)) and no other. The clearance of the piece is the
// distance from that interval [lo, hi] to the nearest multiple of 1/4: none when one lies in
// it, else min(lo - j/4, (j + 1)/4 - hi) for the gap [j/4, (j + 1)/4] that holds it, the
// worst case lying at the corner that gives the smaller. A band's clearance is the least of
// its pieces'. Two calculations a piece, nothing sampled.
//
// Along the runs, on one piece, lo(R) = a R - P_lo and hi(R) = b R - P_hi are straight lines
// (a = Fa / K(1 + t) <= b = Fb / K(1 - t)). The piece's clearance is
// max(0, max_j min(lo(R) - j/4, (j + 1)/4 - hi(R))): a row of tents that never overlap (one
// gap at most holds [lo, hi]), tent j rising with slope a from where lo(R) = j/4 and falling
// with slope b to where hi(R) = (j + 1)/4, and 0 between them. Every band's clearance along
// the runs is therefore piecewise linear and continuous, so is the least of them, and the
// runs that reach a margin follow from its vertices and crossings exactly.

#include "bandmap/bandplan.h"
#include "bandmap/lines.h"
#include "calc/calc.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace pelk::bandmap {

enum class MaxKind : std::uint8_t { Current, Voltage };

// One extreme of the tuner end's position on a piece of a band.
struct Corner {
    double mhz = 0.0;          // as the calculation is given it; at a fold, the fold's own
    double loopFraction = 0.0; // P there; at a fold, its limit from this piece's side
    double lineConstant = 0.0; // feet x MHz
    // The tuner end of a run of `run` feet, in line wavelengths from the first current maximum.
    double Position(double run) const { return run * mhz / lineConstant - loopFraction; }
    double Wavelength() const { return lineConstant / mhz; }
};

// A stretch of a band between two folds of the rule: over it the tuner end's position takes
// every value from low's to high's.
struct Piece {
    Corner low;  // the lowest frequency with the largest line constant
    Corner high; // the highest frequency with the smallest line constant
};

// One band for one dipole and line range: what the clearance of any run needs.
class BandSweep {
public:
    // Runs the calculation at the band's edges. A dipole of 0 ft and more and a range of
    // frequencies above 0 are expected; anything but Ok leaves `out` untouched.
    static calc::Outcome Make(const FrequencyRange& range, float dipoleFeet, const LineRange& line,
                              BandSweep& out);

    const std::vector<Piece>& Pieces() const { return m_pieces; }
    const FrequencyRange& Range() const { return m_range; }
    const LineRange& Line() const { return m_line; }
    float DipoleFeet() const { return m_fDipoleFeet; }

private:
    FrequencyRange m_range;
    LineRange m_line;
    float m_fDipoleFeet = 0.0f;
    std::vector<Piece> m_pieces;
};

// A band's clearance at one run and where its worst case lies.
struct Clearance {
    double wavelengths = 0.0;           // the least distance to a maximum, in line wavelengths
    double feet = 0.0;                  // the same distance in feet, at the worst case
    double mhz = 0.0;                   // the worst case's frequency
    double lineConstant = 0.0;          // and line constant, feet x MHz
    MaxKind nearest = MaxKind::Current; // the kind of maximum nearest there
    double maximumFeet = 0.0;           // where that maximum lies, feet from the feed point
    bool AtMaximum() const { return wavelengths <= 0.0; }
};
// The clearance of a run of `run` feet (0 and more). Where some frequency and line constant
// put a maximum right at the tuner end, the worst case is one of them, found at the nominal
// constant where it can be.
Clearance ClearanceOf(const BandSweep& sweep, double run);
// Only its figure in line wavelengths: the same, without looking for the worst case.
double LeastDistance(const BandSweep& sweep, double run);

// A clearance along a stretch of runs: straight between the points, which ascend by run and
// span the stretch.
struct ProfilePoint {
    double run = 0.0;
    double wavelengths = 0.0;
};
struct Profile {
    std::vector<ProfilePoint> points;
    double At(double run) const; // held level beyond the ends
};
// The band's clearance for every run from `from` to `to` feet (0 <= from <= to). The work
// grows with (to - from) x the band's top frequency / its smallest line constant: it is
// ProfileWork's count, the maxima the tuner end passes over the runs (found without walking
// them), and the profile has at most three points for each.
Profile ProfileOf(const BandSweep& sweep, double from, double to);
std::uint64_t ProfileWork(const BandSweep& sweep, double from, double to);
// The lesser of two profiles over the same stretch, crossings included.
Profile Lowest(const Profile& a, const Profile& b);

// Runs from `from` to `to` feet whose clearance reaches the margin on every band (both ends
// included), with the run of the best clearance in it.
struct RunInterval {
    double from = 0.0;
    double to = 0.0;
    double bestRun = 0.0;
    double bestWavelengths = 0.0;
    bool Contains(double run) const { return from <= run && run <= to; }
};
// A run where the least of the bands' clearances is as large as it gets nearby (a local
// best), and the bands whose clearance is that least one there.
struct BestRun {
    double run = 0.0;
    double wavelengths = 0.0;
    std::vector<std::size_t> limiting; // indices into the sweeps, ascending
};

// What a suggestion may do: its work, counted as the maxima walked over on every band and
// the points merged into the least clearance, its memory, and how much it lists.
struct SuggestLimits {
    std::uint64_t work = std::numeric_limits<std::uint64_t>::max();
    // The most points the two profiles of one merge may hold together, which bounds the
    // memory: the least of many bands whose maxima drift apart gains points with every band.
    std::uint64_t points = std::numeric_limits<std::uint64_t>::max();
    std::size_t best = 5;    // local bests kept
    std::size_t listed = 20; // intervals listed each way (longer, shorter)
};

struct Suggestions {
    Profile combined;                  // the least of the bands' clearances
    std::vector<RunInterval> clear;    // every interval that reaches the margin, ascending
    std::optional<RunInterval> around; // the one that holds the run
    std::vector<RunInterval> longer;   // wholly above the run, nearest first, the first few
    std::vector<RunInterval> shorter;  // wholly below the run, nearest first, the first few
    std::size_t longerNotListed = 0;   // the rest of them
    std::size_t shorterNotListed = 0;
    std::vector<BestRun> best; // the local bests, best first (shorter on a tie)
    std::uint64_t work = 0;    // the work done, as SuggestLimits counts it
    bool finished = true;      // false: stopped at the work limit, nothing else filled in
    bool Reached() const { return !clear.empty(); }
};
// The suggestions for runs from `from` to `to` feet around the run `run`. A band is ok at a
// run when its clearance is at least the margin. Each band's profile is made, folded into the
// least and dropped in turn; the work stops, unfinished, before it would pass limits.work.
Suggestions Suggest(std::span<const BandSweep> sweeps, double margin, double from, double to,
                    double run, const SuggestLimits& limits = {});

// The bands of a suggestion as it takes them, one at a time: the work of a band's profile,
// counted as SuggestLimits counts it and known before it is made, the profile along the
// suggestion's runs, and the band's clearance at one run. The rule's bands are the sweeps
// above; the antenna model's are another.
class SuggestionBands {
public:
    virtual ~SuggestionBands() = default;
    virtual std::size_t Count() const = 0;
    virtual std::uint64_t Work(std::size_t band) const = 0;
    virtual Profile ProfileOf(std::size_t band) const = 0;
    virtual double ClearanceAt(std::size_t band, double run) const = 0;
};
// The same over any bands; the best runs' limiting bands are indices into them.
Suggestions Suggest(const SuggestionBands& bands, double margin, double run,
                    const SuggestLimits& limits = {});

} // namespace pelk::bandmap
