#pragma once

#include "BiquadDesigner.h"

namespace halcyra
{

/// One channel of a second-order filter in direct form I; the coefficients come from a BiquadDesigner.
class Biquad
{
public:
    SampleValue process (SampleValue x, const BiquadCoefficients& c) noexcept
    {
        const SampleValue y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }

private:
    SampleValue x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

} // namespace halcyra
