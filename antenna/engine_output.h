// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reading of the engine's output: the feed-point impedance at each frequency of a deck.
// Strict: the output must hold, for each asked frequency in order, its frequency block with
// that frequency and one antenna-input row for the source (tag 1, segment 1) with finite
// figures and a resistance of 0 or more; anything else is refused with the reason, and no
// figure is made up.

#include "antenna/deck.h"

#include <complex>
#include <string>
#include <string_view>
#include <vector>

namespace pelk::antenna {

struct FeedPoint {
    double mhz = 0.0;
    std::complex<double> ohms;
};

bool ReadFeedPoints(std::string_view output, const FrequencySweep& asked,
                    std::vector<FeedPoint>& points, std::string& reason);

} // namespace pelk::antenna
