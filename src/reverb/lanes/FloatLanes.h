#pragma once

// Floats (and their 32-bit patterns) that take the same operations side by side: four in one SSE2 register
// on x86-64, two plain floats elsewhere (at least two, so that a stereo pair fits in one value). Arithmetic
// rounds exactly as the scalar operation would (no contraction, no reassociation), so a lane-wise loop gives
// the bits of its scalar counterpart.

#if (defined(__SSE2__) || defined(_M_X64)) && ! defined(HALCYRA_PORTABLE_LANES)
 #include <emmintrin.h>
 #define HALCYRA_FLOAT_LANES_SSE2 1
#else
 #include <cmath>
 #include <cstring>
 #define HALCYRA_FLOAT_LANES_SSE2 0
#endif

#include <cstdint>

namespace halcyra
{

#if HALCYRA_FLOAT_LANES_SSE2

struct UintLanes
{
    explicit UintLanes (__m128i all) noexcept : lanes (all) {}
    explicit UintLanes (std::uint32_t all) noexcept : lanes (_mm_set1_epi32 ((int) all)) {}

    static UintLanes load (const std::uint32_t* p) noexcept { return UintLanes (_mm_loadu_si128 ((const __m128i*) p)); }
    void store (std::uint32_t* p) const noexcept { _mm_storeu_si128 ((__m128i*) p, lanes); }

    friend UintLanes operator+ (UintLanes a, UintLanes b) noexcept { return UintLanes (_mm_add_epi32 (a.lanes, b.lanes)); }
    friend UintLanes operator^ (UintLanes a, UintLanes b) noexcept { return UintLanes (_mm_xor_si128 (a.lanes, b.lanes)); }
    friend UintLanes operator| (UintLanes a, UintLanes b) noexcept { return UintLanes (_mm_or_si128 (a.lanes, b.lanes)); }
    template <int bits> UintLanes shiftedLeft() const noexcept { return UintLanes (_mm_slli_epi32 (lanes, bits)); }
    template <int bits> UintLanes shiftedRight() const noexcept { return UintLanes (_mm_srli_epi32 (lanes, bits)); }

    __m128i lanes;
};

struct FloatLanes
{
    using Uint = UintLanes;
    static constexpr int width = 4;

    explicit FloatLanes (__m128 all) noexcept : lanes (all) {}
    /// x in every lane.
    explicit FloatLanes (float x) noexcept : lanes (_mm_set1_ps (x)) {}

    static FloatLanes load (const float* p) noexcept { return FloatLanes (_mm_loadu_ps (p)); }
    void store (float* p) const noexcept { _mm_storeu_ps (p, lanes); }

    /// a and b in the first two lanes (the others 0): a stereo pair side by side.
    static FloatLanes pair (float a, float b) noexcept { return FloatLanes (_mm_set_ps (0.0f, 0.0f, b, a)); }
    /// The two floats at p as a pair, in one load.
    static FloatLanes loadPair (const float* p) noexcept { return FloatLanes (_mm_castpd_ps (_mm_load_sd ((const double*) p))); }
    /// The first two lanes to p, in one store.
    void storePair (float* p) const noexcept { _mm_storel_pi ((__m64*) p, lanes); }

