// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation alone, with its result line, and the whole batch row of pelk-cli (scan,
// check, calculate, write), on the same ordinary inputs.

#include "calc/calc.h"
#include "calc/loop.h"
#include "report/batch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct Input {
    float frequency;
    float length;
    std::string row; // the same input as a batch row
};

// Frequencies 1.8 to 30 MHz with three decimals, lengths 10 to 300 ft with one.
const std::vector<Input>& Inputs() {
    static const std::vector<Input> inputs = [] {
        std::mt19937 rng(42);
        std::vector<Input> made;
        for (int i = 0; i < 4096; ++i) {
            char frequency[32];
            char length[32];
            std::snprintf(frequency, sizeof frequency, "%.3f",
                          std::uniform_int_distribution<int>(1800, 30000)(rng) / 1000.0);
            std::snprintf(length, sizeof length, "%.1f",
                          std::uniform_int_distribution<int>(100, 3000)(rng) / 10.0);
            Input input;
            pelk::calc::ScanFrequency(frequency, input.frequency);
            pelk::calc::ParseLength(length, input.length);
            input.row = std::string(frequency) + "\t" + length + "\tladder";
            made.push_back(std::move(input));
        }
        return made;
    }();
    return inputs;
}

void Calculation(benchmark::State& state, pelk::calc::Arithmetic arithmetic) {
    const auto& inputs = Inputs();
    std::size_t i = 0;
    pelk::calc::Working w;
    for (auto _ : state) {
        const Input& in = inputs[i++ & 4095];
        benchmark::DoNotOptimize(pelk::calc::ComputeWith(arithmetic, in.frequency, in.length,
                                                         pelk::calc::kLadderLine, w));
        benchmark::DoNotOptimize(w);
    }
}

void BM_Calculation(benchmark::State& state) {
    const auto& inputs = Inputs();
    std::size_t i = 0;
    pelk::calc::Working w;
    for (auto _ : state) {
        const Input& in = inputs[i++ & 4095];
        benchmark::DoNotOptimize(
            pelk::calc::Compute(in.frequency, in.length, pelk::calc::kLadderLine, w));
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_Calculation);

void BM_CalculationSoftware(benchmark::State& state) {
    Calculation(state, pelk::calc::Arithmetic::Software);
}
BENCHMARK(BM_CalculationSoftware);

void BM_CalculationAndLine(benchmark::State& state) {
    const auto& inputs = Inputs();
    std::size_t i = 0;
    pelk::calc::Working w;
    for (auto _ : state) {
        const Input& in = inputs[i++ & 4095];
        pelk::calc::Compute(in.frequency, in.length, pelk::calc::kLadderLine, w);
        std::string line = pelk::calc::FormatImaxLine(w.imax);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_CalculationAndLine);

// What pelk-cli --batch does for each row, in process: scan the frequency, check the length,
// calculate, write the line into the output block.
void BM_BatchRow(benchmark::State& state) {
    const auto& inputs = Inputs();
    std::size_t i = 0;
    std::string out;
    out.reserve(1 << 20);
    const pelk::report::BatchOptions options;
    pelk::report::BatchCounts counts;
    for (auto _ : state) {
        pelk::report::AppendBatchRow(inputs[i++ & 4095].row, options, out, counts);
        if (out.size() > (1 << 19)) {
            benchmark::DoNotOptimize(out.data());
            out.clear();
        }
    }
}
BENCHMARK(BM_BatchRow);

} // namespace

BENCHMARK_MAIN();
