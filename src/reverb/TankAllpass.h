#pragma once

#include "reverb/GenDelay.h"
#include "reverb/lanes/LaneGeneric.h"

namespace halcyra
{

/** The tank's Schroeder all-pass: the output is y = d - g x and the line stores x + g y.
    Same transfer function as the diffuser's form; stable only for |g| < 1.
*/
struct TankAllpass
{
    static double process (GenDelay& line, double x, double gain, double delay) noexcept
    {
        const double d = line.read (delay);
        const double y = passed (d, x, gain);
        line.write (stored (x, y, gain));
        return y;
    }

    /// What a section passes on, d - g x, on doubles or on lanes of them (no multiply-add: two roundings).
    template <class T>
    HALCYRA_LANE_GENERIC static T passed (T d, T x, T gain) noexcept
    {
        return d - gain * x;
    }

    /// What a section stores, x + g y, rounded as passed is.
    template <class T>
    HALCYRA_LANE_GENERIC static T stored (T x, T y, T gain) noexcept
    {
        return x + gain * y;
    }
};

} // namespace halcyra
