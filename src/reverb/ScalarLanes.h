#pragma once

#include "reverb/GenDelay.h"

#include <cmath>
#include <cstdint>

namespace halcyra
{

/// The kernels' four-at-a-time operations, one after the other.
struct ScalarLanes
{
    /// Four interpolated reads on lines that share one ring position.
    static void read4 (const double* const* lines, const double* delays, std::int64_t readIndex, std::int32_t mask,
                       double maxDelay, double* out) noexcept
    {
        for (int k = 0; k < 4; ++k)
            out[k] = GenDelay::interpolate (lines[k], readIndex, mask, maxDelay, delays[k]);
    }

    static void tanh4 (const double* x, double* out) noexcept
    {
        for (int k = 0; k < 4; ++k)
            out[k] = std::tanh (x[k]);
    }
};

} // namespace halcyra
