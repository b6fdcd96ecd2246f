#pragma once

#include <cmath>

namespace halcyra
{

/// Rounds to the nearest integer with halves away from zero, the rounding every object of the patch uses
/// (0.5 -> 1, 0.49 -> 0, -0.5 -> -1).
inline double patchRound (double x) noexcept
{
    const double magnitude = std::fabs (x);
    double c = std::ceil (magnitude);
    if (c - magnitude > 0.5)
        c -= 1.0;
    return x < 0.0 ? -c : c;
}

} // namespace halcyra
