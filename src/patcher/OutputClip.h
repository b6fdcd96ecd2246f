#pragma once

#include <algorithm>

namespace halcyra
{

/// Limits an output sample to [-1, 1].
inline double outputClip (double x) noexcept
{
    return std::min (std::max (x, -1.0), 1.0);
}

} // namespace halcyra
