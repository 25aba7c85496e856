// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The amateur bands the band map looks at: each band's whole allocation in one of the three
// IARU regions, and the band list a user types to choose bands, narrow them to the segment
// they use, pin them to one frequency or give any range in MHz.
//
//   "80"            the whole 80 m allocation of the region
//   "80:3.5-3.6"    a segment of it
//   "40:7.03"       one frequency in it
//   "10.1-10.15"    any range in MHz, named by itself
//   "14.03"         one frequency, named by itself
//
// Frequencies are held as the 32-bit values the calculation is given (calc::Compute takes a
// float), so that every figure worked out at a band edge is the calculation's own.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelk::bandmap {

enum class Region : std::uint8_t { One = 1, Two = 2, Three = 3 };
// Region 2 (the Americas): the program works in feet, and the spot frequencies its band map
// always used (1.900, 3.750, 7.150 MHz) are the middles of the Region 2 allocations.
inline constexpr Region kDefaultRegion = Region::Two;

// Frequencies from `from` to `to` MHz, both included; one frequency when they are equal.
struct FrequencyRange {
    float fromMhz = 0.0f;
    float toMhz = 0.0f;
    bool IsSpot() const { return fromMhz == toMhz; }
    bool Contains(float mhz) const { return fromMhz <= mhz && mhz <= toMhz; }
};

// One band of a region's plan.
struct Allocation {
    std::string_view name; // metres, as typed in a band list: "80"
    FrequencyRange range;
    // 2200 m and 630 m: drawn only when asked for by name, never in the default list.
    bool onRequest = false;
};

// The region's bands, lowest frequency first (2200 m to 6 m).
std::span<const Allocation> Allocations(Region region);
// The band of that name ("80", or "80m"/"80 m"), or nullptr.
const Allocation* FindAllocation(Region region, std::string_view name);

// A band as the map looks at it.
struct MapBand {
    enum class Kind : std::uint8_t {
        Whole,   // the region's whole allocation
        Segment, // a part of a named band
        Spot,    // one frequency of a named band
        Range,   // any range or frequency in MHz, without a band name
    };
    std::string name; // "80" for a named band; for a range the text as typed, "10.1-10.15"
    Kind kind = Kind::Whole;
    FrequencyRange range;
    bool Named() const { return kind != Kind::Range; }
};
// As the tables and the picture name it: "40 m", or a range of its own "10.1-10.15 MHz".
std::string BandLabel(const MapBand& band);

// Every band of the region from 160 m to 6 m, each as its whole allocation.
std::vector<MapBand> DefaultBands(Region region);

// Reads a band list (comma-separated items as above). The bands come out lowest frequency
// first, a band given twice (the same frequencies, however written) once. On failure `reason` says
// what is wrong with which item and `bands` is untouched. A segment or frequency given with a band
// name must lie inside that band's allocation in the region; a range must run upwards; every
// frequency must be a finite number above 0.
bool ParseBands(std::string_view text, Region region, std::vector<MapBand>& bands,
                std::string& reason);

// Reads "1", "2" or "3".
bool ParseRegion(std::string_view text, Region& region);

} // namespace pelk::bandmap
