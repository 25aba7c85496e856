// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/antenna.h"

#include "antenna/deck.h"
#include "antenna/numbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace pelk::antenna {

namespace {

// The ground classes in common use for modelling HF antennas over real ground (the table
// of the ARRL Antenna Book, as W4RNL's modelling notes use it); sea water after ITU-R
// P.527 (5 S/m, and 81 as the usual figure at HF).
constexpr std::array<NamedGround, 6> kGrounds{{
    {"free", GroundKind::Free, 1.0, 0.0, "free space"},
    {"perfect", GroundKind::Perfect, 1.0, 0.0, "perfect ground"},
    {"poor", GroundKind::Real, 13.0, 0.002, "poor ground (rocky, sandy)"},
    {"average", GroundKind::Real, 13.0, 0.005, "average ground (pastoral, heavy clay)"},
    {"good", GroundKind::Real, 20.0, 0.0303, "good ground (pastoral, rich soil)"},
    {"sea", GroundKind::Real, 81.0, 5.0, "sea water"},
}};

std::string Lower(std::string_view text) {
    std::string out(text);
    // Each character goes through unsigned char because std::tolower is undefined for a negative
    // value, which a byte above 127 becomes where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

std::span<const NamedGround> NamedGrounds() {
    return kGrounds;
}

// Tries the name table first, then the two-figure form. The ground is written only on success and
// the reason only on failure, so a caller's earlier ground survives a refused text.
bool ParseGround(std::string_view text, Ground& ground, std::string& reason) {
    const std::string word = Lower(Trim(text));
    for (const NamedGround& named : kGrounds) {
        if (word == named.name) {
            ground = {named.kind, named.permittivity, named.conductivity, std::string(named.name)};
            return true;
        }
    }
    const std::size_t comma = word.find(',');
    if (comma == std::string::npos) {
        reason = "not a ground (free, perfect, poor, average, good, sea or EPSILON,SIGMA as "
                 "13,0.005)";
        return false;
    }
    double epsilon = 0.0;
    double sigma = 0.0;
    if (!ParseNumber(Trim(std::string_view(word).substr(0, comma)), epsilon) ||
        !ParseNumber(Trim(std::string_view(word).substr(comma + 1)), sigma)) {
        reason = "not a ground (EPSILON,SIGMA: a relative permittivity and a conductivity in "
                 "S/m, as 13,0.005)";
        return false;
    }
    // The comparisons are negated rather than turned round so that a NaN, which fails every
    // ordered comparison, is refused as well.
    if (!(epsilon >= 1.0 && epsilon <= 100.0)) {
        reason = "a ground's relative permittivity lies from 1 to 100";
        return false;
    }
    if (!(sigma >= 0.0 && sigma <= 10.0)) {
        reason = "a ground's conductivity lies from 0 to 10 S/m";
        return false;
    }
    // An empty name marks typed figures and makes DescribeGround write a plain "ground", so
    // 13,0.005 reads differently from "average" though the figures match.
    ground = {GroundKind::Real, epsilon, sigma, ""};
    return true;
}

std::string DescribeGround(const Ground& ground) {
    if (ground.kind == GroundKind::Free) {
        return "free space";
    }
    if (ground.kind == GroundKind::Perfect) {
        return "perfect ground";
    }
    std::string text = ground.name.empty() ? std::string("ground") : ground.name + " ground";
    text += " (relative permittivity " + Short(ground.permittivity) + ", conductivity " +
            Short(ground.conductivity) + " S/m)";
    return text;
}

// Going down 39 gauges multiplies the diameter by 92, with gauge 36 at 0.127 mm. Gauge 14 gives
// 0.127 x 92^(22/39), about 1.628 mm.
double AwgDiameterMetres(int gauge) {
    return 0.127e-3 * std::pow(92.0, (36.0 - gauge) / 39.0);
}

// Looks for a unit first; only a text without a unit suffix is read as a gauge. The diameter and
// label are set on success alone, and the conductivity stays as the caller had it.
bool ParseWire(std::string_view text, Wire& wire, std::string& reason) {
    std::string word = Lower(Trim(text));
    word.erase(std::remove(word.begin(), word.end(), ' '), word.end());
    // Cuts the affix off word in place and tells whether it did. The strict size test keeps a bare
    // affix such as "mm" whole, so word never becomes empty here.
    auto strip = [&](std::string_view affix, bool front) {
        if (word.size() > affix.size() &&
            (front ? word.starts_with(affix) : word.ends_with(affix))) {
            word = front ? word.substr(affix.size()) : word.substr(0, word.size() - affix.size());
            return true;
        }
        return false;
    };
    struct Unit {
        std::string_view symbol;
        double metres;
    };
    constexpr std::array<Unit, 3> kUnits{{{"mm", 1e-3}, {"in", 0.0254}, {"\"", 0.0254}}};
    for (const Unit& unit : kUnits) {
        if (strip(unit.symbol, false)) {
            double value = 0.0;
            if (!ParseNumber(word, value) || !(value > 0.0)) {
                reason = "not a wire diameter (as 1.6mm or 0.064in)";
                return false;
            }
            const double metres = value * unit.metres;
            if (!(metres >= 0.1e-3 && metres <= 50e-3)) {
                reason = "a wire's diameter lies from 0.1 to 50 mm";
                return false;
            }
            wire.diameterMetres = metres;
            wire.label = Short(value) + (unit.symbol == "mm" ? " mm" : " in") + " copper";
            return true;
        }
    }
    // The || stops at the first affix found, so at most one is removed: "#14" and "14awg" both
    // leave "14", while "#14awg" leaves "14awg" and is refused below. The result is not needed,
    // since a bare number is a gauge too.
    const bool awg = strip("#", true) || strip("awg", true) || strip("awg", false);
    (void)awg;
    int gauge = -1;
    // At most two characters, digits alone, reach std::stoi, so it can neither throw nor overflow.
    // Anything else leaves gauge at -1 and shares the out-of-range message.
    if (word.size() <= 2 && !word.empty() &&
        std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); })) {
        gauge = std::stoi(word);
    }
    if (gauge < 0 || gauge > 40) {
        reason = "not a wire (an AWG gauge from 0 to 40 as 14, or a diameter as 1.6mm)";
        return false;
    }
    wire.diameterMetres = AwgDiameterMetres(gauge);
    wire.label = "#" + std::to_string(gauge) + " AWG copper";
    return true;
}

