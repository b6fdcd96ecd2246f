#pragma once

#include <cmath>

namespace halcyra
{

/// A one-pole topology-preserving (trapezoidal) low-pass.
class TptLowpass final
{
public:
    /// g = t / (t + 1) with t = tan(pi f / sampleRate); 0 when the sample rate is 0 or t + 1 = 0.
    static double coefficient (double cutoffHz, double sampleRate) noexcept
    {
        if (sampleRate == 0.0)
            return 0.0;
        const double t = std::tan (cutoffHz * 3.141592653589793 / sampleRate);
        return t + 1.0 != 0.0 ? t / (t + 1.0) : 0.0;
    }

    double process (double x, double g) noexcept
    {
        const double v = (x - state) * g;
        const double y = v + state;
        state = y + v;
        return y;
    }

private:
    double state = 0.0;
};

} // namespace halcyra
