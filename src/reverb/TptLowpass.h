#pragma once

#include "reverb/lanes/LaneGeneric.h"

#include <cmath>

namespace halcyra
{

/// A one-pole topology-preserving (trapezoidal) low-pass, on doubles or on lanes of them (T).
template <class T>
class BasicTptLowpass final
{
public:
    BasicTptLowpass() noexcept = default;
    HALCYRA_LANE_GENERIC explicit BasicTptLowpass (T initialState) noexcept : state (initialState) {}

    /// g = t / (t + 1) with t = tan(pi f / sampleRate); 0 when the sample rate is 0 or t + 1 = 0.
    static double coefficient (double cutoffHz, double sampleRate) noexcept
    {
        if (sampleRate == 0.0)
            return 0.0;
        const double t = std::tan (cutoffHz * 3.141592653589793 / sampleRate);
        return t + 1.0 != 0.0 ? t / (t + 1.0) : 0.0;
    }

    HALCYRA_LANE_GENERIC T process (T x, T g) noexcept
    {
        const T v = (x - state) * g;
        const T y = v + state;
        state = y + v;
        return y;
    }

    HALCYRA_LANE_GENERIC T getState() const noexcept { return state; }

private:
    T state { 0.0 };
};

using TptLowpass = BasicTptLowpass<double>;

} // namespace halcyra