    /// a and b lane by lane side by side, a's lanes at even places: the first half in low, the rest in high.
    static void interleave (FloatLanes a, FloatLanes b, FloatLanes& low, FloatLanes& high) noexcept
    {
        low = FloatLanes (_mm_unpacklo_ps (a.lanes, b.lanes));
        high = FloatLanes (_mm_unpackhi_ps (a.lanes, b.lanes));
    }
    /// The inverse of interleave: the even places of low and high in evens, the odd ones in odds.
    static void deinterleave (FloatLanes low, FloatLanes high, FloatLanes& evens, FloatLanes& odds) noexcept
    {
        evens = FloatLanes (_mm_shuffle_ps (low.lanes, high.lanes, _MM_SHUFFLE (2, 0, 2, 0)));
        odds = FloatLanes (_mm_shuffle_ps (low.lanes, high.lanes, _MM_SHUFFLE (3, 1, 3, 1)));
    }
    float first() const noexcept { return _mm_cvtss_f32 (lanes); }
    float second() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (lanes, lanes, 1)); }

    /// The floats whose bit patterns these are.
    static FloatLanes fromBits (UintLanes bits) noexcept { return FloatLanes (_mm_castsi128_ps (bits.lanes)); }

    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_add_ps (a.lanes, b.lanes)); }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_sub_ps (a.lanes, b.lanes)); }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_mul_ps (a.lanes, b.lanes)); }
    friend FloatLanes operator/ (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_div_ps (a.lanes, b.lanes)); }

    friend FloatLanes min (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_min_ps (a.lanes, b.lanes)); }
    friend FloatLanes max (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_max_ps (a.lanes, b.lanes)); }
    friend FloatLanes abs (FloatLanes a) noexcept { return FloatLanes (_mm_andnot_ps (_mm_set1_ps (-0.0f), a.lanes)); }
    /// |magnitude| with the sign of sign.
    friend FloatLanes withSignOf (FloatLanes magnitude, FloatLanes sign) noexcept
    {
        const auto signBit = _mm_set1_ps (-0.0f);
        return FloatLanes (_mm_or_ps (_mm_andnot_ps (signBit, magnitude.lanes), _mm_and_ps (signBit, sign.lanes)));
    }
    /// a where a >= limit, otherwise b.
    friend FloatLanes whereAtLeast (FloatLanes x, FloatLanes limit, FloatLanes a, FloatLanes b) noexcept
    {
        const auto mask = _mm_cmpge_ps (x.lanes, limit.lanes);
        return FloatLanes (_mm_or_ps (_mm_and_ps (mask, a.lanes), _mm_andnot_ps (mask, b.lanes)));
    }

    /// Whether any lane of x is at least limit.
    friend bool anyAtLeast (FloatLanes x, FloatLanes limit) noexcept
    {
        return _mm_movemask_ps (_mm_cmpge_ps (x.lanes, limit.lanes)) != 0;
    }

    /// Rounded toward zero, for magnitudes below 2^31.
    friend FloatLanes truncated (FloatLanes a) noexcept { return FloatLanes (_mm_cvtepi32_ps (_mm_cvttps_epi32 (a.lanes))); }
    /// 2^n for whole numbers n in [-126, 127].
    friend FloatLanes powerOfTwo (FloatLanes n) noexcept
    {
        const auto exponent = _mm_add_epi32 (_mm_cvttps_epi32 (n.lanes), _mm_set1_epi32 (127));
        return FloatLanes (_mm_castsi128_ps (_mm_slli_epi32 (exponent, 23)));
    }
    /// The nearest whole number (ties as the rounding mode says; any neighbour suits range reduction).
    friend FloatLanes nearestWhole (FloatLanes a) noexcept { return FloatLanes (_mm_cvtepi32_ps (_mm_cvtps_epi32 (a.lanes))); }

    __m128 lanes;
};

#else

struct UintLanes
{
    UintLanes (std::uint32_t a, std::uint32_t b) noexcept : lanes { a, b } {}
    explicit UintLanes (std::uint32_t all) noexcept : lanes { all, all } {}

    static UintLanes load (const std::uint32_t* p) noexcept { return { p[0], p[1] }; }
    void store (std::uint32_t* p) const noexcept
    {
        p[0] = lanes[0];
        p[1] = lanes[1];
    }

    template <class Op> static UintLanes map (UintLanes a, UintLanes b, Op op) noexcept
    {
        return { op (a.lanes[0], b.lanes[0]), op (a.lanes[1], b.lanes[1]) };
    }

    friend UintLanes operator+ (UintLanes a, UintLanes b) noexcept { return map (a, b, [] (auto x, auto y) { return x + y; }); }
    friend UintLanes operator^ (UintLanes a, UintLanes b) noexcept { return map (a, b, [] (auto x, auto y) { return x ^ y; }); }
    friend UintLanes operator| (UintLanes a, UintLanes b) noexcept { return map (a, b, [] (auto x, auto y) { return x | y; }); }
    template <int bits> UintLanes shiftedLeft() const noexcept { return { lanes[0] << bits, lanes[1] << bits }; }
    template <int bits> UintLanes shiftedRight() const noexcept { return { lanes[0] >> bits, lanes[1] >> bits }; }

