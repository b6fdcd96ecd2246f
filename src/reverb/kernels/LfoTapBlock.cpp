/*
 * Fills one block's LFO tap runs and records the inputs behind them, which serving later checks
 * against the asking block. prepare must have made room before compute, which saves its inputs and
 * then runs computeWith for the chosen lanes.
 */
#include "reverb/kernels/LfoTapBlock.h"

#include "reverb/kernels/KernelDispatch.h"

#include <cstdint>
#include <cstring>

namespace halcyra
{
namespace
{
    bool sameBits (double a, double b) noexcept
    {
        std::uint64_t x, y;
        std::memcpy (&x, &a, sizeof x);
        std::memcpy (&y, &b, sizeof y);
        return x == y;
    }
} // namespace

void LfoTapBlock::prepare (std::size_t maxBlockSize)
{
    computedFor = ReverbKernel::reference;
    // A shorter block may take more steps (3 runs of 4 and 3 single samples for 15), but never more than 3
    // beyond the runs of the longest.
    if (const auto steps = maxBlockSize / LfoTapRun::length + LfoTapRun::length - 1; steps > runs.size())
        runs.resize (steps);
}

void LfoTapBlock::compute (ReverbKernel kernel, const LfoPhasor& phasor, const CosineTable& table, double rateHz,
                           double depthMs, std::size_t samples) noexcept
{
    // Stays at reference on the early return and on the reference path, so serving cannot hand out
    // runs of an earlier block.
    computedFor = ReverbKernel::reference;
    // Prepared for 16 samples there are 7 steps: 19 samples (4 + 3) still fit, 31 (7 + 3) do not.
    if (stepCount (samples) > runs.size())
        return;

    // computeWith reads these members, so they are set before the dispatch.
    phasorBefore = phasor;
    computedRateHz = rateHz;
    computedDepthMs = depthMs;
    blockSamples = samples;
    dispatchKernel (kernel, true, [] {}, [&] (auto* lanes)
    {
        computeWith<LanesOf<decltype (lanes)>> (table);
        computedFor = kernel;
    });
}

bool LfoTapBlock::follows (const LfoPhasor& phasor, double rateHz, double depthMs) const noexcept
{
    return sameBits (phasor.getPhase(), phasorBefore.getPhase())
        && sameBits (phasor.getInvSampleRate(), phasorBefore.getInvSampleRate()) && sameBits (rateHz, computedRateHz)
        && sameBits (depthMs, computedDepthMs);
}

} // namespace halcyra
