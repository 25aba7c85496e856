// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/bandplan.h"

#include "bandmap/reading.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pelk::bandmap {

namespace {

using namespace text;

// The amateur allocations of the three ITU regions, as the Table of Frequency Allocations of
// the ITU Radio Regulations (Article 5, edition of 2020, after WRC-19) gives them and the
// IARU band plans of each region use them. Where a band plan reaches beyond the table's own
// allocation through a footnote, the band plan's edge is taken, and the comment says so.
// National rules narrow many of these; a user narrows a band with "80:3.5-3.6".
//
// 2200 m  135.7-137.8 kHz   every region: RR 5.67A (WRC-07), secondary.
// 630 m   472-479 kHz       every region: RR 5.80A (WRC-12), secondary.
// 160 m   R1 1810-2000 kHz: the table allocates 1810-1850 kHz, and 1850-2000 kHz in the
//                           countries of RR 5.96; the IARU Region 1 HF band plan covers
//                           1810-2000 kHz.
//         R2, R3 1800-2000 kHz: the table's own allocation.
// 80 m    R1 3500-3800 kHz, R2 3500-4000 kHz, R3 3500-3900 kHz: the table's allocations.
// 60 m    5351.5-5366.5 kHz every region: RR 5.133B (WRC-15), secondary. Several Region 2
//         countries use channels outside it by national rule (the USA's five channels from
//         5330.5 kHz to 5403.5 kHz): give them as ranges or frequencies.
// 40 m    R1, R3 7000-7200 kHz (7100-7200 kHz since 2009, WRC-03); R2 7000-7300 kHz.
// 30 m    10100-10150 kHz every region, secondary.
// 20 m    14000-14350 kHz every region.
// 17 m    18068-18168 kHz every region (WARC-79).
// 15 m    21000-21450 kHz every region.
// 12 m    24890-24990 kHz every region (WARC-79).
// 10 m    28000-29700 kHz every region.
// 6 m     R1 50-52 MHz: the allocation WRC-19 made (RR 5.162A and the national footnotes
//                       that follow it let some countries use up to 54 MHz); the IARU
//                       Region 1 VHF band plan covers 50-52 MHz.
//         R2, R3 50-54 MHz: the table's own allocation.
constexpr Allocation kLowBands[] = {
    {"2200", {0.1357f, 0.1378f}, true},
    {"630", {0.472f, 0.479f}, true},
};

constexpr Allocation Shared(std::string_view name, float from, float to) {
    return {name, {from, to}, false};
}

constexpr std::array<Allocation, 13> kRegion1{{
    kLowBands[0],
    kLowBands[1],
    Shared("160", 1.810f, 2.000f),
    Shared("80", 3.500f, 3.800f),
    Shared("60", 5.3515f, 5.3665f),
    Shared("40", 7.000f, 7.200f),
    Shared("30", 10.100f, 10.150f),
    Shared("20", 14.000f, 14.350f),
    Shared("17", 18.068f, 18.168f),
    Shared("15", 21.000f, 21.450f),
    Shared("12", 24.890f, 24.990f),
    Shared("10", 28.000f, 29.700f),
    Shared("6", 50.000f, 52.000f),
}};

constexpr std::array<Allocation, 13> kRegion2{{
    kLowBands[0],
    kLowBands[1],
    Shared("160", 1.800f, 2.000f),
    Shared("80", 3.500f, 4.000f),
    Shared("60", 5.3515f, 5.3665f),
    Shared("40", 7.000f, 7.300f),
    Shared("30", 10.100f, 10.150f),
    Shared("20", 14.000f, 14.350f),
    Shared("17", 18.068f, 18.168f),
    Shared("15", 21.000f, 21.450f),
    Shared("12", 24.890f, 24.990f),
    Shared("10", 28.000f, 29.700f),
    Shared("6", 50.000f, 54.000f),
}};

constexpr std::array<Allocation, 13> kRegion3{{
    kLowBands[0],
    kLowBands[1],
    Shared("160", 1.800f, 2.000f),
    Shared("80", 3.500f, 3.900f),
    Shared("60", 5.3515f, 5.3665f),
    Shared("40", 7.000f, 7.200f),
    Shared("30", 10.100f, 10.150f),
    Shared("20", 14.000f, 14.350f),
    Shared("17", 18.068f, 18.168f),
    Shared("15", 21.000f, 21.450f),
    Shared("12", 24.890f, 24.990f),
    Shared("10", 28.000f, 29.700f),
    Shared("6", 50.000f, 54.000f),
}};

std::string BandNames(Region region) {
    std::string names;
    const auto bands = Allocations(region);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (i > 0) {
            names += i + 1 == bands.size() ? " and " : ", ";
        }
        names += bands[i].name;
    }
    return names;
}

std::string RangeText(const FrequencyRange& range) {
    return ShortMhz(range.fromMhz) + "-" + ShortMhz(range.toMhz) + " MHz";
}

