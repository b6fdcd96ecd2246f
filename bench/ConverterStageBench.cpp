// Cost of one converter stage ("ADC>DAC" on) on a 512-frame stereo block at 48 kHz, with the settings of
// the stage in front of the reverb and of the one behind it, on the baseline passes and the widest ones
// this CPU runs.
// Run with --benchmark_repetitions=N --benchmark_report_aggregates_only=true and read the medians.

#include "reverb/converter/ConverterStage.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 512;

void BM_ConverterStage (benchmark::State& state)
{
    const bool dac = state.range (0) != 0, widest = state.range (1) != 0;
    halcyra::ConverterStage stage (widest ? halcyra::fastestConverterPasses() : halcyra::baselineConverterPasses());
    dac ? stage.prepareAsDac (48000.0) : stage.prepareAsAdc (48000.0);

    std::minstd_rand random { 7 };
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    std::vector<float> left (blockSize), right (blockSize);

    for (auto* channel : { &left, &right })
        for (auto& sample : *channel)
            sample = noise (random);

    float* const channels[] { left.data(), right.data() };

    for (auto _ : state)
    {
        stage.process (channels, 2, blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    state.SetLabel (std::string (dac ? "dac" : "adc") + (widest ? ", widest passes" : ", baseline passes"));
}

BENCHMARK (BM_ConverterStage)->ArgsProduct ({ { 0, 1 }, { 0, 1 } });
} // namespace

BENCHMARK_MAIN();
