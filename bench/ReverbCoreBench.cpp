// Cost of the reverb core's two blocks per stereo sample, and the memory of its 44 data refs.
// Run with --benchmark_repetitions=N --benchmark_report_aggregates_only=true and read the medians.

#include "reverb/ReverbDataRefs.h"
#include "reverb/kernels/ReverbKernel.h"
#include "reverb/ScopedFlushDenormals.h"
#include "reverb/gen_01.h"
#include "reverb/gen_02.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace halcyra
{
namespace
{

constexpr double sampleRate = 48000.0;
constexpr std::size_t blockSize = 512;

/// Input and output buffers of one block, filled with deterministic noise.
struct BlockBuffers
{
    // Steps a 32-bit generator from a fixed seed, so every run measures the same input. Unsigned
    // overflow wraps and is part of the sequence. The top 24 bits give 0 to just under 2 after the
    // division, hence samples from -0.5 to just under 0.5: the first seed value, 1015568748,
    // shifts to 3967065 and yields about -0.264.
    BlockBuffers()
    {
        std::uint32_t seed = 1;
        for (auto* channel : { &in1, &in2 })
            for (auto& x : *channel)
            {
                seed = seed * 1664525u + 1013904223u;
                x = 0.5 * (static_cast<double> (seed >> 8) / 8388608.0 - 1.0);
            }
    }

    std::vector<double> in1 = std::vector<double> (blockSize), in2 = std::vector<double> (blockSize);
    // The diffuser writes this pair and the tank reads it, so the tank's input is whatever the
    // last runDiffuser left here.
    std::vector<double> mid1 = std::vector<double> (blockSize), mid2 = std::vector<double> (blockSize);
    std::vector<double> out1 = std::vector<double> (blockSize), out2 = std::vector<double> (blockSize);
    std::vector<double> out3 = std::vector<double> (blockSize);
};

/// The diffuser, on the LFO taps it computes for both blocks first as the patch does, or on none.
void runDiffuser (gen_02& diffuser, BlockBuffers& b, LfoTapBlock* taps, const CosineTable& table)
{
    const auto controls = DiffuserControls::atDefaultParameters();
    if (taps != nullptr)
        taps->compute (diffuser.getKernel(), diffuser.getLfoPhasor(), table, controls.lfoRate, controls.lfoDepthMs,
                       blockSize);
    diffuser.process (b.in1.data(), b.in2.data(), controls, b.mid1.data(), b.mid2.data(), blockSize, taps);
}

void runTank (gen_01& tank, BlockBuffers& b, const LfoTapBlock* taps)
{
    tank.process (b.mid1.data(), b.mid2.data(), TankControls::atDefaultParameters(), b.out1.data(), b.out2.data(),
                  b.out3.data(), blockSize, taps);
}

// Call after the timing loop, when iterations() holds the final count. A rate inverted is seconds
// per sample: 1000 iterations of 512 samples in 0.0512 s report 100 ns.
void reportPerSample (benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter (static_cast<double> (state.iterations() * blockSize),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// A diffuser and a tank at 48 kHz, past the start-up glide of their size slews.
struct Blocks
{
    explicit Blocks (ReverbKernel kernel)
    {
        diffuser.setKernel (kernel);
        tank.setKernel (kernel);
        diffuser.dspSetup (sampleRate, true);
        tank.dspSetup (sampleRate, true);
        lfoTaps.prepare (blockSize);
        for (int i = 0; i < 200; ++i)
            runBoth();
    }

    /// Both blocks as the patch runs them.
    void runBoth() noexcept
    {
        runDiffuser (diffuser, buffers, &lfoTaps, refs.getCosineTable());
        runTank (tank, buffers, &lfoTaps);
    }

    ReverbDataRefs refs;
    gen_02 diffuser { refs };
    gen_01 tank { refs };
    LfoTapBlock lfoTaps;
    BlockBuffers buffers;
};

template <typename Render>
void benchmarkBlocks (benchmark::State& state, Render render)
{
    const auto kernel = static_cast<ReverbKernel> (state.range (0));
    // Checked before any block is built or run with this kernel. The return is needed because
    // SkipWithError does not leave the function.
    if (! isKernelSupported (kernel))
    {
        state.SkipWithError ("this CPU cannot run the path");
        return;
    }
    // Set before Blocks is built, so the warm-up runs under the same denormal handling as the
    // timed loop.
    ScopedFlushDenormals noDenormals;
    Blocks blocks (kernel);
    for (auto _ : state)
    {
        render (blocks);
        // Makes the compiler treat the output buffers as read, so it cannot drop their writes.
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}

void BM_Diffuser (benchmark::State& state)
{
    benchmarkBlocks (state, [] (Blocks& b) { runDiffuser (b.diffuser, b.buffers, nullptr, b.refs.getCosineTable()); });
}

void BM_Tank (benchmark::State& state)
{
    benchmarkBlocks (state, [] (Blocks& b) { runTank (b.tank, b.buffers, nullptr); });
}

void BM_DiffuserAndTank (benchmark::State& state)
{
    benchmarkBlocks (state, [] (Blocks& b) { b.runBoth(); });
}

// Times repeated setup of both blocks on the same refs, then reads the memory they hold at that
// rate, in units of a million bytes.
void BM_DataRefMemory (benchmark::State& state)
{
    ReverbDataRefs refs;
    gen_02 diffuser (refs);
    gen_01 tank (refs);
    const auto rate = static_cast<double> (state.range (0));
    for (auto _ : state)
    {
        diffuser.dspSetup (rate, true);
        tank.dspSetup (rate, true);
    }
    state.counters["MB"] = static_cast<double> (refs.getMemoryBytes()) / 1.0e6;
}

/// Arg 0 to 2: the reference, baseline and AVX2 paths, so their ratios come from one run.
void allPaths (benchmark::internal::Benchmark* b)
{
    b->ArgName ("path");
    for (auto kernel : { ReverbKernel::reference, ReverbKernel::baseline, ReverbKernel::avx2 })
        b->Arg (static_cast<int> (kernel));
}

BENCHMARK (BM_Diffuser)->Apply (allPaths);
BENCHMARK (BM_Tank)->Apply (allPaths);
BENCHMARK (BM_DiffuserAndTank)->Apply (allPaths);
BENCHMARK (BM_DataRefMemory)->Arg (48000)->Arg (96000)->Unit (benchmark::kMillisecond);

} // namespace
} // namespace halcyra

// Stays outside the namespaces because it defines main.
BENCHMARK_MAIN();
