// Cost of one converter stage ("ADC>DAC" on) on a 512-frame stereo block at 48 kHz.
// Run with --benchmark_repetitions=N --benchmark_report_aggregates_only=true and read the medians.

#include <plugin/ConverterStage.h>

#include <benchmark/benchmark.h>

namespace
{
void BM_ConverterStage (benchmark::State& state)
{
    constexpr int blockSize = 512;
    ConverterStage stage;
    stage.prepareAsDac (48000.0);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random { 7 };

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    for (auto _ : state)
    {
        stage.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

BENCHMARK (BM_ConverterStage);
} // namespace

BENCHMARK_MAIN();
