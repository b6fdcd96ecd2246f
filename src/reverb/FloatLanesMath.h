#pragma once

#include "reverb/FloatLanes.h"

namespace halcyra
{

/** e^x to within two units in the last place of a float, for x in [-87, 88] (clamped there): a power of
    two times a degree-7 polynomial on |r| <= ln 2 / 2.
*/
inline FloatLanes expLanes (FloatLanes x) noexcept
{
    x = min (max (x, FloatLanes (-87.0f)), FloatLanes (88.0f));
    const auto n = nearestWhole (x * FloatLanes (1.44269504f));
    // ln 2 in two parts, the first exact in a few bits, so that n * ln2High carries no rounding.
    const auto r = (x - n * FloatLanes (0.693359375f)) - n * FloatLanes (-2.12194440e-4f);

    auto p = FloatLanes (1.0f / 5040.0f);
    p = p * r + FloatLanes (1.0f / 720.0f);
    p = p * r + FloatLanes (1.0f / 120.0f);
    p = p * r + FloatLanes (1.0f / 24.0f);
    p = p * r + FloatLanes (1.0f / 6.0f);
    p = p * r + FloatLanes (0.5f);
    p = p * r * r + r + FloatLanes (1.0f);
    return p * powerOfTwo (n);
}

/** tanh x to within a few units in the last place of a float: the odd Taylor series below |x| = 0.4,
    1 - 2 / (e^2|x| + 1) above, where the two terms no longer cancel.
*/
inline FloatLanes tanhLanes (FloatLanes x) noexcept
{
    const auto a = abs (x);
    const auto z = x * x;

    auto series = FloatLanes (21844.0f / 6081075.0f);
    series = series * z + FloatLanes (-1382.0f / 155925.0f);
    series = series * z + FloatLanes (62.0f / 2835.0f);
    series = series * z + FloatLanes (-17.0f / 315.0f);
    series = series * z + FloatLanes (2.0f / 15.0f);
    series = series * z + FloatLanes (-1.0f / 3.0f);
    series = x + x * z * series;

    // tanh 10 rounds to 1 in single precision; the clamp keeps e^2|x| finite.
    const auto e = expLanes (FloatLanes (2.0f) * min (a, FloatLanes (10.0f)));
    const auto large = withSignOf (FloatLanes (1.0f) - FloatLanes (2.0f) / (e + FloatLanes (1.0f)), x);

    return whereAtLeast (a, FloatLanes (0.4f), large, series);
}

/// The nearest whole number, halves away from zero (as std::round), for magnitudes below 2^23.
inline FloatLanes roundHalfAway (FloatLanes x) noexcept
{
    const auto whole = truncated (x);
    const auto fraction = x - whole; // exact
    return whole + whereAtLeast (abs (fraction), FloatLanes (0.5f), withSignOf (FloatLanes (1.0f), x), FloatLanes (0.0f));
}

} // namespace halcyra
