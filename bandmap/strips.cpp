// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/strips.h"

#include <algorithm>

namespace pelk::bandmap {
namespace {

void Add(std::vector<Stretch>& stretches, double from, double to, StripClass kind) {
    if (!stretches.empty() && stretches.back().kind == kind && stretches.back().to >= from) {
        stretches.back().to = std::max(stretches.back().to, to);
        return;
    }
    stretches.push_back({from, to, kind});
}

} // namespace

StripClass ClassOf(double wavelengths, double margin) {
    if (wavelengths <= 0.0) {
        return StripClass::AtMaximum;
    }
    return wavelengths >= margin ? StripClass::Clear : StripClass::Near;
}

std::vector<Stretch> Stretches(const Profile& profile, double margin, const ClearanceAt& exact) {
    std::vector<Stretch> stretches;
    const auto& points = profile.points;
    if (points.size() == 1) {
        Add(stretches, points[0].run, points[0].run, ClassOf(exact(points[0].run), margin));
        return stretches;
    }
    const auto stretch = [&](double from, double to) {
        Add(stretches, from, to, ClassOf(exact(0.5 * (from + to)), margin));
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ProfilePoint& q = points[i];
        if (i > 0) {
            const ProfilePoint& p = points[i - 1];
            double cut = p.run;
            if ((p.wavelengths - margin) * (q.wavelengths - margin) < 0.0) {
                cut = p.run +
                      (margin - p.wavelengths) / (q.wavelengths - p.wavelengths) * (q.run - p.run);
                stretch(p.run, cut);
            }
            stretch(cut, q.run);
        }
        // A maximum met at a single run: a stretch of its own, drawn as a line.
        if (q.wavelengths < margin && exact(q.run) <= 0.0) {
            Add(stretches, q.run, q.run, StripClass::AtMaximum);
        }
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
