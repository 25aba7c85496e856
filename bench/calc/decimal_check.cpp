// SPDX-License-Identifier: GPL-3.0-or-later
// The project's own exact decimal forms against the standard library's std::to_chars, on
// every 32-bit float (or every STEP-th): sixteen significant digits, and fixed notation with
// 0, 1, 2 and 6 decimals. A tool, run by hand: the test suite checks a sample.
//
//   calc_decimal_check [--step N] [--threads N]
//
// Prints the first differences and a count; exit status 1 when any differ.

#include "calc/decimal.h"

#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex g_report;
std::atomic<std::uint64_t> g_differences{0};

void Report(float f, const char* what, const std::string& ours, const std::string& theirs) {
    if (g_differences.fetch_add(1) < 20) {
        const std::lock_guard<std::mutex> lock(g_report);
        std::printf("%a (%08X) %s: ours %s, to_chars %s\n", static_cast<double>(f),
                    std::bit_cast<std::uint32_t>(f), what, ours.c_str(), theirs.c_str());
    }
}

std::string Reference(double value, std::chars_format format, int precision) {
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return {buffer.data(), result.ptr};
}

std::string Sixteen(double magnitude) {
    const pelk::calc::DecimalDigits d = pelk::calc::SixteenDigits(magnitude);
    std::string text(1, d.digits[0]);
    text += '.';
    text.append(d.digits.data() + 1, static_cast<std::size_t>(d.count - 1));
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return text + exponent;
}

void Check(std::uint64_t first, std::uint64_t last, std::uint64_t step) {
    for (std::uint64_t bits = first; bits < last; bits += step) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(f)) {
            continue;
        }
        const double v = f;
        if (v != 0.0) {
            const std::string ours = Sixteen(std::fabs(v));
            const std::string theirs = Reference(std::fabs(v), std::chars_format::scientific, 15);
            if (ours != theirs) {
                Report(f, "sixteen digits", ours, theirs);
            }
        }
        for (const int decimals : {0, 1, 2, 6}) {
            const std::string ours = pelk::calc::FixedText(v, decimals);
            const std::string theirs = Reference(v, std::chars_format::fixed, decimals);
            if (ours != theirs) {
                Report(f, "fixed", ours, theirs);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t step = 1;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency() / 2);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--step") == 0) {
            step = std::max<std::uint64_t>(1, std::strtoull(argv[i + 1], nullptr, 10));
        } else if (std::strcmp(argv[i], "--threads") == 0) {
            threads = std::max(1u, static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10)));
        }
    }
    // Interleaved slices: every thread gets small and large values alike.
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back(Check, t * step, std::uint64_t{1} << 32, step * threads);
    }
    for (auto& w : workers) {
        w.join();
    }
    const std::uint64_t n = g_differences.load();
    std::printf("%llu floats checked, %llu differences\n",
                static_cast<unsigned long long>(((std::uint64_t{1} << 32) + step - 1) / step),
                static_cast<unsigned long long>(n));
    return n == 0 ? 0 : 1;
}
