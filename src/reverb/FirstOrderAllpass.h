#pragma once

#include <algorithm>
#include <cmath>

namespace halcyra
{

/// A first-order all-pass: t = x + a s, y = s - a t, s = t.
class FirstOrderAllpass final
{
public:
    /** a = (sin w - 1) / cos w with w = 2 pi f / sampleRate, clamped to [-1, 1]; 0 when cos w = 0 and
        -1 (the value at w = 0) when the sample rate is 0.
    */
    static double coefficient (double cutoffHz, double sampleRate) noexcept
    {
        if (sampleRate == 0.0)
            return -1.0;
        const double w = cutoffHz * 6.283185307179586 / sampleRate;
        const double c = std::cos (w);
        return c != 0.0 ? std::clamp ((std::sin (w) - 1.0) / c, -1.0, 1.0) : 0.0;
    }

    double process (double x, double a) noexcept
    {
        const double t = x + a * state;
        const double y = state - a * t;
        state = t;
        return y;
    }

private:
    double state = 0.0;
};

} // namespace halcyra
