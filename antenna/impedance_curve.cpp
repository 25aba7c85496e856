// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/impedance_curve.h"

#include <algorithm>
#include <cmath>

namespace pelk::antenna {

namespace {

// Chooses the frequencies at which the engine is asked, then interpolates the impedances read
// there to the frequencies between them.
constexpr double kLargestStep = 0.015;   // of the band's top frequency
constexpr double kElectricalStep = 0.05; // wavelength of the dipole's length

} // namespace

FrequencySweep SweepFor(double fromMhz, double toMhz, double dipoleFeet) {
    if (!(toMhz > fromMhz)) {
        return {fromMhz, 0.0, 1};
    }
    const double metres = dipoleFeet * kMetresPerFoot;
    const double electrical = metres > 0.0 ? kElectricalStep * kSpeedOfLight / metres : 0.0;
    // For 135 ft from 28 to 29.7 MHz the larger step is 0.4455 MHz; 1.7 / 0.4455 rounds up to 4
    // steps, so 5 samples lie 0.425 MHz apart.
    const double largest = std::max(kLargestStep * toMhz, electrical);
    const double steps = std::ceil((toMhz - fromMhz) / largest);
    const std::size_t count = std::max<std::size_t>(3, static_cast<std::size_t>(steps) + 1);
    return {fromMhz, (toMhz - fromMhz) / static_cast<double>(count - 1), count};
}

ImpedanceCurve::ImpedanceCurve(std::vector<FeedPoint> samples) : m_samples(std::move(samples)) {}

std::complex<double> ImpedanceCurve::At(double mhz) const {
    const std::size_t n = m_samples.size();
    if (n == 0) {
        return {};
    }
    if (n == 1) {
        return m_samples.front().ohms;
    }
    // The four samples nearest `mhz` (two on each side where there are).
    const auto above = std::lower_bound(m_samples.begin(), m_samples.end(), mhz,
                                        [](const FeedPoint& p, double f) { return p.mhz < f; });
    const std::size_t index = static_cast<std::size_t>(above - m_samples.begin());
    const std::size_t width = std::min<std::size_t>(4, n);
    // The clamp on the next line keeps the window inside the samples near the top edge: with 5
    // samples and index 4, first falls from 2 to 1.
    std::size_t first = index >= 2 ? index - 2 : 0;
    first = std::min(first, n - width);
    std::complex<double> sum;
    // Lagrange's form: at a sample's own frequency its weight is 1 and the others are 0, so the
    // sample is reproduced. Two equal frequencies in the window would divide by zero.
    for (std::size_t j = first; j < first + width; ++j) {
        double weight = 1.0;
        for (std::size_t k = first; k < first + width; ++k) {
            if (k != j) {
                weight *= (mhz - m_samples[k].mhz) / (m_samples[j].mhz - m_samples[k].mhz);
            }
        }
        sum += weight * m_samples[j].ohms;
    }
    return sum;
}

} // namespace pelk::antenna
