#pragma once

#include "reverb/GenDelay.h"

#include <cstdint>

namespace halcyra
{

/// Four interpolated reads on lines that share one ring position, one after the other.
struct ScalarReads
{
    static void read4 (const double* const* lines, const double* delays, std::int64_t readIndex, std::int32_t mask,
                       double maxDelay, double* out) noexcept
    {
        for (int k = 0; k < 4; ++k)
            out[k] = GenDelay::interpolate (lines[k], readIndex, mask, maxDelay, delays[k]);
    }
};

} // namespace halcyra
