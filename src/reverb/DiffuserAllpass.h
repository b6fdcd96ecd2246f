#pragma once

#include "reverb/GenDelay.h"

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
        const double v = x + gain * d;
        line.write (v);
        return d - gain * v;
    }
};

} // namespace halcyra
