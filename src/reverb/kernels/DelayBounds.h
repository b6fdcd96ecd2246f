#pragma once

#include "reverb/lanes/LaneGeneric.h"

#include <algorithm>
#include <cmath>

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

/** Whether a block's controls bound its delays: a size that slews monotonically from `from` toward `to`
    (so stays between them) and taps within [0, depthMs], all finite and none below 0.
*/
HALCYRA_LANE_GENERIC bool controlsBoundDelays (double from, double to, double depthMs) noexcept
{
    return std::isfinite (from) && std::isfinite (to) && std::isfinite (depthMs) && std::min (from, to) >= 0.0
        && depthMs >= 0.0;
}

/** The longest delay in samples a line of `nominalMs` at size 1 can reach in such a block, with a sample
    to spare for the roundings of the delays themselves: every rounding step on the way is monotonic.
*/
HALCYRA_LANE_GENERIC double longestBlockDelay (double nominalMs, double from, double to, double depthMs, double samplesPerMs) noexcept
{
    return (nominalMs * std::max (from, to) + depthMs) * samplesPerMs + 1.0;
}

} // namespace halcyra
