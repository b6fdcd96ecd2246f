// Cost of the whole reverb patch per stereo sample, at three sample rates and four block sizes, with the
// real-time factor (audio seconds rendered per CPU second).
// Run with --benchmark_repetitions=N --benchmark_report_aggregates_only=true and read the medians.

#include "PatchSetup.h"

#include "reverb/ScopedFlushDenormals.h"

#include <benchmark/benchmark.h>

namespace halcyra::bench
{
namespace
{

void wholePatch (benchmark::State& state)
{
    const ScopedFlushDenormals noDenormals;
    PreparedPatch patch ((double) state.range (0), (std::size_t) state.range (1));

    for (auto _ : state)
    {
        patch.render();
        benchmark::DoNotOptimize (patch.outLeft.data());
        benchmark::ClobberMemory();
    }

    const double samples = (double) state.iterations() * (double) patch.blockSize;
    state.counters["per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter (samples / patch.sampleRate, benchmark::Counter::kIsRate);
}

BENCHMARK (wholePatch)
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 32, 128, 512, 2048 } })
    ->ArgNames ({ "rate", "block" })
    ->Unit (benchmark::kMicrosecond);

} // namespace
} // namespace halcyra::bench

BENCHMARK_MAIN();
