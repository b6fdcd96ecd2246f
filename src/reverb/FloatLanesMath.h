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

/** tanh x to within a few units in the last place of a float: below |x| = 2 the [7/6] Pade approximant
    (Lambert's continued fraction to depth 6, off by less than 1.2e-8 there), above it 1 - 2 / (e^2|x| + 1),
    computed only when a lane needs it.
*/
inline FloatLanes tanhLanes (FloatLanes x) noexcept
{
    // x N (z) / D (z) written as x - x z (D - N) / (z D), so that near 0 the result is x plus a small
    // correction and keeps x's precision.
    const auto z = x * x;
    const auto denominator = ((FloatLanes (28.0f) * z + FloatLanes (3150.0f)) * z + FloatLanes (62370.0f)) * z
                             + FloatLanes (135135.0f);
    const auto difference = (FloatLanes (27.0f) * z + FloatLanes (2772.0f)) * z + FloatLanes (45045.0f);
    const auto near0 = x - x * z * (difference / denominator);

    const auto a = abs (x);
    const FloatLanes limit (2.0f);

    if (! anyAtLeast (a, limit))
        return near0;

    // tanh 10 rounds to 1 in single precision; the clamp keeps e^2|x| finite.
    const auto e = expLanes (FloatLanes (2.0f) * min (a, FloatLanes (10.0f)));
    const auto far = withSignOf (FloatLanes (1.0f) - FloatLanes (2.0f) / (e + FloatLanes (1.0f)), x);
    return whereAtLeast (a, limit, far, near0);
}

/// The nearest whole number, halves away from zero (as std::round), for magnitudes below 2^23.
inline FloatLanes roundHalfAway (FloatLanes x) noexcept
{
    const auto whole = truncated (x);
    const auto fraction = x - whole; // exact
    return whole + whereAtLeast (abs (fraction), FloatLanes (0.5f), withSignOf (FloatLanes (1.0f), x), FloatLanes (0.0f));
}

} // namespace halcyra
