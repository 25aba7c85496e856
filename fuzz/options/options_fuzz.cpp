// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as the value of --sweep, --bands (a band list, in each region), --margin, --range,
// --vf, --line-constant, --vf-tolerance or a RUN, chosen by the first byte, in feet or in
// metres: every parser either refuses with a reason and
// leaves its output as it was, or gives values inside its stated bounds. None may overflow
// (the sanitizers stop the run if one does).

#include "bandmap/bandplan.h"
#include "bandmap/lines.h"
#include "bandmap/parse.h"
#include "bandmap/reading.h"
#include "calc/calc.h"
#include "calc/quote.h"
#include "cli/sweep.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

using namespace pelk;

void Sweep(std::string_view text) {
    cli::Sweep sweep;
    sweep.rows = -7;
    std::string reason;
    if (!cli::ParseSweep(text, sweep, reason)) {
        Check(!reason.empty() && sweep.rows == -7);
        return;
    }
    Check(sweep.rows >= 1 && sweep.rows <= cli::kMaxSweepRows && sweep.stride > 0);
    Check(sweep.decimals >= 0 && sweep.decimals <= 6);
    // Every frequency text is a plain decimal that the scan takes whole.
    for (const std::int64_t k : {std::int64_t{0}, sweep.rows - 1}) {
        const std::string frequency = sweep.Text(k);
        float value = 0.0f;
        std::size_t used = 0;
        Check(calc::ScanFrequency(frequency, value, used) && used == frequency.size());
    }
}

void Bands(std::string_view text, bandmap::Region region) {
    std::vector<bandmap::MapBand> bands(1);
    std::string reason;
    if (!bandmap::ParseBands(text, region, bands, reason)) {
        Check(!reason.empty() && bands.size() == 1);
        return;
    }
    Check(!bands.empty());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const bandmap::FrequencyRange& r = bands[i].range;
        Check(r.fromMhz > 0.0f && r.fromMhz <= r.toMhz && r.toMhz <= bandmap::text::kHighestMhz);
        if (bands[i].Named()) { // a named band stays inside its allocation
            const bandmap::Allocation* allocation = bandmap::FindAllocation(region, bands[i].name);
            Check(allocation != nullptr && allocation->range.Contains(r.fromMhz) &&
                  allocation->range.Contains(r.toMhz));
        }
        if (i > 0) { // lowest first
            Check(bands[i - 1].range.fromMhz <= r.fromMhz);
        }
    }
}

// --vf, --line-constant (feet or metres) and --vf-tolerance.
void Line(std::string_view text, bool metres, int which) {
    double value = -1.0;
    std::string reason;
    bool ok = false;
    if (which == 0) {
        ok = bandmap::ParseVelocityFactor(text, value, reason);
        Check(!ok || (value >= 0.5 && value <= 1.0));
    } else if (which == 1) {
        ok = bandmap::ParseLineConstant(text, metres, value, reason);
        Check(!ok || (value >= 0.5 * bandmap::kFreeSpaceConstant - 1e-9 &&
                      value <= bandmap::kFreeSpaceConstant + 1e-9));
    } else {
        ok = bandmap::ParseTolerance(text, value, reason);
        Check(!ok || (value >= 0.0 && value <= bandmap::kLargestTolerance));
    }
    Check(ok ? reason.empty() : (!reason.empty() && value == -1.0));
}

void Margin(std::string_view text) {
    double margin = -1.0;
    std::string reason;
    if (!bandmap::ParseMargin(text, margin, reason)) {
        Check(!reason.empty() && margin == -1.0);
        return;
    }
    Check(margin > 0.0 && margin < 0.25);
}

void Range(std::string_view text, const bandmap::Units& units) {
    double from = -1.0;
    double to = -1.0;
    std::string reason;
    if (!bandmap::ParseRange(text, units, from, to, reason)) {
        Check(!reason.empty() && from == -1.0 && to == -1.0);
        return;
    }
    Check(0.0 <= from && from <= to && to <= bandmap::kLongestRunFeet);
}

void Run(std::string_view text, const bandmap::Units& units, bandmap::LengthCap cap) {
    const bool capped = cap == bandmap::LengthCap::LongestRun;
    double feet = -1.0;
    std::string reason;
    if (!bandmap::ParseRunLength(text, units, cap, feet, reason)) {
        Check(!reason.empty() && feet == -1.0);
        return;
    }
    Check(std::isfinite(feet) && feet >= 0.0 && (!capped || feet <= bandmap::kLongestRunFeet));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const bandmap::Units units{(data[0] & 0x80) != 0};
    switch (data[0] % 6) {
    case 0:
        Sweep(text);
        break;
    case 1:
        Bands(text, static_cast<bandmap::Region>(1 + (data[0] >> 6) % 3));
        break;
    case 5:
        Line(text, units.metres, (data[0] >> 3) % 3);
        break;
    case 2:
        Margin(text);
        break;
    case 3:
        Range(text, units);
        break;
    default:
        Run(text, units,
            (data[0] & 0x40) != 0 ? bandmap::LengthCap::LongestRun : bandmap::LengthCap::None);
        break;
    }
    std::string quoted = calc::Quote(text); // what every message shows of a user's text
    for (const char ch : quoted) {
        Check(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F);
    }
    return 0;
}