// Each leg droops by half of what the apex angle lacks to 180 degrees. A 135 ft wire at 50 ft with
// a 120 degree apex droops 30 degrees, so its ends hang at 50 - 67.5 x 0.5 = 16.25 ft. WriteDeck
// keeps the feed segment level, so the ends of a V lie slightly higher in the deck.
double Dipole::LowestFeet() const {
    const double droop = (180.0 - apexDegrees) / 2.0 * std::numbers::pi / 180.0;
    return heightFeet - lengthFeet / 2.0 * std::sin(droop);
}

// The order matters: SegmentsFor divides by the frequency and by a figure derived from the length,
// so both must be known to be positive and finite before it is called.
std::string CannotModel(const Dipole& dipole, double topMhz) {
    if (!(dipole.lengthFeet > 0.0) || !std::isfinite(dipole.lengthFeet)) {
        return "a dipole of no length cannot be modelled";
    }
    if (!(dipole.apexDegrees >= 30.0 && dipole.apexDegrees <= 180.0)) {
        return "an inverted V's apex angle lies from 30 to 180 degrees (180 is a flat top)";
    }
    if (!(topMhz > 0.0) || !std::isfinite(topMhz)) {
        return "no frequency to model at";
    }
    // The clearance of twenty radii is ten diameters: 16.3 mm, or about 0.05 ft, for #14 wire.
    // Free space has nothing to clear, so the height is not examined there.
    const double radiusFeet = dipole.wire.diameterMetres / 2.0 / kMetresPerFoot;
    if (dipole.ground.kind != GroundKind::Free) {
        // The thin-wire model needs the wire clear of the ground by some diameters.
        const double clearance = 20.0 * radiusFeet;
        if (!(dipole.heightFeet > 0.0)) {
            return "a height of 0 or less puts the wire into the ground";
        }
        if (!(dipole.LowestFeet() >= clearance)) {
            return "the wire's ends come " + Fixed(dipole.LowestFeet(), 2) +
                   " ft above the ground: it must stay at least 10 wire diameters (" +
                   Fixed(clearance, 2) + " ft) above it";
        }
    }
    const Segmentation segments = SegmentsFor(dipole, topMhz);
    const double radius = dipole.wire.diameterMetres / 2.0;
    // A leg segment is at most a fortieth of a wavelength, 25 mm at 300 MHz, so wire of more than
    // about 3.1 mm radius is refused there.
    if (segments.legSegmentMetres < 8.0 * radius) {
        return "the wire is too thick for the model at " + Short(topMhz) +
               " MHz (its segments must be at least 8 wire radii long)";
    }
    return "";
}

std::string DescribeDipole(const Dipole& dipole, bool metres) {
    const auto length = [metres](double feet) {
        return metres ? Fixed(feet * kMetresPerFoot, 2) + " m" : Fixed(feet, 1) + " ft";
    };
    std::string text = length(dipole.lengthFeet) + " dipole";
    text += dipole.apexDegrees >= 180.0
                ? std::string(" (flat top)")
                : " (inverted V, apex " + Short(dipole.apexDegrees) + " degrees)";
    text += ", " + dipole.wire.label;
    if (dipole.ground.kind == GroundKind::Free) {
        text += ", in free space";
    } else {
        text += ", " + length(dipole.heightFeet) + " over " + DescribeGround(dipole.ground);
    }
    return text;
}

} // namespace pelk::antenna
