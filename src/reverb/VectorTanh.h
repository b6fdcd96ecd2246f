#pragma once

namespace halcyra
{

/** tanh on every lane of V, within a few ulp of std::tanh for every double (NaN stays NaN, beyond
    |x| = 20 the result is exactly +-1), with no call into the C library: the same code, and the same
    results, wherever the kernels run.

    V is a lane type built from a double with +, -, *, / and the friends abs, min, copySign and
    twoToTheShifted (2^k from k + shifter, see below). tanh |x| = e / (e + 2) with e = exp(2 |x|) - 1,
    from exp(r) - 1 on the reduced argument r = 2 |x| - k ln 2, |r| <= ln 2 / 2, so small x keep their
    relative accuracy.
*/
template <class V>
V vectorTanh (V x) noexcept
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

    // exp(r) - 1 by its Taylor series to r^13: the first omitted term is below 1e-17 relative.
    constexpr double inverseFactorials[] { 1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0, 1.0 / 362880.0,
                                           1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0,
                                           1.0 / 6.0, 0.5, 1.0 };
    V p (1.0 / 6227020800.0);
    for (const double c : inverseFactorials)
        p = p * r + V (c);
    const V expm1r = p * r;

    const V scale = twoToTheShifted (shifted);
    const V e = scale * expm1r + (scale - one);
    return copySign (e / (e + V (2.0)), x);
}

} // namespace halcyra
