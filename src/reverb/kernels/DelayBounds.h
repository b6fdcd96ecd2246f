#pragma once

// What the fast kernels prove about their delays before they read without clamps, or read a whole run
// before writing it: the same proofs for both blocks, from their lines' shortest and longest lengths.

#include "reverb/lanes/LaneGeneric.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace halcyra
{

/// Batched reads clamp each delay into [1, maxDelay], NaN read at 1: right for any delay.
struct ClampedDelays
{
    static constexpr bool clamps = true;
};

/** Batched reads take each delay as it is: only for delays known to lie within [1, maxDelay] (none NaN),
    where the clamp would change nothing. It saves a max and a min on the way from a delay to its load.
*/
struct ProvenDelays
{
    static constexpr bool clamps = false;
};

/// Samples a fast kernel renders side by side as one run.
constexpr std::size_t runLength = 4;

/** A run may read all its samples before writing any while every delay stays above this many samples: a
    delay above j + 3 keeps every frame a read of sample j touches clear of the frames samples 0 to j write.
*/
constexpr double runClearance = static_cast<double> (runLength + 2);

/** Whether a block's controls bound its delays: a size that slews monotonically from `from` toward `to`
    (so stays between them) and a modulation within depthMs, all finite and none below 0.
*/
HALCYRA_LANE_GENERIC bool controlsBoundDelays (double from, double to, double depthMs) noexcept
{
    return std::isfinite (from) && std::isfinite (to) && std::isfinite (depthMs) && std::min (from, to) >= 0.0
        && depthMs >= 0.0;
}

/** The longest delay in samples a line of `nominalMs` at size 1 can reach in such a block, with a sample
    to spare for the roundings of the delays themselves: every rounding step on the way is monotonic.
*/
HALCYRA_LANE_GENERIC double longestBlockDelay (double nominalMs, double from, double to, double depthMs,
                                               double samplesPerMs) noexcept
{
    return (nominalMs * std::max (from, to) + depthMs) * samplesPerMs + 1.0;
}

/** Whether every delay of a block stays above `shortest` samples, whatever its taps do: each is a length of
    at least `shortestMs` at size 1, scaled by a size that never falls below the smaller of `from` and `to`,
    and moved by its modulation by at most depthMs (the tank's offset steps take the difference of two
    taps). A sample to spare for the roundings. False where the controls bound nothing.
*/
HALCYRA_LANE_GENERIC bool blockDelaysAbove (double shortestMs, double from, double to, double depthMs,
                                            double samplesPerMs, double shortest) noexcept
{
    return controlsBoundDelays (from, to, depthMs)
        && (shortestMs * std::min (from, to) - depthMs) * samplesPerMs > shortest + 1.0;
}

/// Whether no delay of a block exceeds `longest` samples, under blockDelaysAbove's conditions, for lines of
/// at most `longestMs` at size 1.
HALCYRA_LANE_GENERIC bool blockDelaysAtMost (double longestMs, double from, double to, double depthMs,
                                             double samplesPerMs, double longest) noexcept
{
    return controlsBoundDelays (from, to, depthMs)
        && longestBlockDelay (longestMs, from, to, depthMs, samplesPerMs) <= longest;
}

/// Whether a ring leaves room for runs: its longest delay above a run's clearance, and within the ring.
HALCYRA_LANE_GENERIC bool ringSuitsRuns (double maxDelay, std::int32_t mask) noexcept
{
    return maxDelay > runClearance && maxDelay <= mask;
}

/** Whether every run of a block reads only older samples and within the lines, known before the block
    starts: its delays stay above the clearance and at most the ring's longest, for lines of `shortestMs`
    to `longestMs` at size 1 under blockDelaysAbove's conditions. Then the runs read with ProvenDelays.
*/
HALCYRA_LANE_GENERIC bool blockRunsReadOnlyOlderSamples (double shortestMs, double longestMs, double from, double to,
                                                         double depthMs, double samplesPerMs, double maxDelay,
                                                         std::int32_t mask) noexcept
{
    return ringSuitsRuns (maxDelay, mask) && blockDelaysAbove (shortestMs, from, to, depthMs, samplesPerMs, runClearance)
        && blockDelaysAtMost (longestMs, from, to, depthMs, samplesPerMs, maxDelay);
}

/** The same for one run, from its delays (line by line, a run's samples in the lanes of a Quad): above the
    clearance, and below the longest, which keeps every read clear of the frames a ring earlier; between
    the two the reads' clamps would change nothing. False for NaN delays.
*/
template <class Quad, std::size_t lines>
HALCYRA_LANE_GENERIC bool runReadsOnlyOlderSamples (const double (&delays)[lines][runLength], double maxDelay,
                                                    std::int32_t mask) noexcept
{
    bool clear = ringSuitsRuns (maxDelay, mask);
    const Quad longest (maxDelay);
    for (const auto& line : delays)
    {
        const auto delay = Quad::load (line);
        // The difference is above 0 exactly where the delay is below the longest.
        clear &= allAbove (delay, runClearance);
        clear &= allAbove (longest - delay, 0.0);
    }
    return clear;
}

} // namespace halcyra
