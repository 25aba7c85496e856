#pragma once
// The band map: for a feed line of RUN feet on a dipole of LENGTH feet, where the current and
// voltage maxima of each band fall relative to the tuner end of the line, and which runs
// keep the tuner end clear of both on every chosen band. Pure C++ on calc/: no I/O.
//
// Data flows: (band, dipole, line) --Pattern::Make--> every maximum along the line (calc's
// own position rule, any index) --Classify--> one band's verdict for RUN; all patterns
// --OkIntervals--> the runs ok on every band --ShowIntervals--> the same on the printed grid;
// MakeReport does all of it for one Input, and bandmap/svg.h draws the Report. Everything is
// in feet, as the calculation is; metres exist only at the edge (FeetFromMetres on the way
// in, Units on the way out).
//
// The rule of thumb: the tuner end is "near" a maximum when it lies within the margin (a
// fraction of that band's line wavelength) of it. A near zone is closed: a run exactly at
// the margin's edge counts as near.

#include "calc/calc.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelk::bandmap {

// The amateur HF bands, each at the one frequency it is computed for: the table of
// pelk-cli --bands and the bands of the band map.
struct Band {
    std::string_view name;    // metres, as typed in a band list: "40"
    std::string_view mhzText; // as a user would type it: "7.150"
    float mhz = 0.0f;         // mhzText as the frequency scan reads it
};
inline constexpr std::array<Band, 10> kBands{{{"160", "1.900", 1.900f},
                                              {"80", "3.750", 3.750f},
                                              {"60", "5.350", 5.350f},
                                              {"40", "7.150", 7.150f},
                                              {"30", "10.125", 10.125f},
                                              {"20", "14.175", 14.175f},
                                              {"17", "18.118", 18.118f},
                                              {"15", "21.225", 21.225f},
                                              {"12", "24.940", 24.940f},
                                              {"10", "28.500", 28.500f}}};
// "40 m".
std::string BandLabel(const Band& band);

inline constexpr double kDefaultMargin = 1.0 / 16.0;
// Runs and range ends beyond this are refused: it bounds the work of a suggestion, and
// beyond it a 32-bit position no longer holds the tenth of a foot the tables print.
inline constexpr double kLongestRunFeet = 100000.0;
// The default --range is RUN minus and plus this, never below 0.
inline constexpr double kDefaultRangeFeet = 50.0;

inline constexpr double kMetresPerFoot = 0.3048; // exact, by definition
// Converts a length typed in metres to the feet the calculation works in. The 32-bit
// result is what the calculation would have been given in feet.
float FeetFromMetres(float metres);

enum class Verdict : std::uint8_t { Ok, NearCurrentMax, NearVoltageMax };
// "ok", "near current max", "near voltage max".
std::string_view VerdictText(Verdict verdict);

// The standing-wave pattern of one band along the line. Current maxima lie at the
// calculation's positions: the first at P·K/F, then every half line wavelength, continued
// in both directions as far as needed (index 0 is the first position; index -1 lies just
// behind the feed point, which matters to a very short line). A voltage maximum lies a
// quarter line wavelength beyond each current maximum. Every position comes from calc's
// own rule (calc::ImaxAt, calc::VmaxAt).
class Pattern {
public:
    // Runs the calculation for one band; anything but Ok leaves `out` untouched.
    static calc::Outcome Make(float mhz, float dipoleFeet, calc::LineType line, Pattern& out);

    float Mhz() const { return m_fMhz; }
    double Wavelength() const; // K ÷ F, feet
    double CurrentMax(std::int64_t n) const;
    double VoltageMax(std::int64_t n) const;
    // Index of the current maximum nearest to `x`; of the voltage maximum nearest to `x`.
    std::int64_t NearestCurrent(double x) const;
    std::int64_t NearestVoltage(double x) const;

private:
    float m_fMhz = 0.0f;
    calc::Working m_working;
};

