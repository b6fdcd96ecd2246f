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
#if HALCYRA_DOUBLE_PAIR_SSE2
    // max and min return their second operand when the comparison fails, as std::max and std::min keep x.
    return DoublePair (_mm_min_pd (_mm_set1_pd (1.0), _mm_max_pd (_mm_set1_pd (-1.0), x.lanes)));
#else
    return DoublePair (outputClip (x.first()), outputClip (x.second()));
#endif
}

} // namespace halcyra
