#pragma once

#include "reverb/lanes/LaneGeneric.h"

namespace halcyra
{

/// A one-pole smoother of a control value, stepped once per sample before the value is used.
class ParamSlew final
{
public:
    HALCYRA_LANE_GENERIC double next (double target, double coefficient) noexcept
    {
        value = step (value, target, coefficient);
        return value;
    }

    /** Whether the value has come to rest on its way to target: the step rounds back to it, so every
        further step with the same target and coefficient leaves it there.
    */
    HALCYRA_LANE_GENERIC bool isSettled (double target, double coefficient) const noexcept { return step (value, target, coefficient) == value; }

    HALCYRA_LANE_GENERIC double getValue() const noexcept { return value; }

    /// Takes the value at once, as if it had been smoothed there.
    void jumpTo (double target) noexcept { value = target; }

private:
    HALCYRA_LANE_GENERIC static double step (double value, double target, double coefficient) noexcept
    {
        return value + (target - value) * coefficient;
    }

    double value = 0.0;
};

} // namespace halcyra
