// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/strips.h"

#include <algorithm>
#include <cmath>

namespace pelk::bandmap {
namespace {

// Cuts a clearance profile into class stretches for the picture, either at the margin crossings
// and zeros or one pixel at a time. Both ways append through Add, which widens the last stretch
// when the class is the same and the new one begins at or before its end, so stretches must arrive
// in ascending order. Stretches draws on a look-up budget its caller owns; PerPixel reads the
// profile alone, and its list never outgrows the pixel count.
void Add(std::vector<Stretch>& stretches, double from, double to, StripClass kind) {
    if (!stretches.empty() && stretches.back().kind == kind && stretches.back().to >= from) {
        stretches.back().to = std::max(stretches.back().to, to);
        return;
    }
    stretches.push_back({from, to, kind});
}

} // namespace

StripClass ClassOf(double wavelengths, double margin) {
    // Tested before the margin, so that 0 stays at a maximum even with a margin of 0.
    if (wavelengths <= 0.0) {
        return StripClass::AtMaximum;
    }
    return wavelengths >= margin ? StripClass::Clear : StripClass::Near;
}

std::optional<std::vector<Stretch>> Stretches(const Profile& profile, double margin,
                                              const StripLookup& lookup, std::size_t mostStretches,
                                              std::uint64_t& lookupsLeft) {
    std::vector<Stretch> stretches;
    bool spent = false;
    const auto lookUp = [&](double run) {
        // An unpaid look-up answers 0 only to let the step finish: `spent` is tested before any
        // list is returned, so no class made from it gets out.
        if (lookupsLeft < lookup.cost) {
            spent = true;
            return 0.0;
        }
        lookupsLeft -= lookup.cost;
        return lookup.exact(run);
    };
    // Far wider than the rounding residue of a profile's figure (runs of at most some
    // thousands of wavelengths), far narrower than any margin.
    constexpr double kHair = 1e-9;
    const auto nearZero = [](double w) { return w != 0.0 && std::fabs(w) <= kHair; };
    const auto classAt = [&](double run, double shown) {
        if (!lookup.profileExact || nearZero(shown) || std::fabs(shown - margin) <= kHair) {
            return ClassOf(lookUp(run), margin);
        }
        return ClassOf(shown, margin);
    };
    const auto& points = profile.points;
    if (points.size() == 1) {
        Add(stretches, points[0].run, points[0].run, classAt(points[0].run, points[0].wavelengths));
        return spent ? std::nullopt : std::optional(std::move(stretches));
    }
    const auto stretch = [&](double from, double to, double shownFrom, double shownTo) {
        Add(stretches, from, to, classAt(0.5 * (from + to), 0.5 * (shownFrom + shownTo)));
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (stretches.size() > mostStretches || spent) {
            return std::nullopt;
        }
        const ProfilePoint& q = points[i];
        if (i > 0) {
            const ProfilePoint& p = points[i - 1];
            double cut = p.run;
            double shownAtCut = p.wavelengths;
            // Negative only with the two ends strictly on either side of the margin, so the
            // division below cannot meet equal figures. With margin 0.0625, 0.05 at run 10 and
            // 0.10 at run 20 cut at 10 + 0.0125 / 0.05 * 10 = 12.5: near before, clear after.
            if ((p.wavelengths - margin) * (q.wavelengths - margin) < 0.0) {
                cut = p.run +
                      (margin - p.wavelengths) / (q.wavelengths - p.wavelengths) * (q.run - p.run);
                shownAtCut = margin;
                stretch(p.run, cut, p.wavelengths, margin);
            }
            stretch(cut, q.run, shownAtCut, q.wavelengths);
        }
        // A maximum met at a single run: a stretch of its own, drawn as a line, unless the
        // stretch before, at a maximum up to this run, already holds it.
        const bool held = !stretches.empty() && stretches.back().kind == StripClass::AtMaximum &&
                          stretches.back().to >= q.run;
        const bool maybeZero =
            !lookup.profileExact || q.wavelengths == 0.0 || nearZero(q.wavelengths);
        // The look-up comes last so that only a possible zero is paid for. The next stretch, if at
        // a maximum too, joins this one in Add.
        if (!held && q.wavelengths < margin && maybeZero && lookUp(q.run) <= 0.0) {
            Add(stretches, q.run, q.run, StripClass::AtMaximum);
        }
    }
    if (stretches.size() > mostStretches || spent) {
        return std::nullopt;
    }
    return stretches;
}

std::vector<Stretch> PerPixel(const Profile& profile, double margin, double from, double to,
                              int pixels) {
    std::vector<Stretch> stretches;
    const auto& points = profile.points;
    std::size_t next = 0; // the first point beyond the pixel's start
    for (int p = 0; p < pixels; ++p) {
        const double a = from + (to - from) * p / pixels;
        const double b = from + (to - from) * (p + 1) / pixels;
        double least = std::min(profile.At(a), profile.At(b));
        // Points at the pixel's start are passed over, since At(a) has read them; `next` never
        // moves back, as pixels ascend.
        while (next < points.size() && points[next].run <= a) {
            ++next;
        }
        for (std::size_t i = next; i < points.size() && points[i].run < b; ++i) {
            least = std::min(least, points[i].wavelengths);
        }
        Add(stretches, a, b, ClassOf(least, margin));
    }
    return stretches;
}

} // namespace pelk::bandmap
