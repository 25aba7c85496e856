// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/deck.h"

#include "antenna/numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelk::antenna {

namespace {

// One wire card: GW TAG SEGMENTS X1 Y1 Z1 X2 Y2 Z2 RADIUS, in metres.
void WireCard(std::string& deck, int tag, int segments, double y1, double z1, double y2, double z2,
              double radius) {
    deck += "GW " + std::to_string(tag) + " " + std::to_string(segments) + " 0 " + Short(y1) + " " +
            Short(z1) + " 0 " + Short(y2) + " " + Short(z2) + " " + Short(radius) + "\n";
}

} // namespace

Segmentation SegmentsFor(const Dipole& dipole, double topMhz, int refinement) {
    const double length = dipole.lengthFeet * kMetresPerFoot;
    const double wavelength = kSpeedOfLight / topMhz;
    Segmentation s;
    s.feedMetres = std::min(wavelength / 20.0, length / 9.0);
    const double leg = (length - s.feedMetres) / 2.0;
    const double most = s.feedMetres / 2.0;
    const double needed = std::ceil(leg / most);
    s.legSegments = std::max(8, needed < 1e6 ? static_cast<int>(needed) : 1000000);
    s.legSegments *= std::max(1, refinement);
    s.legSegmentMetres = leg / s.legSegments;
    return s;
}

double EngineWork(int segments) {
    const double n = segments;
    return n * n * n;
}

std::string WriteDeck(const Dipole& dipole, const FrequencySweep& sweep, int refinement) {
    const Segmentation s = SegmentsFor(dipole, sweep.SegmentMhz(), refinement);
    const double length = dipole.lengthFeet * kMetresPerFoot;
    const double height = dipole.heightFeet * kMetresPerFoot;
    const double radius = dipole.wire.diameterMetres / 2.0;
    const double leg = (length - s.feedMetres) / 2.0;
    const double droop = (180.0 - dipole.apexDegrees) / 2.0 * std::numbers::pi / 180.0;
    const double half = s.feedMetres / 2.0;
    const double endY = half + leg * std::cos(droop);
    const double endZ = height - leg * std::sin(droop);

    // The engine reads a comment card to a fixed width and takes what is beyond it for a card
    // of its own: one short line.
    std::string deck =
        "CM Pelk: a centre-fed dipole of " + Fixed(dipole.lengthFeet, 1) + " ft\nCE\n";
    WireCard(deck, 1, 1, -half, height, half, height, radius); // the source segment
    WireCard(deck, 2, s.legSegments, half, height, endY, endZ, radius);
    WireCard(deck, 3, s.legSegments, -half, height, -endY, endZ, radius);
    const bool ground = dipole.ground.kind != GroundKind::Free;
    deck += ground ? "GE 1\n" : "GE 0\n";
    if (dipole.ground.kind == GroundKind::Perfect) {
        deck += "GN 1\n";
    } else if (dipole.ground.kind == GroundKind::Real) {
        deck += "GN 2 0 0 0 " + Short(dipole.ground.permittivity) + " " +
                Short(dipole.ground.conductivity) + "\n";
    }
    if (dipole.wire.conductivity > 0.0) {
        deck += "LD 5 0 0 0 " + Short(dipole.wire.conductivity) + "\n"; // the wire's loss
    }
    deck += "EX 0 1 1 0 1 0\n"; // 1 V across the source segment
    deck += "PT -1 0 0 0\n";    // no currents: the feed point is all that is read
    deck += "FR 0 " + std::to_string(sweep.count) + " 0 0 " + Short(sweep.fromMhz) + " " +
            Short(sweep.stepMhz) + "\n";
    deck += "XQ\nEN\n";
    return deck;
}

} // namespace pelk::antenna
