// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The feed line as a transmission line: the standing wave that the feed-point impedance
// sets up on it, and the impedance at the tuner end of a run.
//
// Distances d run from the feed point (the load) towards the tuner. With the propagation
// constant g = a + jb (a the attenuation in nepers per foot, b = 2 pi / wavelength), the
// voltage and current along the line are
//
//     V(d) = V+ e^(gd) (1 + G e^(-2gd)),   I(d) = (V+ / Z0) e^(gd) (1 - G e^(-2gd)),
//
// where G = (ZL - Z0) / (ZL + Z0) is the reflection coefficient at the feed point, G =
// |G| e^(j theta). The reflected wave is in phase with the incident one where
// theta - 2 b d = 2 pi m: there the voltage is greatest and the current least, so voltage
// maxima lie at d = (theta / (4 pi) + m / 2) wavelengths. The current is greatest where the
// two are in opposition, a quarter wavelength on: current maxima lie at
// d = (theta / (4 pi) + 1/4 + m / 2) wavelengths. The first of them, as a fraction of the
// line wavelength in [0, 1/2), is LoopFraction(G). Checks: a short (G = -1) puts a current
// maximum at the feed point, an open (G = 1) a voltage maximum; a matched line (G = 0) has
// no standing wave, and the fraction is then 1/4 by convention. The loss tilts the standing
// wave's envelope: setting the derivative of |V(d)|^2 to 0 near the feed point gives
// sin(theta - 2bd) = -a (1 - |G|^2) / (2 b |G|), an extremum moved by about
// a (1 - |G|^2) / (8 pi b |G|) wavelength (0.0002 wl for ladder line of 0.2 dB per 100 ft
// at 10 MHz and |G| = 0.5), far inside a band map's margin; so the maxima
// are placed by the phase alone.
//
// The impedance at distance d: Z(d) = V(d) / I(d) = Z0 (1 + G e^(-2gd)) / (1 - G e^(-2gd)),
// the same as Z0 (ZL + Z0 tanh(gd)) / (Z0 + ZL tanh(gd)). Checks: a matched line shows Z0
// everywhere; a quarter wave turns ZL into Z0^2 / ZL; a half wave repeats ZL; a lossless
// short line of d shows j Z0 tan(b d), open, -j Z0 cot(b d). Z0 is taken real (a low-loss
// line); the SWR, (1 + |G|) / (1 - |G|), is that at the feed point.
//
// The loss: a line's figure in dB per 100 ft at a stated frequency, scaled with the square
// root of the frequency as conductor loss is (skin effect), which dominates in open-wire and
// ladder line at HF.

#include <complex>

namespace pelk::antenna {

struct FeedLine {
    double z0 = 450.0;       // ohms
    double constant = 886.0; // the line wavelength in feet times the frequency in MHz
    double lossDb = 0.0;     // dB per 100 ft at lossMhz
    double lossMhz = 10.0;
    // Nepers per foot at `mhz`.
    double Attenuation(double mhz) const;
    double WavelengthFeet(double mhz) const { return constant / mhz; }
};

std::complex<double> Reflection(std::complex<double> load, double z0);
// The first current maximum from the feed point, in line wavelengths, in [0, 1/2).
double LoopFraction(std::complex<double> reflection);
double Swr(std::complex<double> reflection);
// The impedance looking into `feet` of line towards a load of `load` ohms at `mhz`.
std::complex<double> ImpedanceAt(const FeedLine& line, std::complex<double> load, double mhz,
                                 double feet);

} // namespace pelk::antenna
