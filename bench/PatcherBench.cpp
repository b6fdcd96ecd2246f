// Cost of the whole reverb patch per stereo sample, at three sample rates and four block sizes, with the
// real-time factor (audio seconds rendered per CPU second).
// Run with --benchmark_repetitions=N --benchmark_report_aggregates_only=true and read the medians.

#include "patcher/reverbpatch.h"
#include "reverb/ScopedFlushDenormals.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace halcyra
{
namespace
{

/// An engine that only keeps time: the patch's notices, resends and reports go nowhere.
class ClockOnlyEngine final : public EngineLink
{
public:
    MillisecondTime getCurrentTime() const override { return now; }
    void notifyParameterValueChanged (ParameterIndex, double, bool) override {}
    void presetTouched() override {}
    void scheduleParameterResend (ParameterIndex, MillisecondTime) override {}
    void scheduleClockEventWithValue (EventTarget&, ClockId, MillisecondTime, double) override {}

    MillisecondTime now = 0.0;
};

/// The host defaults, by index, so that every stage runs as it does in a fresh plug-in.
constexpr double hostDefaults[] = { 0, 20, 0, 0, 50, 70, 0.2, 10, 5, 50, 20, 50, 2000, 10, 8000, 0.3, 0.25, 0, 300, 1 };

void wholePatch (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const auto blockSize = (std::size_t) state.range (1);
    const ScopedFlushDenormals noDenormals;

    ClockOnlyEngine engine;
    reverbpatch patch;
    patch.setEngineAndPatcher (engine);
    PatcherState initialState;
    patch.initialize (initialState);
    patch.prepareToProcess (sampleRate, blockSize, false);
    for (ParameterIndex i = 0; i < patch.getNumParameters(); ++i)
        patch.setParameterValue (i, hostDefaults[i], 0.0);

    std::vector<double> left (blockSize), right (blockSize), outLeft (blockSize), outRight (blockSize);
    std::uint32_t seed = 1;
    for (auto* channel : { &left, &right })
        for (auto& x : *channel)
        {
            seed = seed * 1664525u + 1013904223u;
            x = 0.5 * ((double) (seed >> 8) / 8388608.0 - 1.0);
        }
    const double* ins[] = { left.data(), right.data() };
    double* outs[] = { outLeft.data(), outRight.data() };
    const double blockMs = (double) blockSize * 1000.0 / sampleRate;

    for (auto _ : state)
    {
        patch.process (ins, 2, outs, 2, blockSize);
        engine.now += blockMs;
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::ClobberMemory();
    }

    const double samples = (double) state.iterations() * (double) blockSize;
    state.counters["per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

BENCHMARK (wholePatch)
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 32, 128, 512, 2048 } })
    ->ArgNames ({ "rate", "block" })
    ->Unit (benchmark::kMicrosecond);

} // namespace
} // namespace halcyra

BENCHMARK_MAIN();
