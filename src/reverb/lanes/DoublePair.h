/*
 * Wraps pairs and quads of doubles behind one set of operators and named functions, so that
 * numeric code can be written once and run on whole lanes. The preprocessor picks one of two
 * bodies for the pair, SSE2 intrinsics or plain scalar code, and both offer the same operations
 * with the same lane order and the same NaN choice in min and max. Values enter by load or a
 * constructor, pass through the arithmetic by value, and leave by a store or a single-lane read.
 * The quad holds no arithmetic of its own: it forwards each operation to its two pairs.
 */
#pragma once

// Two doubles that take the same operations side by side: the diffuser's two chains, the tank's two halves.
// Each lane rounds exactly as its scalar counterpart would (no contraction, no reassociation).

#include "reverb/lanes/LaneGeneric.h"

#if (defined(__SSE2__) || defined(_M_X64)) && ! defined(HALCYRA_PORTABLE_LANES)
 #include <emmintrin.h>
 // Defining HALCYRA_PORTABLE_LANES selects the scalar body even on x86-64. The struct's layout
 // depends on this choice, so units that share these types must agree on it.
 #define HALCYRA_DOUBLE_PAIR_SSE2 1
#else
 #include <cmath>
 #define HALCYRA_DOUBLE_PAIR_SSE2 0
#endif

namespace halcyra
{

/// One SSE2 register on x86-64, two plain doubles elsewhere.
struct DoublePair
{
#if HALCYRA_DOUBLE_PAIR_SSE2
    // Exists only in the SSE2 body, so code that must also build with the scalar one cannot use
    // it.
    HALCYRA_LANE_GENERIC explicit DoublePair (__m128d both) noexcept : lanes (both) {}
    /// x in both lanes.
    HALCYRA_LANE_GENERIC explicit DoublePair (double x) noexcept : lanes (_mm_set1_pd (x)) {}
    // _mm_set_pd takes the upper lane first, hence the swapped arguments: first lands in the low
    // lane, where load puts p[0].
    HALCYRA_LANE_GENERIC DoublePair (double first, double second) noexcept : lanes (_mm_set_pd (second, first)) {}

    // The unaligned load lets p point at any double in an array, with p[0] and p[1] both readable.
    HALCYRA_LANE_GENERIC static DoublePair load (const double* p) noexcept { return DoublePair (_mm_loadu_pd (p)); }
    HALCYRA_LANE_GENERIC void store (double* p) const noexcept { _mm_storeu_pd (p, lanes); }
    HALCYRA_LANE_GENERIC double first() const noexcept { return _mm_cvtsd_f64 (lanes); }
    // Writes one double only, so p[1] keeps its value; storeSecond likewise writes the upper lane
    // to p[0].
    HALCYRA_LANE_GENERIC void storeFirst (double* p) const noexcept { _mm_storel_pd (p, lanes); }
    HALCYRA_LANE_GENERIC void storeSecond (double* p) const noexcept { _mm_storeh_pd (p, lanes); }
    // _mm_cvtsd_f64 reads just the low lane, so the upper one is copied down first.
    HALCYRA_LANE_GENERIC double second() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (lanes, lanes)); }

    HALCYRA_LANE_GENERIC friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_add_pd (a.lanes, b.lanes)); }
    HALCYRA_LANE_GENERIC friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_sub_pd (a.lanes, b.lanes)); }
    HALCYRA_LANE_GENERIC friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_mul_pd (a.lanes, b.lanes)); }
    HALCYRA_LANE_GENERIC friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_div_pd (a.lanes, b.lanes)); }
    /// a * b + c, rounded twice (SSE2 has no fused form).
    HALCYRA_LANE_GENERIC friend DoublePair mulAdd (DoublePair a, DoublePair b, DoublePair c) noexcept { return a * b + c; }
    // The product is rounded before c is subtracted: if c equals the rounded a * b, the result is
    // exactly 0, where a fused form would return the rounding error.
    HALCYRA_LANE_GENERIC friend DoublePair mulSub (DoublePair a, DoublePair b, DoublePair c) noexcept { return a * b - c; }

    // -0.0 has only the sign bit set, so and-not clears that bit and leaves the rest, turning -0.0
    // into 0.0.
    HALCYRA_LANE_GENERIC friend DoublePair abs (DoublePair a) noexcept { return DoublePair (_mm_andnot_pd (_mm_set1_pd (-0.0), a.lanes)); }
    /// Whether both lanes of a are above b (false for NaN lanes).
    HALCYRA_LANE_GENERIC friend bool allAbove (DoublePair a, double b) noexcept { return _mm_movemask_pd (_mm_cmpgt_pd (a.lanes, _mm_set1_pd (b))) == 3; }
    /// b where either is NaN.
    HALCYRA_LANE_GENERIC friend DoublePair min (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_min_pd (a.lanes, b.lanes)); }
    /// b where either is NaN.
    HALCYRA_LANE_GENERIC friend DoublePair max (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_max_pd (a.lanes, b.lanes)); }
    /// The magnitude of a with the sign of b.
    HALCYRA_LANE_GENERIC friend DoublePair copySign (DoublePair a, DoublePair b) noexcept
    {
        const __m128d sign = _mm_set1_pd (-0.0);
        // Works on bits alone, so a signed zero counts: a = 3 with b = -0.0 gives -3.
        return DoublePair (_mm_or_pd (_mm_andnot_pd (sign, a.lanes), _mm_and_pd (sign, b.lanes)));
    }
    /// 2^k from k + 1.5 * 2^52 (k a whole number in [-1022, 1023]): k sits in the low mantissa bits.
    HALCYRA_LANE_GENERIC friend DoublePair twoToTheShifted (DoublePair shifted) noexcept
    {
        // Adding 1023 biases the exponent. For k = 3 the low bits become 1026; for k = -1 they are
        // all ones and wrap to 1022 in the low twelve.
        const __m128i bits = _mm_add_epi64 (_mm_castpd_si128 (shifted.lanes), _mm_set1_epi64x (1023));
        // The shift drops the upper bits and leaves the biased exponent over a zero mantissa: 1026
        // gives 8, 1022 gives 0.5. Outside the range this breaks: k = -1023 would give 0 and k =
        // 1024 infinity.
        return DoublePair (_mm_castsi128_pd (_mm_slli_epi64 (bits, 52)));
    }

    __m128d lanes;
