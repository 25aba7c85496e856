// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as a length: the check must agree with the C library's decimal reading where the
// two rules meet, never accept a value it cannot keep, and what it accepts must be written
// back as a text that the check accepts again.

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

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The check by the C library's decimal reading, for texts where it reads as the check does:
// no hexadecimal, infinity or NaN words, no D exponent, no NUL, and nothing but a blank or
// tab among the white space the C library would skip.
bool ReferenceAccepts(std::string_view text, bool& comparable, double& value) {
    text = text.substr(0, 63);
    using namespace std::string_view_literals;
    comparable = text.find_first_of("xXiInNdD\n\v\f\r\0"sv) == std::string_view::npos;
    if (!comparable) {
        return false;
    }
    const std::string copy(text);
    std::size_t i = 0;
    while (i < copy.size() && IsBlank(copy[i])) {
        ++i;
    }
    const char first = i < copy.size() ? copy[i] : '\0';
    char* end = nullptr;
    value = std::strtod(copy.c_str() + i, &end);
    if (end == copy.c_str() + i) {
        value = 0.0;
    }
    if (value == 0.0 && first != '0') {
        return false;
    }
    for (const char* p = end; *p != '\0'; ++p) {
        if (!IsBlank(*p)) {
            return false;
        }
    }
    return std::isfinite(pelk::calc::NearestFloat(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    float length = kBefore;
    const bool accepted = pelk::calc::ParseLength(text, length);
    if (!accepted) {
        Check(std::bit_cast<std::uint32_t>(length) == std::bit_cast<std::uint32_t>(kBefore));
        length = 0.0f;
    }
    Check(std::isfinite(length));

    bool comparable = false;
    double value = 0.0;
    const bool reference = ReferenceAccepts(text, comparable, value);
    if (comparable) {
        Check(reference == accepted);
        if (accepted) {
            Check(std::bit_cast<std::uint32_t>(length) ==
                  std::bit_cast<std::uint32_t>(pelk::calc::NearestFloat(value)));
        }
    }

    // Written back and read again: accepted, the same value to six digits (half a unit of
    // the sixth, and the rounding of that text to 32 bits).
    const std::string written = pelk::calc::FormatLength(length);
    float again = 0.0f;
    Check(pelk::calc::ParseLength(written, again));
    Check(std::fabs(static_cast<double>(again) - length) <=
          std::fabs(static_cast<double>(length)) * (5e-6 + 0x1p-23) + 1e-45);
    return 0;
}
