#pragma once

#include "reverb/GenDelay.h"
#include "reverb/lanes/LaneGeneric.h"

namespace halcyra
{

/** The diffuser's Schroeder all-pass: the line stores v = x + g d and the output is d - g v.
    Stable only for |g| < 1.
*/
struct DiffuserAllpass
{
    static double process (GenDelay& line, double x, double gain, double delay) noexcept
    {
        const double d = line.read (delay);
        const double v = stored (x, d, gain);
        line.write (v);
        return passed (d, v, -gain);
    }

    /// What a section stores, x + g d, on doubles or on lanes of them (two multiply-adds per section).
    template <class T>
    HALCYRA_LANE_GENERIC static T stored (T x, T d, T gain) noexcept
    {
        return mulAdd (gain, d, x);
    }

    /// What a section passes on, d - g v, given -g: the negated product rounds as the subtracted one.
    template <class T>
    HALCYRA_LANE_GENERIC static T passed (T d, T v, T negatedGain) noexcept
    {
        return mulAdd (negatedGain, v, d);
    }
};

} // namespace halcyra
