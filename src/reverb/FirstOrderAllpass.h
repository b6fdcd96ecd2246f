#pragma once

#include "reverb/lanes/LaneGeneric.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

/// A first-order all-pass: t = x + a s, y = s - a t, s = t; on doubles or on lanes of them (T).
template <class T>
class BasicFirstOrderAllpass final
{
public:
    BasicFirstOrderAllpass() noexcept = default;
    HALCYRA_LANE_GENERIC explicit BasicFirstOrderAllpass (T initialState) noexcept : state (initialState) {}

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

    HALCYRA_LANE_GENERIC T process (T x, T a) noexcept
    {
        const T t = x + a * state;
        const T y = state - a * t;
        state = t;
        return y;
    }

    HALCYRA_LANE_GENERIC T getState() const noexcept { return state; }

private:
    T state { 0.0 };
};

using FirstOrderAllpass = BasicFirstOrderAllpass<double>;

} // namespace halcyra
