/*
 * Carries two independent double computations through one arithmetic expression, in an SSE2
 * register where the target has it and in a two-element array otherwise. Values enter by
 * broadcast, as a pair or from memory, and leave through store, first or second; no operator mixes
 * the lanes. Templates such as the loop crossover rely on the pair constructor and on first and
 * second keeping the same order in both variants.
 */
#pragma once

// Two doubles that take the same operations side by side: the diffuser's two chains, the tank's two halves.
// Each lane rounds exactly as its scalar counterpart would (no contraction, no reassociation).

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 // Defined as 1 or 0 in either case, so test it with #if; #ifdef would always hold.
 #define HALCYRA_DOUBLE_PAIR_SSE2 1
#else
 #define HALCYRA_DOUBLE_PAIR_SSE2 0
#endif

namespace halcyra
{

/// One SSE2 register on x86-64, two plain doubles elsewhere.
struct DoublePair
{
#if HALCYRA_DOUBLE_PAIR_SSE2
    // Exists only in the SSE2 variant, so callers need the same guard.
    explicit DoublePair (__m128d both) noexcept : lanes (both) {}
    /// x in both lanes.
    explicit DoublePair (double x) noexcept : lanes (_mm_set1_pd (x)) {}
    // _mm_set_pd takes the high lane first, hence the swap: (1.0, 2.0) puts 1.0 in the low lane,
    // which first() reads and store writes to p[0].
    DoublePair (double first, double second) noexcept : lanes (_mm_set_pd (second, first)) {}

    // The unaligned load lets p be any double address, but p[0] and p[1] must both be readable.
    static DoublePair load (const double* p) noexcept { return DoublePair (_mm_loadu_pd (p)); }
    void store (double* p) const noexcept { _mm_storeu_pd (p, lanes); }
    double first() const noexcept { return _mm_cvtsd_f64 (lanes); }
    // _mm_cvtsd_f64 reads only the low lane, so the high one is copied down first.
    double second() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (lanes, lanes)); }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_add_pd (a.lanes, b.lanes)); }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_sub_pd (a.lanes, b.lanes)); }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_mul_pd (a.lanes, b.lanes)); }
    friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_div_pd (a.lanes, b.lanes)); }

    __m128d lanes;
#else
    explicit DoublePair (double x) noexcept : lanes { x, x } {}
    // Not explicit, because the braced returns below convert through it.
    DoublePair (double first, double second) noexcept : lanes { first, second } {}

    static DoublePair load (const double* p) noexcept { return { p[0], p[1] }; }
    void store (double* p) const noexcept
    {
        p[0] = lanes[0];
        p[1] = lanes[1];
    }
    double first() const noexcept { return lanes[0]; }
    double second() const noexcept { return lanes[1]; }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return { a.lanes[0] + b.lanes[0], a.lanes[1] + b.lanes[1] }; }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return { a.lanes[0] - b.lanes[0], a.lanes[1] - b.lanes[1] }; }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return { a.lanes[0] * b.lanes[0], a.lanes[1] * b.lanes[1] }; }
    friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept { return { a.lanes[0] / b.lanes[0], a.lanes[1] / b.lanes[1] }; }

    // lanes[0] is first; the type differs from the SSE2 member, so portable code uses the
    // accessors.
    double lanes[2];
#endif
};

} // namespace halcyra
