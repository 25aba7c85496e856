// SPDX-License-Identifier: GPL-3.0-or-later
// The project's own exact decimal forms against the standard library's std::to_chars, on
// every 32-bit float (or every STEP-th): sixteen significant digits, and fixed notation with
// 0, 1, 2 and 6 decimals; with --doubles, on N random 64-bit values of every kind instead
// (fixed notation with 0, 1, 2, 3, 6, 17 and 20 decimals). A tool, run by hand: the test
// suite checks a sample.
//
//   calc_decimal_check [--step N] [--threads N] [--doubles N]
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
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex g_report;
std::atomic<std::uint64_t> g_differences{0};

void Report(double v, const char* what, const std::string& ours, const std::string& theirs) {
    if (g_differences.fetch_add(1) < 20) {
        const std::lock_guard<std::mutex> lock(g_report);
        std::printf("%a (%016llX) %s: ours %s, to_chars %s\n", v,
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)), what,
                    ours.c_str(), theirs.c_str());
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

template <std::size_t N> void CheckValue(double v, const std::array<int, N>& decimalsList) {
    if (!std::isfinite(v)) {
        return;
    }
    if (v != 0.0) {
        const std::string ours = Sixteen(std::fabs(v));
        const std::string theirs = Reference(std::fabs(v), std::chars_format::scientific, 15);
        if (ours != theirs) {
            Report(v, "sixteen digits", ours, theirs);
        }
    }
    for (const int decimals : decimalsList) {
        const std::string ours = pelk::calc::FixedText(v, decimals);
        const std::string theirs = Reference(v, std::chars_format::fixed, decimals);
        if (ours != theirs) {
            Report(v, "fixed", ours, theirs);
        }
    }
}

void Check(std::uint64_t first, std::uint64_t last, std::uint64_t step) {
    for (std::uint64_t bits = first; bits < last; bits += step) {
        CheckValue(std::bit_cast<float>(static_cast<std::uint32_t>(bits)),
                   std::array<int, 4>{0, 1, 2, 6});
    }
}

// Random 64-bit values: any bits, ordinary magnitudes, values with few bits after the point
// (halfway cases at some decimal place), and whole numbers and their neighbours up to 2^80.
void CheckDoubles(std::uint64_t seed, std::uint64_t count) {
    std::mt19937_64 rng(seed);
    constexpr std::array<int, 7> kDecimals{0, 1, 2, 3, 6, 17, 20};
    for (std::uint64_t i = 0; i < count; ++i) {
        double v = 0.0;
        switch (i % 4) {
        case 0:
            v = std::bit_cast<double>(rng());
            break;
        case 1:
            v = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 100);
            break;
        case 2:
            v = static_cast<double>(static_cast<std::int64_t>(rng() >> 20) - (1LL << 43)) /
                static_cast<double>(std::uint64_t{1} << (rng() % 12));
            break;
        default:
            v = std::nextafter(
                std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 28)),
                (rng() & 1) != 0 ? 0.0 : INFINITY);
            break;
        }
        CheckValue(v, kDecimals);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t step = 1;
    std::uint64_t doubles = 0;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency() / 2);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--step") == 0) {
            step = std::max<std::uint64_t>(1, std::strtoull(argv[i + 1], nullptr, 10));
        } else if (std::strcmp(argv[i], "--threads") == 0) {
            threads = std::max(1u, static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10)));
        } else if (std::strcmp(argv[i], "--doubles") == 0) {
            doubles = std::strtoull(argv[i + 1], nullptr, 10);
        }
    }
    if (doubles != 0) {
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back(CheckDoubles, 0xD0B1Eu + t,
                                 doubles / threads + (t < doubles % threads ? 1 : 0));
        }
        for (auto& w : workers) {
            w.join();
        }
        const std::uint64_t n = g_differences.load();
        std::printf("%llu doubles checked, %llu differences\n",
                    static_cast<unsigned long long>(doubles), static_cast<unsigned long long>(n));
        return n == 0 ? 0 : 1;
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
