// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The feed-point impedance across a band from a few runs of the engine.
//
// The impedance of a dipole is smooth in frequency, the more so the shorter the dipole is in
// wavelengths. So the engine is asked at evenly spaced frequencies no further apart than the
// larger of 1.5 % of the band's top frequency and the step that changes the dipole's length
// by 0.05 wavelength (three at least, the band's edges among them), and between them the
// resistance and the reactance are each interpolated by the cubic through the four nearest samples
// (through all of them when there are fewer). Held by a test against runs eight times as dense, for
// the 135, 102 and 88 ft doublets at 50 ft over average ground on every band: the first current
// maximum on 450 and 300 ohm line moves by less than 0.001 line wavelength (the worst case, 10 m on
// the 135 ft doublet, where the impedance swings fastest, is about 0.0007).

#include "antenna/deck.h"
#include "antenna/engine_output.h"

#include <complex>
#include <vector>

namespace pelk::antenna {

// The error bound on a maximum's position that the sampling keeps, in line wavelengths.
inline constexpr double kInterpolationBound = 0.001;

// The frequencies to ask the engine for a band from `fromMhz` to `toMhz` (from < to; a
// band of one frequency, from == to, is asked once) for a dipole of `dipoleFeet`.
FrequencySweep SweepFor(double fromMhz, double toMhz, double dipoleFeet);

class ImpedanceCurve {
public:
    ImpedanceCurve() = default;
    // Samples at ascending frequencies, one at least.
    explicit ImpedanceCurve(std::vector<FeedPoint> samples);
    std::complex<double> At(double mhz) const;
    const std::vector<FeedPoint>& Samples() const { return m_samples; }

private:
    std::vector<FeedPoint> m_samples;
};

} // namespace pelk::antenna
