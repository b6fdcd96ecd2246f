#pragma once

#include "reverb/GenDelay.h"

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
        const double y = d - gain * x;
        line.write (x + gain * y);
        return y;
    }
};

} // namespace halcyra
