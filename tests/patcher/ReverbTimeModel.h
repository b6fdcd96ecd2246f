#pragma once

#include <algorithm>
#include <cmath>

namespace halcyra::test
{

/// The tank's reverb-time estimate, sample by sample, for a left size slew that follows `size`:
/// (slew * 0.45) * -3 / log10 (0.93 * feedback). A patch starts with the slew settled on its first size.
struct ReverbTimeModel
{
    double size;
    double feedback;
    double slew = size;

    /// The estimate the tank writes for the next sample.
    double next()
    {
        slew += (size - slew) * (size > slew ? 5e-4 : 0.0006666666666666666);
        return slew * 450.0 / 1000.0 * -3.0 / std::log10 (std::max (1e-10, 0.93 * feedback));
    }

    /// The estimate once the slew has settled on the size.
    double settled() const { return size * 450.0 / 1000.0 * -3.0 / std::log10 (std::max (1e-10, 0.93 * feedback)); }
};

} // namespace halcyra::test
