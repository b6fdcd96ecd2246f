#pragma once

#include "reverb/lanes/DoublePair.h"

#include <algorithm>

namespace halcyra
{

/// Limits an output sample to [-1, 1]; a NaN passes unchanged.
inline double outputClip (double x) noexcept
{
    return std::min (std::max (x, -1.0), 1.0);
}

/// outputClip on both lanes, with the same results (NaN and signed zeros included).
inline DoublePair outputClip (DoublePair x) noexcept
{
    // max and min return their second operand when the comparison fails, as std::max and std::min keep x.
    return min (DoublePair (1.0), max (DoublePair (-1.0), x));
}

} // namespace halcyra
