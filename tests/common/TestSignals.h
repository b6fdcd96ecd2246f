#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Test signals and level measurements shared by the suites, in double precision and free of JUCE.
namespace halcyra::test
{

/// Deterministic noise in [-1, 1) from a 32-bit LCG, so renderings are reproducible everywhere.
inline std::vector<double> noise (std::size_t n, std::uint32_t seed)
{
    std::vector<double> out (n);
    for (auto& x : out)
    {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<double> (seed >> 8) / 8388608.0 - 1.0;
    }
    return out;
}

/// n samples of silence with a 1 at `at`.
inline std::vector<double> impulse (std::size_t n, std::size_t at = 0)
{
    std::vector<double> x (n, 0.0);
    x[at] = 1.0;
    return x;
}

/// The largest magnitude over [from, to), clipped to the signal's length; 0 for an empty stretch.
inline double peakAbs (const std::vector<double>& x, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    double peak = 0.0;
    for (std::size_t i = from; i < std::min (to, x.size()); ++i)
        peak = std::max (peak, std::fabs (x[i]));
    return peak;
}

/// The sum of squares over [from, to), clipped to the signal's length.
inline double energy (const std::vector<double>& x, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    double sum = 0.0;
    for (std::size_t i = from; i < std::min (to, x.size()); ++i)
        sum += x[i] * x[i];
    return sum;
}

} // namespace halcyra::test