// A closed stretch of line: the near zone around one maximum.
struct Zone {
    double from = 0.0;
    double to = 0.0;
    bool Contains(double x) const { return from <= x && x <= to; }
};
// The near zone of the maximum at `position` for a band of line wavelength `wavelength`.
Zone NearZone(double position, double wavelength, double margin);

// Where the tuner end of a run sits on one band.
struct BandReport {
    Band band;
    double wavelength = 0.0;   // feet
    double marginFeet = 0.0;   // margin × wavelength
    double currentMax = 0.0;   // nearest current maximum, feet from the feed point
    double voltageMax = 0.0;   // nearest voltage maximum
    double toCurrentMax = 0.0; // |currentMax - run|
    double toVoltageMax = 0.0; // |voltageMax - run|
    Verdict verdict = Verdict::Ok;
};
// Classifies `run`. When both zones hold it (margins of 1/8 and more) the nearer maximum
// decides, the current maximum on a tie.
BandReport Classify(const Band& band, const Pattern& pattern, double margin, double run);

// A stretch of runs that is ok on every band. Its ends are open where a near zone begins
// and closed where the searched range ends.
struct Interval {
    double from = 0.0;
    double to = 0.0;
    bool fromOpen = false;
    bool toOpen = false;
    bool Contains(double x) const {
        return (fromOpen ? from < x : from <= x) && (toOpen ? x < to : x <= to);
    }
};
// The runs within [from, to] that are ok on every pattern, in ascending order. Exact
// interval arithmetic on the zones' ends: the work grows with (to - from) ÷ the shortest
// quarter wavelength, for each band.
std::vector<Interval> OkIntervals(const std::vector<Pattern>& patterns, double margin, double from,
                                  double to);

// Lengths as shown: feet to a tenth, or metres to a hundredth.
struct Units {
    bool metres = false;
    double Show(double feet) const { return metres ? feet * kMetresPerFoot : feet; }
    int Decimals() const { return metres ? 2 : 1; }
    // "ft" or "m": in headers, field names and the picture's axis.
    std::string_view Symbol() const { return metres ? "m" : "ft"; }
    // The run that a shown value stands for when typed back (as a 32-bit length, in feet).
    float FeetOfShown(double shown) const;
};

// An ok interval as the tables show it: its shortest and longest run on the printed grid
// (a tenth of a foot, a hundredth of a metre), both inside the interval, in shown units.
// `change` is the step from RUN to the nearest of them, 0 when RUN lies inside.
struct ShownInterval {
    double from = 0.0;
    double to = 0.0;
    double change = 0.0;
};
// Rounds every interval inward to the grid, drops those that hold no grid point, and sorts
// by the size of the change (the shorter run first on a tie).
std::vector<ShownInterval> ShowIntervals(const std::vector<Interval>& intervals, double run,
                                         const Units& units);

// What one band map is asked for, in feet.
struct Input {
    double runFeet = 0.0;
    float dipoleFeet = 0.0f;
    std::vector<Band> bands{kBands.begin(), kBands.end()};
    calc::LineType line = calc::kLadderLine;
    double margin = kDefaultMargin;
    double rangeFrom = 0.0; // the suggestion's range and the picture's span
    double rangeTo = 0.0;
    bool suggest = false;
    bool draw = false;
};

// Everything one band map shows.
struct Report {
    Input input;
    std::vector<BandReport> bands;
    std::vector<Pattern> patterns; // same order as bands
    std::vector<Interval> ok;      // over the range, when suggested or drawn
};
// Runs the calculation for every band and classifies the run. Anything but Ok (the first
// band without a result decides) leaves `report` untouched.
calc::Outcome MakeReport(const Input& input, Report& report);

// The name of a line type as the form labels it: "450 ohm ladder line", "300 ohm twinlead".
std::string_view LineLabel(calc::LineType line);
// The word for it that pelk-cli reads and writes: "ladder", "twinlead".
std::string_view LineWord(calc::LineType line);

// A number with a fixed count of decimals, never "-0.0", whatever the locale.
std::string Fixed(double value, int decimals);
// The shortest text that reads back as `value` (the margin, as the user gave it).
std::string Shortest(double value);

} // namespace pelk::bandmap
