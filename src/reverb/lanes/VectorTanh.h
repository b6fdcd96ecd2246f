#pragma once

#include "reverb/lanes/LaneGeneric.h"

namespace halcyra
{

constexpr double factorial (int n) noexcept
{
    return n <= 1 ? 1.0 : n * factorial (n - 1);
}

/** tanh on every lane of V, within a few ulp of std::tanh for every double (NaN stays NaN, beyond
    |x| = 20 the result is exactly +-1), with no call into the C library: the same code, and the same
    results, wherever the kernels run.

    V is a lane type built from a double with +, -, *, /, mulAdd and the friends abs, min, copySign and
    twoToTheShifted (2^k from k + shifter, see below). Where mulAdd rounds once, a result may differ in its
    last bit from where it rounds twice; both stay within the few ulp. tanh |x| = e / (e + 2) with
    e = exp(2 |x|) - 1, from exp(r) - 1 on the reduced argument r = 2 |x| - k ln 2, |r| <= ln 2 / 2, so small
    x keep their relative accuracy.
*/
template <class V>
HALCYRA_LANE_GENERIC V vectorTanh (V x) noexcept
{
    // Adding 1.5 * 2^52 rounds to an integer k held in the low mantissa bits.
    const V shifter (6755399441055744.0);
    // -ln 2 in two parts: the first with its low bits clear, so k times it is exact.
    const V minusLn2Hi (-6.93147180369123816490e-01);
    const V minusLn2Lo (-1.90821492927058770002e-10);
    const V one (1.0);

    const V y = min (V (40.0), abs (x) + abs (x)); // min keeps a NaN; tanh(20) is 1 to the last bit
    const V shifted = mulAdd (y, V (1.4426950408889634), shifter);
    const V k = shifted - shifter;
    const V r = mulAdd (k, minusLn2Lo, mulAdd (k, minusLn2Hi, y));

    // exp(r) - 1 = r + r^2 q(r) by its Taylor series to r^13 (the first omitted term is below 1e-17
    // relative); r itself is exact, so the rounding of q weighs little. q in Estrin's scheme: a few short
    // chains of dependent steps rather than one long one.
    constexpr double q[] { 1.0 / factorial (2),  1.0 / factorial (3),  1.0 / factorial (4),  1.0 / factorial (5),
                           1.0 / factorial (6),  1.0 / factorial (7),  1.0 / factorial (8),  1.0 / factorial (9),
                           1.0 / factorial (10), 1.0 / factorial (11), 1.0 / factorial (12), 1.0 / factorial (13) };
    const V r2 = r * r;
    const V r4 = r2 * r2;
    const V r8 = r4 * r4;
    const V q01 = mulAdd (V (q[1]), r, V (q[0])), q23 = mulAdd (V (q[3]), r, V (q[2]));
    const V q45 = mulAdd (V (q[5]), r, V (q[4])), q67 = mulAdd (V (q[7]), r, V (q[6]));
    const V q89 = mulAdd (V (q[9]), r, V (q[8])), q1011 = mulAdd (V (q[11]), r, V (q[10]));
    const V q0to3 = mulAdd (q23, r2, q01), q4to7 = mulAdd (q67, r2, q45), q8to11 = mulAdd (q1011, r2, q89);
    const V expm1r = mulAdd (r2, mulAdd (q8to11, r8, mulAdd (q4to7, r4, q0to3)), r);

    const V scale = twoToTheShifted (shifted);
    const V e = mulAdd (scale, expm1r, scale - one);
    return copySign (e / (e + V (2.0)), x);
}

} // namespace halcyra