// "3.5-3.6" or "7.03": a range or one frequency, in MHz.
bool ParseFrequencies(std::string_view text, FrequencyRange& range, std::string& reason) {
    const std::size_t dash = text.find('-', 1); // a leading '-' is a sign, refused below
    float from = 0.0f;
    float to = 0.0f;
    if (dash == std::string_view::npos) {
        if (!ParseMhz(text, from, reason)) {
            return false;
        }
        to = from;
    } else {
        if (!ParseMhz(Trim(text.substr(0, dash)), from, reason) ||
            !ParseMhz(Trim(text.substr(dash + 1)), to, reason)) {
            return false;
        }
        if (from > to) {
            reason = "the range " + Quote(text) + " runs downwards";
            return false;
        }
    }
    range = {from, to};
    return true;
}

bool ParseItem(std::string_view item, Region region, MapBand& band, std::string& reason) {
    const std::size_t colon = item.find(':');
    std::string_view name = Trim(item.substr(0, colon));
    if (!name.empty() && (name.back() == 'm' || name.back() == 'M')) {
        name = Trim(name.substr(0, name.size() - 1));
    }
    if (colon == std::string_view::npos && name.find_first_of(".-") != std::string_view::npos) {
        // No band name: a range or a frequency in MHz.
        if (!ParseFrequencies(name, band.range, reason)) {
            return false;
        }
        band.name = std::string(name);
        band.kind = MapBand::Kind::Range;
        return true;
    }
    const Allocation* allocation = FindAllocation(region, name);
    if (allocation == nullptr) {
        reason = "unknown band " + Quote(name) + "; the bands of Region " +
                 std::to_string(static_cast<int>(region)) + " are " + BandNames(region) +
                 ", a range in MHz is written as 10.1-10.15";
        return false;
    }
    band.name = std::string(allocation->name);
    if (colon == std::string_view::npos) {
        band.kind = MapBand::Kind::Whole;
        band.range = allocation->range;
        return true;
    }
    const std::string_view frequencies = Trim(item.substr(colon + 1));
    if (!ParseFrequencies(frequencies, band.range, reason)) {
        return false;
    }
    if (!allocation->range.Contains(band.range.fromMhz) ||
        !allocation->range.Contains(band.range.toMhz)) {
        reason = Quote(frequencies) + " lies outside " + std::string(allocation->name) +
                 " m in Region " + std::to_string(static_cast<int>(region)) + " (" +
                 RangeText(allocation->range) + ")";
        return false;
    }
    band.kind = band.range.IsSpot() ? MapBand::Kind::Spot : MapBand::Kind::Segment;
    return true;
}

} // namespace

std::span<const Allocation> Allocations(Region region) {
    switch (region) {
    case Region::One:
        return kRegion1;
    case Region::Three:
        return kRegion3;
    case Region::Two:
        break;
    }
    return kRegion2;
}

const Allocation* FindAllocation(Region region, std::string_view name) {
    name = Trim(name);
    if (!name.empty() && (name.back() == 'm' || name.back() == 'M')) {
        name = Trim(name.substr(0, name.size() - 1));
    }
    for (const Allocation& allocation : Allocations(region)) {
        if (allocation.name == name) {
            return &allocation;
        }
    }
    return nullptr;
}

std::vector<MapBand> DefaultBands(Region region) {
    std::vector<MapBand> bands;
    for (const Allocation& allocation : Allocations(region)) {
        if (!allocation.onRequest) {
            bands.push_back({std::string(allocation.name), MapBand::Kind::Whole, allocation.range});
        }
    }
    return bands;
}

bool ParseBands(std::string_view text, Region region, std::vector<MapBand>& bands,
                std::string& reason) {
    std::vector<MapBand> chosen;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = Trim(text.substr(start, comma - start));
        if (item.empty()) {
            reason = "a band is missing in the list";
            return false;
        }
        MapBand band;
        std::string why;
        if (!ParseItem(item, region, band, why)) {
            reason = why;
            return false;
        }
        chosen.push_back(std::move(band));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    // A band given twice, however written ("40", "40:7-7.3", "7-7.3" in Region 2), is one
    // row: the same frequencies keep the first of them by name (a whole band before a part
    // of it, a named band before a bare range).
    std::stable_sort(chosen.begin(), chosen.end(), [](const MapBand& a, const MapBand& b) {
        if (a.range.fromMhz != b.range.fromMhz) {
            return a.range.fromMhz < b.range.fromMhz;
        }
        if (a.range.toMhz != b.range.toMhz) {
            return a.range.toMhz < b.range.toMhz;
        }
        return a.kind < b.kind;
    });
    chosen.erase(std::unique(chosen.begin(), chosen.end(),
                             [](const MapBand& a, const MapBand& b) {
                                 return a.range.fromMhz == b.range.fromMhz &&
                                        a.range.toMhz == b.range.toMhz;
                             }),
                 chosen.end());
    bands = std::move(chosen);
    return true;
}

bool ParseRegion(std::string_view text, Region& region) {
    text = Trim(text);
    if (text == "1") {
        region = Region::One;
    } else if (text == "2") {
        region = Region::Two;
    } else if (text == "3") {
        region = Region::Three;
    } else {
        return false;
    }
    return true;
}

std::string BandLabel(const MapBand& band) {
    return band.Named() ? band.name + " m" : band.name + " MHz";
}

} // namespace pelk::bandmap