#else
    HALCYRA_LANE_GENERIC explicit DoublePair (double x) noexcept : lanes { x, x } {}
    HALCYRA_LANE_GENERIC DoublePair (double first, double second) noexcept : lanes { first, second } {}

    HALCYRA_LANE_GENERIC static DoublePair load (const double* p) noexcept { return { p[0], p[1] }; }
    HALCYRA_LANE_GENERIC void store (double* p) const noexcept
    {
        p[0] = lanes[0];
        p[1] = lanes[1];
    }
    HALCYRA_LANE_GENERIC double first() const noexcept { return lanes[0]; }
    HALCYRA_LANE_GENERIC void storeFirst (double* p) const noexcept { *p = lanes[0]; }
    HALCYRA_LANE_GENERIC void storeSecond (double* p) const noexcept { *p = lanes[1]; }
    HALCYRA_LANE_GENERIC double second() const noexcept { return lanes[1]; }

    HALCYRA_LANE_GENERIC friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return { a.lanes[0] + b.lanes[0], a.lanes[1] + b.lanes[1] }; }
    HALCYRA_LANE_GENERIC friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return { a.lanes[0] - b.lanes[0], a.lanes[1] - b.lanes[1] }; }
    HALCYRA_LANE_GENERIC friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return { a.lanes[0] * b.lanes[0], a.lanes[1] * b.lanes[1] }; }
    HALCYRA_LANE_GENERIC friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept { return { a.lanes[0] / b.lanes[0], a.lanes[1] / b.lanes[1] }; }
    HALCYRA_LANE_GENERIC friend DoublePair mulAdd (DoublePair a, DoublePair b, DoublePair c) noexcept { return a * b + c; }
    HALCYRA_LANE_GENERIC friend DoublePair mulSub (DoublePair a, DoublePair b, DoublePair c) noexcept { return a * b - c; }

    HALCYRA_LANE_GENERIC friend DoublePair abs (DoublePair a) noexcept { return { std::fabs (a.lanes[0]), std::fabs (a.lanes[1]) }; }
    HALCYRA_LANE_GENERIC friend bool allAbove (DoublePair a, double b) noexcept { return a.lanes[0] > b && a.lanes[1] > b; }
    /// b where either is NaN, as on x86-64.
    HALCYRA_LANE_GENERIC friend DoublePair min (DoublePair a, DoublePair b) noexcept
    {
        // A comparison with NaN is false and so picks b, as do equal values. Operand order
        // therefore matters: min (x, limit) turns a NaN x into limit, whereas std::min (x, limit)
        // would keep the NaN.
        return { a.lanes[0] < b.lanes[0] ? a.lanes[0] : b.lanes[0], a.lanes[1] < b.lanes[1] ? a.lanes[1] : b.lanes[1] };
    }
    /// b where either is NaN, as on x86-64.
    HALCYRA_LANE_GENERIC friend DoublePair max (DoublePair a, DoublePair b) noexcept
    {
        return { a.lanes[0] > b.lanes[0] ? a.lanes[0] : b.lanes[0], a.lanes[1] > b.lanes[1] ? a.lanes[1] : b.lanes[1] };
    }
    HALCYRA_LANE_GENERIC friend DoublePair copySign (DoublePair a, DoublePair b) noexcept
    {
        return { std::copysign (a.lanes[0], b.lanes[0]), std::copysign (a.lanes[1], b.lanes[1]) };
    }
    /// 2^k from k + 1.5 * 2^52 (k a whole number in [-1022, 1023]).
    HALCYRA_LANE_GENERIC friend DoublePair twoToTheShifted (DoublePair shifted) noexcept
    {
        // This is 1.5 * 2^52. Doubles of this size are whole numbers spaced 1 apart, so
        // subtracting it recovers k exactly: 6755399441055747 gives 3, and ldexp then 8.
        const double shifter = 6755399441055744.0;
        return { std::ldexp (1.0, static_cast<int> (shifted.lanes[0] - shifter)),
                 std::ldexp (1.0, static_cast<int> (shifted.lanes[1] - shifter)) };
    }

    double lanes[2];
