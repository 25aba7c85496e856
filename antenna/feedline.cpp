// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/feedline.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace pelk::antenna {

namespace {

// Turns a feed-point impedance into a reflection coefficient, and from that finds the first
// current maximum, the SWR and the impedance further along a lossy line.
constexpr double kNepersPerDb = 0.11512925464970229; // ln(10) / 20

} // namespace

double FeedLine::Attenuation(double mhz) const {
    if (!(lossDb > 0.0) || !(lossMhz > 0.0)) {
        return 0.0;
    }
    // A loss of 0.2 dB per 100 ft at 10 MHz is 0.00023 nepers per foot there, and twice that at 40
    // MHz.
    return lossDb * kNepersPerDb / 100.0 * std::sqrt(mhz / lossMhz);
}

std::complex<double> Reflection(std::complex<double> load, double z0) {
    return (load - z0) / (load + z0);
}

double LoopFraction(std::complex<double> reflection) {
    if (std::abs(reflection) == 0.0) {
        return 0.25;
    }
    const double theta = std::arg(reflection); // (-pi, pi]
    // A short has theta = pi, so 1/4 + 1/4 = 1/2 wraps to 0; an open has theta = 0 and stays at
    // 1/4.
    double fraction = std::fmod(theta / (4.0 * std::numbers::pi) + 0.25, 0.5);
    if (fraction < 0.0) {
        fraction += 0.5;
    }
    return fraction >= 0.5 ? 0.0 : fraction;
}

double Swr(std::complex<double> reflection) {
    const double magnitude = std::abs(reflection);
    // A magnitude of 1 or more, or a NaN, gives infinity instead of reaching a zero or negative
    // divisor.
    if (!(magnitude < 1.0)) {
        return std::numeric_limits<double>::infinity();
    }
    return (1.0 + magnitude) / (1.0 - magnitude);
}

std::complex<double> ImpedanceAt(const FeedLine& line, std::complex<double> load, double mhz,
                                 double feet) {
    const double beta = 2.0 * std::numbers::pi / line.WavelengthFeet(mhz);
    const std::complex<double> gamma(line.Attenuation(mhz), beta);
    const std::complex<double> turn = Reflection(load, line.z0) * std::exp(-2.0 * gamma * feet);
    return line.z0 * (1.0 + turn) / (1.0 - turn);
}

} // namespace pelk::antenna
