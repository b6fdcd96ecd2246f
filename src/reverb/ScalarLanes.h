#pragma once

#include "reverb/GenDelay.h"
#include "reverb/LfoTaps.h"
#include "reverb/VectorTanh.h"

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

    static void updateTaps (LfoTaps& taps, const CosineTable& table, double phase, double depthMs) noexcept
    {
        taps.update (table, phase, depthMs);
    }

    /// Always std::tanh: the vector tanh needs AVX2.
    static void tanh4 (VectorTanh, const double* x, double* out) noexcept
    {
        for (int k = 0; k < 4; ++k)
            out[k] = std::tanh (x[k]);
    }
};

} // namespace halcyra
