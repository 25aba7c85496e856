#include "bandmap/bandmap.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace pelk::bandmap {

namespace {

// Keeps an index estimate finite and far from the int64 limits; every caller's positions
// are bounded well inside this.
std::int64_t ToIndex(double estimate) {
    constexpr double kLimit = 1e15;
    if (!(estimate > -kLimit)) // also catches NaN
        return -static_cast<std::int64_t>(kLimit);
    if (estimate > kLimit)
        return static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(std::llround(estimate));
}

template <typename PositionOf>
std::int64_t Nearest(std::int64_t estimate, double x, PositionOf position) {
    std::int64_t best = estimate - 1;
    double bestDistance = std::fabs(position(best) - x);
    for (std::int64_t n = estimate; n <= estimate + 1; ++n) {
        const double distance = std::fabs(position(n) - x);
        if (distance < bestDistance) {
            best = n;
            bestDistance = distance;
        }
    }
    return best;
}

// The near zones of one band that reach into [from, to], ascending, overlapping ones
// merged (margins of 1/8 and more make neighbours touch).
std::vector<Zone> ZonesWithin(const Pattern& pattern, double margin, double from, double to) {
    const double wavelength = pattern.Wavelength();
    const double step = wavelength / 2.0;
    const double radius = margin * wavelength;
    const double first = pattern.CurrentMax(0);
    const std::int64_t lo = ToIndex(std::floor((from - radius - first) / step)) - 2;
    const std::int64_t hi = ToIndex(std::ceil((to + radius - first) / step)) + 1;
    std::vector<Zone> zones;
    zones.reserve(static_cast<std::size_t>(2 * (hi - lo + 1)));
    auto add = [&](const Zone& zone) {
        if (zone.to < from || zone.from > to)
            return;
        if (!zones.empty() && zone.from <= zones.back().to)
            zones.back().to = std::max(zones.back().to, zone.to);
        else
            zones.push_back(zone);
    };
    for (std::int64_t n = lo; n <= hi; ++n) {
        add(NearZone(pattern.CurrentMax(n), wavelength, margin));
        add(NearZone(pattern.VoltageMax(n), wavelength, margin));
    }
    return zones;
}

// Removes the closed zones from the intervals. Both lists ascend and neither overlaps
// itself.
std::vector<Interval> Subtract(const std::vector<Interval>& intervals,
                               const std::vector<Zone>& zones) {
    std::vector<Interval> result;
    for (const Interval& interval : intervals) {
        Interval rest = interval;
        bool exhausted = false;
        auto zone = std::lower_bound(zones.begin(), zones.end(), rest.from,
                                     [](const Zone& z, double x) { return z.to < x; });
        for (; zone != zones.end(); ++zone) {
            if (zone->from > rest.to || (zone->from == rest.to && rest.toOpen))
                break;
            if (zone->to == rest.from && rest.fromOpen)
                continue; // touches an end the interval does not hold
            if (rest.from < zone->from)
                result.push_back({rest.from, zone->from, rest.fromOpen, true});
            if (!(zone->to < rest.to)) {
                exhausted = true;
                break;
            }
            rest.from = zone->to;
            rest.fromOpen = true;
        }
        if (!exhausted)
            result.push_back(rest);
    }
    return result;
}

} // namespace

float FeetFromMetres(float metres) {
    return static_cast<float>(static_cast<double>(metres) / kMetresPerFoot);
}

float Units::FeetOfShown(double shown) const {
    const float typed = static_cast<float>(shown);
    return metres ? FeetFromMetres(typed) : typed;
}

std::string_view VerdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::NearCurrentMax:
        return "near current max";
    case Verdict::NearVoltageMax:
        return "near voltage max";
    case Verdict::Ok:
        break;
    }
    return "ok";
}

std::string_view LineLabel(calc::LineType line) {
    return line == calc::kLadderLine ? "450 ohm ladder line" : "300 ohm twinlead";
}

std::string_view LineWord(calc::LineType line) {
    return line == calc::kLadderLine ? "ladder" : "twinlead";
}

std::string BandLabel(const Band& band) {
    std::string label(band.name);
    label += " m";
    return label;
}

std::string Fixed(double value, int decimals) {
    std::array<char, 400> buffer{}; // room for any double in fixed notation
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return std::isnan(value) ? "nan" : "inf";
    std::string text(buffer.data(), end);
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1); // a value that rounds to zero shows as zero
    return text;
}

std::string Shortest(double value) {
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : Fixed(value, 6);
}

calc::Outcome Pattern::Make(float mhz, float dipoleFeet, calc::LineType line, Pattern& out) {
    calc::Working working;
    const calc::Outcome outcome = calc::Compute(mhz, dipoleFeet, line, working);
    if (outcome == calc::Outcome::Ok) {
        out.m_fMhz = mhz;
        out.m_working = working;
    }
    return outcome;
}

double Pattern::Wavelength() const {
    return static_cast<double>(m_working.lineConstant) / static_cast<double>(m_fMhz);
}

