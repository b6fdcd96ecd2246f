#pragma once

// Two doubles that take the same operations side by side: the diffuser's two chains, the tank's two halves.
// Each lane rounds exactly as its scalar counterpart would (no contraction, no reassociation).

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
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
    explicit DoublePair (__m128d both) noexcept : lanes (both) {}
    /// x in both lanes.
    explicit DoublePair (double x) noexcept : lanes (_mm_set1_pd (x)) {}
    DoublePair (double first, double second) noexcept : lanes (_mm_set_pd (second, first)) {}

    static DoublePair load (const double* p) noexcept { return DoublePair (_mm_loadu_pd (p)); }
    void store (double* p) const noexcept { _mm_storeu_pd (p, lanes); }
    double first() const noexcept { return _mm_cvtsd_f64 (lanes); }
    void storeFirst (double* p) const noexcept { _mm_storel_pd (p, lanes); }
    void storeSecond (double* p) const noexcept { _mm_storeh_pd (p, lanes); }
    double second() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (lanes, lanes)); }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_add_pd (a.lanes, b.lanes)); }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_sub_pd (a.lanes, b.lanes)); }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_mul_pd (a.lanes, b.lanes)); }
    friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_div_pd (a.lanes, b.lanes)); }
    /// a * b + c, rounded twice (SSE2 has no fused form).
    friend DoublePair mulAdd (DoublePair a, DoublePair b, DoublePair c) noexcept { return a * b + c; }
    friend DoublePair mulSub (DoublePair a, DoublePair b, DoublePair c) noexcept { return a * b - c; }

    friend DoublePair abs (DoublePair a) noexcept { return DoublePair (_mm_andnot_pd (_mm_set1_pd (-0.0), a.lanes)); }
    /// Whether both lanes of a are above b (false for NaN lanes).
    friend bool allAbove (DoublePair a, double b) noexcept { return _mm_movemask_pd (_mm_cmpgt_pd (a.lanes, _mm_set1_pd (b))) == 3; }
    /// b where either is NaN.
    friend DoublePair min (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_min_pd (a.lanes, b.lanes)); }
    /// The magnitude of a with the sign of b.
    friend DoublePair copySign (DoublePair a, DoublePair b) noexcept
    {
        const __m128d sign = _mm_set1_pd (-0.0);
        return DoublePair (_mm_or_pd (_mm_andnot_pd (sign, a.lanes), _mm_and_pd (sign, b.lanes)));
    }
    /// 2^k from k + 1.5 * 2^52 (k a whole number in [-1022, 1023]): k sits in the low mantissa bits.
    friend DoublePair twoToTheShifted (DoublePair shifted) noexcept
    {
        const __m128i bits = _mm_add_epi64 (_mm_castpd_si128 (shifted.lanes), _mm_set1_epi64x (1023));
        return DoublePair (_mm_castsi128_pd (_mm_slli_epi64 (bits, 52)));
    }

    __m128d lanes;
#else
    explicit DoublePair (double x) noexcept : lanes { x, x } {}
    DoublePair (double first, double second) noexcept : lanes { first, second } {}

    static DoublePair load (const double* p) noexcept { return { p[0], p[1] }; }
    void store (double* p) const noexcept
    {
        p[0] = lanes[0];
        p[1] = lanes[1];
    }
    double first() const noexcept { return lanes[0]; }
    void storeFirst (double* p) const noexcept { *p = lanes[0]; }
    void storeSecond (double* p) const noexcept { *p = lanes[1]; }
    double second() const noexcept { return lanes[1]; }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return { a.lanes[0] + b.lanes[0], a.lanes[1] + b.lanes[1] }; }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return { a.lanes[0] - b.lanes[0], a.lanes[1] - b.lanes[1] }; }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return { a.lanes[0] * b.lanes[0], a.lanes[1] * b.lanes[1] }; }
    friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept { return { a.lanes[0] / b.lanes[0], a.lanes[1] / b.lanes[1] }; }
    friend DoublePair mulAdd (DoublePair a, DoublePair b, DoublePair c) noexcept { return a * b + c; }
    friend DoublePair mulSub (DoublePair a, DoublePair b, DoublePair c) noexcept { return a * b - c; }

    friend DoublePair abs (DoublePair a) noexcept { return { std::fabs (a.lanes[0]), std::fabs (a.lanes[1]) }; }
    friend bool allAbove (DoublePair a, double b) noexcept { return a.lanes[0] > b && a.lanes[1] > b; }
    /// b where either is NaN, as on x86-64.
    friend DoublePair min (DoublePair a, DoublePair b) noexcept
    {
        return { a.lanes[0] < b.lanes[0] ? a.lanes[0] : b.lanes[0], a.lanes[1] < b.lanes[1] ? a.lanes[1] : b.lanes[1] };
    }
    friend DoublePair copySign (DoublePair a, DoublePair b) noexcept
    {
        return { std::copysign (a.lanes[0], b.lanes[0]), std::copysign (a.lanes[1], b.lanes[1]) };
    }
    /// 2^k from k + 1.5 * 2^52 (k a whole number in [-1022, 1023]).
    friend DoublePair twoToTheShifted (DoublePair shifted) noexcept
    {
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
    explicit DoublePairQuad (double x) noexcept : low (x), high (x) {}
    DoublePairQuad (DoublePair lowPair, DoublePair highPair) noexcept : low (lowPair), high (highPair) {}

    static DoublePairQuad load (const double* p) noexcept { return { DoublePair::load (p), DoublePair::load (p + 2) }; }
    void store (double* p) const noexcept
    {
        low.store (p);
        high.store (p + 2);
    }

    friend DoublePairQuad operator+ (DoublePairQuad a, DoublePairQuad b) noexcept { return { a.low + b.low, a.high + b.high }; }
    friend DoublePairQuad operator- (DoublePairQuad a, DoublePairQuad b) noexcept { return { a.low - b.low, a.high - b.high }; }
    friend DoublePairQuad operator* (DoublePairQuad a, DoublePairQuad b) noexcept { return { a.low * b.low, a.high * b.high }; }
    friend DoublePairQuad mulAdd (DoublePairQuad a, DoublePairQuad b, DoublePairQuad c) noexcept
    {
        return { mulAdd (a.low, b.low, c.low), mulAdd (a.high, b.high, c.high) };
    }
    friend DoublePairQuad mulSub (DoublePairQuad a, DoublePairQuad b, DoublePairQuad c) noexcept
    {
        return { mulSub (a.low, b.low, c.low), mulSub (a.high, b.high, c.high) };
    }
    friend bool allAbove (DoublePairQuad a, double b) noexcept { return allAbove (a.low, b) && allAbove (a.high, b); }

    DoublePair low, high;
};

} // namespace halcyra
