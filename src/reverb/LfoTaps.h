#pragma once

#include "reverb/CosineTable.h"
#include "reverb/lanes/LaneGeneric.h"

#include <array>
#include <cstddef>

namespace halcyra
{

/** The eight cosine taps of a block's LFO, read at fixed phase offsets from the phasor, as delay
    modulations in ms: (cos + 1) / 2 * depth, within [0, depth].
*/
struct LfoTaps
{
    static constexpr std::size_t count = 8;
    /// The tap phase offsets in cycles; a line names its tap by index into this table.
    static constexpr std::array<double, count> phases { 0.0, 0.12, 0.18, 0.25, 0.32, 0.4, 0.46, 0.5 };

    void update (const CosineTable& table, double phase, double depthMs) noexcept
    {
        for (std::size_t k = 0; k < count; ++k)
            ms[k] = modulationMs (table.lookup (phase + phases[k]), depthMs);
    }

    /// A table value in [-1, 1] as a modulation in [0, depth] ms, on doubles or on lanes of taps.
    template <class T>
    HALCYRA_LANE_GENERIC static T modulationMs (T value, T depthMs) noexcept
    {
        return (value + T (1.0)) * T (0.5) * depthMs;
    }

    std::array<double, count> ms {};
};

} // namespace halcyra