    std::uint32_t lanes[2];
};

struct FloatLanes
{
    using Uint = UintLanes;
    static constexpr int width = 2;

    explicit FloatLanes (float x) noexcept : lanes { x, x } {}
    FloatLanes (float a, float b) noexcept : lanes { a, b } {}

    static FloatLanes load (const float* p) noexcept { return { p[0], p[1] }; }
    void store (float* p) const noexcept
    {
        p[0] = lanes[0];
        p[1] = lanes[1];
    }

    static FloatLanes pair (float a, float b) noexcept { return { a, b }; }
    static FloatLanes loadPair (const float* p) noexcept { return { p[0], p[1] }; }
    void storePair (float* p) const noexcept { store (p); }

    static void interleave (FloatLanes a, FloatLanes b, FloatLanes& low, FloatLanes& high) noexcept
    {
        low = { a.lanes[0], b.lanes[0] };
        high = { a.lanes[1], b.lanes[1] };
    }
    static void deinterleave (FloatLanes low, FloatLanes high, FloatLanes& evens, FloatLanes& odds) noexcept
    {
        evens = { low.lanes[0], high.lanes[0] };
        odds = { low.lanes[1], high.lanes[1] };
    }
    float first() const noexcept { return lanes[0]; }
    float second() const noexcept { return lanes[1]; }

    static FloatLanes fromBits (UintLanes bits) noexcept
    {
        FloatLanes x (0.0f);
        std::memcpy (x.lanes, bits.lanes, sizeof x.lanes);
        return x;
    }

    template <class Op> static FloatLanes map (FloatLanes a, FloatLanes b, Op op) noexcept
    {
        return { op (a.lanes[0], b.lanes[0]), op (a.lanes[1], b.lanes[1]) };
    }
    template <class Op> static FloatLanes map (FloatLanes a, Op op) noexcept { return { op (a.lanes[0]), op (a.lanes[1]) }; }

    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return map (a, b, [] (float x, float y) { return x + y; }); }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return map (a, b, [] (float x, float y) { return x - y; }); }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return map (a, b, [] (float x, float y) { return x * y; }); }
    friend FloatLanes operator/ (FloatLanes a, FloatLanes b) noexcept { return map (a, b, [] (float x, float y) { return x / y; }); }

    friend FloatLanes min (FloatLanes a, FloatLanes b) noexcept { return map (a, b, [] (float x, float y) { return y < x ? y : x; }); }
    friend FloatLanes max (FloatLanes a, FloatLanes b) noexcept { return map (a, b, [] (float x, float y) { return y > x ? y : x; }); }
    friend FloatLanes abs (FloatLanes a) noexcept { return map (a, [] (float x) { return std::fabs (x); }); }
    friend FloatLanes withSignOf (FloatLanes magnitude, FloatLanes sign) noexcept
    {
        return map (magnitude, sign, [] (float m, float s) { return std::copysign (m, s); });
    }
    friend FloatLanes whereAtLeast (FloatLanes x, FloatLanes limit, FloatLanes a, FloatLanes b) noexcept
    {
        return { x.lanes[0] >= limit.lanes[0] ? a.lanes[0] : b.lanes[0], x.lanes[1] >= limit.lanes[1] ? a.lanes[1] : b.lanes[1] };
    }

    friend bool anyAtLeast (FloatLanes x, FloatLanes limit) noexcept
    {
        return x.lanes[0] >= limit.lanes[0] || x.lanes[1] >= limit.lanes[1];
    }

    friend FloatLanes truncated (FloatLanes a) noexcept { return map (a, [] (float x) { return std::trunc (x); }); }
    friend FloatLanes powerOfTwo (FloatLanes n) noexcept { return map (n, [] (float x) { return std::ldexp (1.0f, (int) x); }); }
    friend FloatLanes nearestWhole (FloatLanes a) noexcept { return map (a, [] (float x) { return std::nearbyint (x); }); }

    float lanes[2];
};

#endif

} // namespace halcyra
