#pragma once

// How the fast kernels take their LFO taps, step by step; compiled once per kernel target, with the kernels.

#include "reverb/kernels/LfoTapBlock.h"

namespace halcyra
{

/// Where a fast kernel takes each step's taps: from the block's precomputed ones, or computed on the spot.
template <class Lanes>
class LfoTapSteps final
{
public:
    /// From `precomputed` (LfoTapBlock::serving's choice) when not nullptr.
    explicit LfoTapSteps (const LfoTapBlock* precomputed) noexcept
        : block (precomputed), next (precomputed != nullptr ? precomputed->getSteps() : nullptr)
    {
    }

    /// The taps of the next `count` samples (1 to LfoTapRun::length); advances the phasor when it computes them.
    HALCYRA_LANE_GENERIC const LfoTapRun& step (LfoPhasor& phasor, const CosineTable& table, double rateHz,
                                                double depthMs, std::size_t count) noexcept
    {
        if (next != nullptr)
            return *next++;
        own.advance<Lanes> (phasor, table, rateHz, depthMs, count);
        return own;
    }

    /// Once the block is done: a phasor left behind by precomputed taps goes where they leave it.
    HALCYRA_LANE_GENERIC void finish (LfoPhasor& phasor) const noexcept
    {
        if (block != nullptr)
            phasor = block->getPhasorAfter();
    }

private:
    const LfoTapBlock* block;
    const LfoTapRun* next;
    LfoTapRun own;
};

template <class Lanes>
HALCYRA_KERNEL void LfoTapBlock::computeWith (const CosineTable& table) noexcept
{
    LfoPhasor phasor = phasorBefore;
    LfoTapRun* step = runs.data();
    const std::size_t wholeRuns = blockSamples / LfoTapRun::length;
    for (std::size_t r = 0; r < wholeRuns; ++r)
        (step++)->advance<Lanes> (phasor, table, computedRateHz, computedDepthMs, LfoTapRun::length);
    for (std::size_t j = wholeRuns * LfoTapRun::length; j < blockSamples; ++j)
        (step++)->advance<Lanes> (phasor, table, computedRateHz, computedDepthMs, 1);
    phasorAfter = phasor;
}

} // namespace halcyra
