#pragma once

#include "reverb/lanes/LaneGeneric.h"

namespace halcyra
{

/// Removes DC with a pole at 0.9997: y = x - x1 + 0.9997 * y1.
class DcBlocker final
{
public:
    double process (double x) noexcept
    {
        const double y = next (x, x1, y1);
        x1 = x;
        y1 = y;
        return y;
    }

    /// The step on doubles or on lanes of them, for kernels that keep the state in registers.
    template <class T>
    HALCYRA_LANE_GENERIC static T next (T x, T x1, T y1) noexcept
    {
        return x - x1 + T (0.9997) * y1;
    }

    void reset() noexcept
    {
        x1 = 0.0;
        y1 = 0.0;
    }

    /// The previous input and output, for kernels that step the filter themselves.
    HALCYRA_LANE_GENERIC double getLastInput() const noexcept { return x1; }
    HALCYRA_LANE_GENERIC double getLastOutput() const noexcept { return y1; }
    HALCYRA_LANE_GENERIC void setState (double lastInput, double lastOutput) noexcept
    {
        x1 = lastInput;
        y1 = lastOutput;
    }

private:
    double x1 = 0.0;
    double y1 = 0.0;
};

} // namespace halcyra
