// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as the antenna engine's output: the reader either gives one finite impedance with
// a resistance of 0 or more for each asked frequency, or a reason and nothing else.

#include "antenna/engine_output.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const pelk::antenna::FrequencySweep& asked :
         {pelk::antenna::FrequencySweep{14.0, 0.25, 2},
          pelk::antenna::FrequencySweep{7.0, 0.0, 1}}) {
        std::vector<pelk::antenna::FeedPoint> points{{1.0, {2.0, 3.0}}};
        std::string reason;
        if (pelk::antenna::ReadFeedPoints(text, asked, points, reason)) {
            Check(points.size() == asked.count);
            for (std::size_t i = 0; i < points.size(); ++i) {
                Check(points[i].mhz == asked.At(i));
                Check(std::isfinite(points[i].ohms.real()) && std::isfinite(points[i].ohms.imag()));
                Check(points[i].ohms.real() >= 0.0);
            }
        } else {
            Check(!reason.empty());
            Check(points.size() == 1 && points[0].mhz == 1.0);
        }
    }
    return 0;
}
