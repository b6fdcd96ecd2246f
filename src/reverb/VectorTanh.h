#pragma once

#include "reverb/LaneGeneric.h"

namespace halcyra
{

constexpr double factorial (int n) noexcept
{
    return n <= 1 ? 1.0 : n * factorial (n - 1);
}

/** tanh on every lane of V, within a few ulp of std::tanh for every double (NaN stays NaN, beyond
    |x| = 20 the result is exactly +-1), with no call into the C library: the same code, and the same
    results, wherever the kernels run.

    V is a lane type built from a double with +, -, *, / and the friends abs, min, copySign and
    twoToTheShifted (2^k from k + shifter, see below). tanh |x| = e / (e + 2) with e = exp(2 |x|) - 1,
    from exp(r) - 1 on the reduced argument r = 2 |x| - k ln 2, |r| <= ln 2 / 2, so small x keep their
    relative accuracy.
*/
template <class V>
HALCYRA_LANE_GENERIC V vectorTanh (V x) noexcept
{
    // Adding 1.5 * 2^52 rounds to an integer k held in the low mantissa bits.
    const V shifter (6755399441055744.0);
    const V ln2Hi (6.93147180369123816490e-01); // ln 2 with its low bits clear, so k * ln2Hi is exact
    const V ln2Lo (1.90821492927058770002e-10);
    const V one (1.0);

    const V y = min (V (40.0), abs (x) + abs (x)); // min keeps a NaN; tanh(20) is 1 to the last bit
    const V shifted = y * V (1.4426950408889634) + shifter;
    const V k = shifted - shifter;
    const V r = (y - k * ln2Hi) - k * ln2Lo;

    // exp(r) - 1 = r + r^2 q(r) by its Taylor series to r^13 (the first omitted term is below 1e-17
    // relative); r itself is exact, so the rounding of q weighs little. q in Estrin's scheme: a few short
    // chains of dependent steps rather than one long one.
    constexpr double q[] { 1.0 / factorial (2),  1.0 / factorial (3),  1.0 / factorial (4),  1.0 / factorial (5),
                           1.0 / factorial (6),  1.0 / factorial (7),  1.0 / factorial (8),  1.0 / factorial (9),
                           1.0 / factorial (10), 1.0 / factorial (11), 1.0 / factorial (12), 1.0 / factorial (13) };
    const V r2 = r * r;
    const V r4 = r2 * r2;
    const V r8 = r4 * r4;
    const V q01 = V (q[0]) + V (q[1]) * r, q23 = V (q[2]) + V (q[3]) * r, q45 = V (q[4]) + V (q[5]) * r;
    const V q67 = V (q[6]) + V (q[7]) * r, q89 = V (q[8]) + V (q[9]) * r, q1011 = V (q[10]) + V (q[11]) * r;
    const V q0to3 = q01 + q23 * r2, q4to7 = q45 + q67 * r2, q8to11 = q89 + q1011 * r2;
    const V expm1r = r + r2 * ((q0to3 + q4to7 * r4) + q8to11 * r8);

    const V scale = twoToTheShifted (shifted);
    const V e = scale * expm1r + (scale - one);
    return copySign (e / (e + V (2.0)), x);
}

} // namespace halcyra
