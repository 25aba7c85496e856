// SPDX-License-Identifier: GPL-3.0-or-later
// Looks for ordinary inputs whose result line differs when the calculation's steps run in
// plain 64-bit arithmetic instead of the 80-bit extended format. Such inputs are rare (about
// two in ten million), so a test of random ordinary inputs cannot show the difference; the
// ones found here are kept as cases in tests/calc/.
//
//   calc_binary64_search [SAMPLES] [SEED]
//
// Frequencies 1.8 to 30 MHz typed with 1 to 4 decimals, lengths 10 to 300 ft with 0 to 2
// decimals, both lines. Prints one tab-separated line per difference found.

#include "calc/calc.h"
#include "calc/loop.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Decimal(std::int64_t units, int decimals) {
    std::string digits = std::to_string(units);
    if (decimals == 0) {
        return digits;
    }
    if (digits.size() <= static_cast<std::size_t>(decimals)) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    digits.insert(digits.end() - decimals, '.');
    return digits;
}

std::int64_t Power10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) {
        p *= 10;
    }
    return p;
}

} // namespace

int main(int argc, char** argv) {
    using namespace pelk::calc;
    const std::uint64_t samples = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20'000'000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::mutex print;
    std::atomic<std::uint64_t> found{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::mt19937_64 rng(seed * 1000003u + t);
            const std::uint64_t share = samples / threads;
            for (std::uint64_t i = 0; i < share; ++i) {
                const int fd = 1 + static_cast<int>(rng() % 4);
                const int ld = static_cast<int>(rng() % 3);
                const std::int64_t fLow = 18 * Power10(fd) / 10;
                const std::int64_t fHigh = 30 * Power10(fd);
                const std::int64_t lLow = 10 * Power10(ld);
                const std::int64_t lHigh = 300 * Power10(ld);
                const std::string frequencyText =
                    Decimal(fLow + static_cast<std::int64_t>(
                                       rng() % static_cast<std::uint64_t>(fHigh - fLow + 1)),
                            fd);
                const std::string lengthText =
                    Decimal(lLow + static_cast<std::int64_t>(
                                       rng() % static_cast<std::uint64_t>(lHigh - lLow + 1)),
                            ld);
                float f = 0.0f;
                float l = 0.0f;
                ScanFrequency(frequencyText, f);
                ParseLength(lengthText, l);
                for (LineType line : {kLadderLine, kTwinlead}) {
                    Working extended;
                    Working binary64;
                    ComputeWith(DefaultArithmetic(), f, l, line, extended);
                    ComputeWith(Arithmetic::Binary64, f, l, line, binary64);
                    if (extended.imax == binary64.imax) {
                        continue;
                    }
                    const std::string a = FormatImaxLine(extended.imax);
                    const std::string b = FormatImaxLine(binary64.imax);
                    if (a == b) {
                        continue;
                    }
                    ++found;
                    const std::lock_guard lock(print);
                    std::printf("%s\t%s\t%s\t%s\t%s\n", frequencyText.c_str(), lengthText.c_str(),
                                line == kLadderLine ? "ladder" : "twinlead", a.c_str(), b.c_str());
                    std::fflush(stdout);
                }
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    std::fprintf(stderr, "%llu differences in %llu samples (two lines each)\n",
                 static_cast<unsigned long long>(found.load()),
                 static_cast<unsigned long long>(samples));
}