double Pattern::CurrentMax(std::int64_t n) const {
    return calc::ImaxAt(m_fMhz, m_working, n);
}

double Pattern::VoltageMax(std::int64_t n) const {
    return calc::VmaxAt(m_fMhz, m_working, n);
}

std::int64_t Pattern::NearestCurrent(double x) const {
    const double estimate = (x - m_working.imax[0]) / (Wavelength() / 2.0);
    return Nearest(ToIndex(estimate), x, [this](std::int64_t n) { return CurrentMax(n); });
}

std::int64_t Pattern::NearestVoltage(double x) const {
    const double estimate = (x - m_working.imax[0] - Wavelength() / 4.0) / (Wavelength() / 2.0);
    return Nearest(ToIndex(estimate), x, [this](std::int64_t n) { return VoltageMax(n); });
}

Zone NearZone(double position, double wavelength, double margin) {
    const double radius = margin * wavelength;
    return {position - radius, position + radius};
}

BandReport Classify(const Band& band, const Pattern& pattern, double margin, double run) {
    BandReport report;
    report.band = band;
    report.wavelength = pattern.Wavelength();
    report.marginFeet = margin * report.wavelength;
    report.currentMax = pattern.CurrentMax(pattern.NearestCurrent(run));
    report.voltageMax = pattern.VoltageMax(pattern.NearestVoltage(run));
    report.toCurrentMax = std::fabs(report.currentMax - run);
    report.toVoltageMax = std::fabs(report.voltageMax - run);
    // The same zones as OkIntervals, so a run's verdict and the suggestions never disagree.
    const bool nearCurrent = NearZone(report.currentMax, report.wavelength, margin).Contains(run);
    const bool nearVoltage = NearZone(report.voltageMax, report.wavelength, margin).Contains(run);
    if (nearCurrent && (!nearVoltage || report.toCurrentMax <= report.toVoltageMax))
        report.verdict = Verdict::NearCurrentMax;
    else if (nearVoltage)
        report.verdict = Verdict::NearVoltageMax;
    return report;
}

std::vector<Interval> OkIntervals(const std::vector<Pattern>& patterns, double margin, double from,
                                  double to) {
    std::vector<Interval> ok;
    if (!(from <= to))
        return ok;
    ok.push_back({from, to, false, false});
    for (const Pattern& pattern : patterns) {
        ok = Subtract(ok, ZonesWithin(pattern, margin, from, to));
        if (ok.empty())
            break;
    }
    return ok;
}

std::vector<ShownInterval> ShowIntervals(const std::vector<Interval>& intervals, double run,
                                         const Units& units) {
    const double scale = units.metres ? 100.0 : 10.0;
    auto feetOf = [&](std::int64_t k) {
        return static_cast<double>(units.FeetOfShown(static_cast<double>(k) / scale));
    };
    std::vector<ShownInterval> shown;
    for (const Interval& interval : intervals) {
        auto aboveFrom = [&](double x) {
            return interval.fromOpen ? interval.from < x : interval.from <= x;
        };
        auto belowTo = [&](double x) {
            return interval.toOpen ? x < interval.to : x <= interval.to;
        };
        // Start at the rounded value and step to the first grid point inside; the start is
        // within a step or two of it.
        std::int64_t lo = ToIndex(std::floor(units.Show(interval.from) * scale));
        while (aboveFrom(feetOf(lo - 1)))
            --lo;
        while (!aboveFrom(feetOf(lo)))
            ++lo;
        std::int64_t hi = ToIndex(std::ceil(units.Show(interval.to) * scale));
        while (belowTo(feetOf(hi + 1)))
            ++hi;
        while (!belowTo(feetOf(hi)))
            --hi;
        if (lo > hi)
            continue;
        ShownInterval item{static_cast<double>(lo) / scale, static_cast<double>(hi) / scale, 0.0};
        if (!interval.Contains(run)) {
            const double at = units.Show(run);
            item.change = run < interval.from ? item.from - at : item.to - at;
        }
        shown.push_back(item);
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const ShownInterval& a, const ShownInterval& b) {
                         const double ca = std::fabs(a.change);
                         const double cb = std::fabs(b.change);
                         return ca != cb ? ca < cb : a.from < b.from;
                     });
    return shown;
}

calc::Outcome MakeReport(const Input& input, Report& report) {
    Report made;
    made.input = input;
    for (const Band& band : input.bands) {
        Pattern pattern;
        const calc::Outcome outcome =
            Pattern::Make(band.mhz, input.dipoleFeet, input.line, pattern);
        if (outcome != calc::Outcome::Ok)
            return outcome;
        made.bands.push_back(Classify(band, pattern, input.margin, input.runFeet));
        made.patterns.push_back(pattern);
    }
    if (input.suggest || input.draw)
        made.ok = OkIntervals(made.patterns, input.margin, input.rangeFrom, input.rangeTo);
    report = std::move(made);
    return calc::Outcome::Ok;
}

} // namespace pelk::bandmap