#endif
};

/// Four doubles as two pairs: the four-lane type of the paths without wider vectors.
struct DoublePairQuad
{
    HALCYRA_LANE_GENERIC explicit DoublePairQuad (double x) noexcept : low (x), high (x) {}
    HALCYRA_LANE_GENERIC DoublePairQuad (DoublePair lowPair, DoublePair highPair) noexcept : low (lowPair), high (highPair) {}

    // Lanes 0 and 1 come from p[0] and p[1], lanes 2 and 3 from p[2] and p[3]; store keeps the
    // same order.
    HALCYRA_LANE_GENERIC static DoublePairQuad load (const double* p) noexcept { return { DoublePair::load (p), DoublePair::load (p + 2) }; }
    HALCYRA_LANE_GENERIC void store (double* p) const noexcept
    {
        low.store (p);
        high.store (p + 2);
    }

    HALCYRA_LANE_GENERIC friend DoublePairQuad operator+ (DoublePairQuad a, DoublePairQuad b) noexcept { return { a.low + b.low, a.high + b.high }; }
    HALCYRA_LANE_GENERIC friend DoublePairQuad operator- (DoublePairQuad a, DoublePairQuad b) noexcept { return { a.low - b.low, a.high - b.high }; }
    HALCYRA_LANE_GENERIC friend DoublePairQuad operator* (DoublePairQuad a, DoublePairQuad b) noexcept { return { a.low * b.low, a.high * b.high }; }
    HALCYRA_LANE_GENERIC friend DoublePairQuad mulAdd (DoublePairQuad a, DoublePairQuad b, DoublePairQuad c) noexcept
    {
        // Each pair rounds the product and then the sum, so the last bits can differ from
        // DoubleQuad's fused mulAdd.
        return { mulAdd (a.low, b.low, c.low), mulAdd (a.high, b.high, c.high) };
    }
    HALCYRA_LANE_GENERIC friend DoublePairQuad mulSub (DoublePairQuad a, DoublePairQuad b, DoublePairQuad c) noexcept
    {
        return { mulSub (a.low, b.low, c.low), mulSub (a.high, b.high, c.high) };
    }
    HALCYRA_LANE_GENERIC friend bool allAbove (DoublePairQuad a, double b) noexcept { return allAbove (a.low, b) && allAbove (a.high, b); }

    DoublePair low, high;
};

} // namespace halcyra
