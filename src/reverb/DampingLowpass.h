#pragma once

#include "reverb/lanes/LaneGeneric.h"

#include <cmath>

namespace halcyra
{

/// A one-pole low-pass, y = x + (y_prev - x) * p.
class DampingLowpass final
{
public:
    /// p = exp(-2 pi |cutoff| / sampleRate); 1 (hold) when the sample rate is 0.
    HALCYRA_LANE_GENERIC static double coefficient (double cutoffHz, double sampleRate) noexcept
    {
        return sampleRate != 0.0 ? std::exp (std::fabs (cutoffHz) * -6.283185307179586 / sampleRate) : 1.0;
    }

    HALCYRA_LANE_GENERIC double process (double x, double p) noexcept
    {
        state = next (x, state, p);
        return state;
    }

    /// The step on doubles or on lanes of them, for kernels that keep the state in a register.
    template <class T>
    HALCYRA_LANE_GENERIC static T next (T x, T state, T p) noexcept
    {
        return x + (state - x) * p;
    }

    HALCYRA_LANE_GENERIC double getState() const noexcept { return state; }
    HALCYRA_LANE_GENERIC void setState (double newState) noexcept { state = newState; }

private:
    double state = 0.0;
};

} // namespace halcyra
