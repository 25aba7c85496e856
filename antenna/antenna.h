// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The antenna and its feed line as physics, for the band map's model. Pure C++: no I/O.
//
// Data flows: (dipole, band) --WriteDeck--> a NEC-2 deck; the engine's output
// --ReadFeedPoints--> the feed-point impedance at each asked frequency; those samples
// --ImpedanceCurve--> the impedance at any frequency of the band; (impedance, line)
// --feedline.h--> the standing wave on the line (where its current and voltage maxima lie)
// and the impedance the tuner sees at the end of a run. Running the engine is the one
// thing this room does not do: runner.h, a library of its own that pelk-cli links and the
// web page does not.
//
// This header: the dipole as the user describes it (length, height, wire, apex, ground) and
// the readers of the wire and the ground as typed.

#include <span>
#include <string>
#include <string_view>

namespace pelk::antenna {

inline constexpr double kMetresPerFoot = 0.3048;    // exact, by definition
inline constexpr double kSpeedOfLight = 299.792458; // metres x MHz

enum class GroundKind { Free, Perfect, Real };

// What lies under the antenna. A real ground is modelled by the Sommerfeld-Norton method.
struct Ground {
    GroundKind kind = GroundKind::Real;
    double permittivity = 13.0;   // relative
    double conductivity = 0.005;  // S/m
    std::string name = "average"; // a named ground's name, or "" for figures as typed
};

// The named grounds and their figures.
struct NamedGround {
    std::string_view name;
    GroundKind kind;
    double permittivity;
    double conductivity;
    std::string_view description;
};
std::span<const NamedGround> NamedGrounds();
// "average", "free", ... or "EPSILON,SIGMA" (relative permittivity from 1 to 100,
// conductivity from 0 to 10 S/m).
bool ParseGround(std::string_view text, Ground& ground, std::string& reason);
// "average ground (relative permittivity 13, conductivity 0.005 S/m)", "free space".
std::string DescribeGround(const Ground& ground);

inline constexpr double kCopperConductivity = 5.8e7; // S/m

// The antenna's wire: copper, of a diameter.
struct Wire {
    double diameterMetres = 0.0016277; // #14 AWG
    std::string label = "#14 AWG copper";
    double conductivity = kCopperConductivity; // S/m; 0 for a perfect conductor
};
// The diameter of an AWG gauge: 0.127 mm x 92^((36 - n) / 39).
double AwgDiameterMetres(int gauge);
// "14", "#14", "14awg" (an AWG gauge from 0 to 40) or a diameter with its unit: "2mm",
// "1.6 mm", "0.064in".
bool ParseWire(std::string_view text, Wire& wire, std::string& reason);

// A centre-fed straight wire: a flat top (apex 180 degrees) or an inverted V whose two legs
// meet at the feed point under the apex angle.
struct Dipole {
    double lengthFeet = 0.0;  // the whole wire, end to end along it
    double heightFeet = 50.0; // of the feed point (the apex of a V) above the ground
    double apexDegrees = 180.0;
    Wire wire;
    Ground ground;
    // How low the wire's ends come: the height less the legs' drop.
    double LowestFeet() const;
};

// Why the engine cannot model a dipole at frequencies up to `topMhz`: empty when it can.
// (A wire at or below the ground, a height of 0 over a ground, a length of 0, an apex out
// of 60 to 180 degrees, a wire too thick for its segments.)
std::string CannotModel(const Dipole& dipole, double topMhz);

// "135.0 ft dipole (flat top), #14 AWG copper, 50.0 ft over average ground (...)"; with
// `metres` the length and the height in metres to two decimals ("41.15 m dipole ...").
std::string DescribeDipole(const Dipole& dipole, bool metres = false);

} // namespace pelk::antenna
