#pragma once

// Written once for any lane type: FloatLanes, and the AVX2 lanes where that code generation is enabled.

namespace halcyra
{

/** e^x to within two units in the last place of a float, for x in [-87, 88] (clamped there): a power of
    two times a degree-7 polynomial on |r| <= ln 2 / 2.
*/
template <class Lanes>
Lanes expLanes (Lanes x) noexcept
{
    x = min (max (x, Lanes (-87.0f)), Lanes (88.0f));
    const auto n = nearestWhole (x * Lanes (1.44269504f));
    // ln 2 in two parts, the first exact in a few bits, so that n * ln2High carries no rounding.
    const auto r = (x - n * Lanes (0.693359375f)) - n * Lanes (-2.12194440e-4f);

    auto p = Lanes (1.0f / 5040.0f);
    p = p * r + Lanes (1.0f / 720.0f);
    p = p * r + Lanes (1.0f / 120.0f);
    p = p * r + Lanes (1.0f / 24.0f);
    p = p * r + Lanes (1.0f / 6.0f);
    p = p * r + Lanes (0.5f);
    p = p * r * r + r + Lanes (1.0f);
    return p * powerOfTwo (n);
}

/** tanh x to within a few units in the last place of a float: below |x| = 2 the [7/6] Pade approximant
    (Lambert's continued fraction to depth 6, off by less than 1.2e-8 there), above it 1 - 2 / (e^2|x| + 1),
    computed only when a lane needs it.
*/
template <class Lanes>
Lanes tanhLanes (Lanes x) noexcept
{
    // x N (z) / D (z) written as x - x z (D - N) / (z D), so that near 0 the result is x plus a small
    // correction and keeps x's precision.
    const auto z = x * x;
    const auto denominator = ((Lanes (28.0f) * z + Lanes (3150.0f)) * z + Lanes (62370.0f)) * z
                             + Lanes (135135.0f);
    const auto difference = (Lanes (27.0f) * z + Lanes (2772.0f)) * z + Lanes (45045.0f);
    const auto near0 = x - x * z * (difference / denominator);

    const auto a = abs (x);
    const Lanes limit (2.0f);

    if (! anyAtLeast (a, limit))
        return near0;

    // tanh 10 rounds to 1 in single precision; the clamp keeps e^2|x| finite.
    const auto e = expLanes (Lanes (2.0f) * min (a, Lanes (10.0f)));
    const auto far = withSignOf (Lanes (1.0f) - Lanes (2.0f) / (e + Lanes (1.0f)), x);
    return whereAtLeast (a, limit, far, near0);
}

/** The nearest whole number, halves away from zero (as std::round), for magnitudes below 2^23: x plus just
    under a half of its sign, truncated. At an exact half the sum rounds up to the next whole number; below
    a half it cannot: where x and the sum share a binade the sum falls short by at least an ulp, and they
    share none only below 1/2, where the largest sum, 1 - 2^-24, is a float.
*/
template <class Lanes>
Lanes roundHalfAway (Lanes x) noexcept
{
    return truncated (x + withSignOf (Lanes (0.49999997f), x));
}

} // namespace halcyra
