// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as a frequency: the scan must behave like the C library's decimal reading of the
// same characters (where the two rules agree), keep the old value when it finds no number,
// and whatever it finds must go through the calculation and the result line cleanly.

#include "calc/calc.h"
#include "calc/decimal.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr float kBefore = 42.0f;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Where the C library reads a text exactly as the scan does: no hexadecimal, infinity or NaN
// words, and short enough that the 349-character limit cannot apply.
bool ComparableWithTheCLibrary(std::string_view text) {
    return text.size() < 300 && text.find_first_of("xXiInN") == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    float frequency = kBefore;
    const bool scanned = pelk::calc::ScanFrequency(text, frequency);
    if (!scanned) {
        Check(std::bit_cast<std::uint32_t>(frequency) == std::bit_cast<std::uint32_t>(kBefore));
    }
    Check(!std::isnan(frequency));

    if (ComparableWithTheCLibrary(text)) {
        const std::string copy(text); // up to the first NUL, as the C library sees it
        char* end = nullptr;
        const double value = std::strtod(copy.c_str(), &end);
        Check((end != copy.c_str()) == scanned);
        if (scanned) {
            const float expected = pelk::calc::NearestFloat(value);
            Check(std::bit_cast<std::uint32_t>(frequency) ==
                  std::bit_cast<std::uint32_t>(expected));
        }
    }

    for (const float length : {135.0f, -66.5f, 0.0f, 3e9f}) {
        pelk::calc::Working working;
        const pelk::calc::Outcome outcome =
            pelk::calc::Compute(frequency, length, pelk::calc::kLadderLine, working);
        if (outcome != pelk::calc::Outcome::Ok) {
            Check(frequency == 0.0f || outcome == pelk::calc::Outcome::OutOfRange);
            continue;
        }
        Check(working.wavelengths < 1.5f);
        const std::string line = pelk::calc::FormatImaxLine(working.imax);
        std::size_t gaps = 0;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            gaps += line.compare(i, 2, "  ") == 0 ? 1 : 0;
        }
        Check(gaps == 7);
        for (const float position : working.imax) {
            Check(std::isfinite(position));
        }
    }
    return 0;
}
