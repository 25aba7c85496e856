// Any text as the value of --sweep, --bands (a band list), --margin, --range or a RUN, chosen
// by the first byte, in feet or in metres: every parser either refuses with a reason and
// leaves its output as it was, or gives values inside its stated bounds. None may overflow
// (the sanitizers stop the run if one does).

#include "bandmap/parse.h"
#include "calc/calc.h"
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

void Bands(std::string_view text) {
    std::vector<bandmap::Band> bands = {bandmap::kBands[0]};
    std::string reason;
    if (!bandmap::ParseBandList(text, bands, reason)) {
        Check(!reason.empty() && bands.size() == 1);
        return;
    }
    Check(!bands.empty() && bands.size() <= bandmap::kBands.size());
    for (std::size_t i = 1; i < bands.size(); ++i) {
        Check(bands[i - 1].mhz < bands[i].mhz); // the table's order, each band once
    }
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

void Run(std::string_view text, const bandmap::Units& units, bool capped) {
    double feet = -1.0;
    std::string reason;
    if (!bandmap::ParseRunLength(text, units, capped, feet, reason)) {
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
    switch (data[0] % 5) {
    case 0:
        Sweep(text);
        break;
    case 1:
        Bands(text);
        break;
    case 2:
        Margin(text);
        break;
    case 3:
        Range(text, units);
        break;
    default:
        Run(text, units, (data[0] & 0x40) != 0);
        break;
    }
    std::string quoted = bandmap::Quote(text); // what every message shows of a user's text
    for (const char ch : quoted) {
        Check(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F);
    }
    return 0;
}
