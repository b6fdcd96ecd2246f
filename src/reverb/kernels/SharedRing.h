#pragma once

#include "reverb/GenDelay.h"
#include "reverb/kernels/DelayBounds.h"
#include "reverb/lanes/LaneGeneric.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace halcyra
{

/** The one ring position a fast kernel's lines share, over storage of one common length: where a block
    reads and writes every line, as a GenDelay keeps it for each.
*/
struct SharedRing
{
    std::int32_t mask;
    double maxDelay;
    std::int64_t position;

    /// The ring position `ahead` samples on, and the base GenDelay::interpolate reads from there.
    HALCYRA_LANE_GENERIC std::int64_t positionAhead (std::size_t ahead) const noexcept
    {
        return (position + static_cast<std::int64_t> (ahead)) & mask;
    }
    HALCYRA_LANE_GENERIC double baseAhead (std::size_t ahead) const noexcept
    {
        return static_cast<double> (positionAhead (ahead) + mask + 1);
    }

    /// Whether the run from here ends before the ring wraps, so that its writes are one store a line.
    HALCYRA_LANE_GENERIC bool runEndsBeforeWrap() const noexcept
    {
        return position + static_cast<std::int64_t> (runLength) <= std::int64_t { mask } + 1;
    }
    /// Whether the run from here also lies clear of the mirrored first frames, which need a second store.
    HALCYRA_LANE_GENERIC bool runIsContiguous() const noexcept
    {
        return position >= GenDelay::mirrorFrames && runEndsBeforeWrap();
    }

    HALCYRA_LANE_GENERIC void moveOn (std::size_t samples) noexcept { position = positionAhead (samples); }
};

/// forEachIndex's expansion.
template <class F, std::size_t... K>
HALCYRA_LANE_GENERIC void unrolled (F&& f, std::index_sequence<K...>) noexcept
{
    (f (std::integral_constant<std::size_t, K>()), ...);
}

/// Calls f (std::integral_constant<std::size_t, k>()) for k = 0 to n - 1 in order: straight code with
/// every line, slot, step and tap a constant.
template <std::size_t n, class F>
HALCYRA_LANE_GENERIC void forEachIndex (F&& f) noexcept
{
    unrolled (f, std::make_index_sequence<n>());
}

} // namespace halcyra
