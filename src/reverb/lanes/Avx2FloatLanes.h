/*
 * Carries eight floats, or eight 32-bit unsigned integers, in one register by value, so a
 * calculation runs from load through operators and free functions to store without shared state.
 * Choices between lanes are made by comparing and blending instead of branching, with anyAtLeast
 * reducing a comparison to one bool. Integer lanes build bit patterns that fromBits turns into
 * floats.
 */
#pragma once

// Include only where AVX2 code generation is enabled (the converter's AVX2 translation unit): FloatLanes'
// operations on eight floats, each rounding as its scalar counterpart would. The operations are members
// and free functions rather than hidden friends, which GCC compiles without the enclosing target switch.

#include <immintrin.h>

#include <cstdint>

namespace halcyra
{

struct Avx2UintLanes
{
    explicit Avx2UintLanes (__m256i all) noexcept : lanes (all) {}
    explicit Avx2UintLanes (std::uint32_t all) noexcept : lanes (_mm256_set1_epi32 ((int) all)) {}

    // Neither load nor store needs alignment, but all eight elements at p are accessed, so a
    // shorter tail needs a buffer of its own.
    static Avx2UintLanes load (const std::uint32_t* p) noexcept { return Avx2UintLanes (_mm256_loadu_si256 ((const __m256i*) p)); }
    void store (std::uint32_t* p) const noexcept { _mm256_storeu_si256 ((__m256i*) p, lanes); }

    // Wraps modulo 2^32 in each lane, with no carry into the next.
    Avx2UintLanes operator+ (Avx2UintLanes b) const noexcept { return Avx2UintLanes (_mm256_add_epi32 (lanes, b.lanes)); }
    Avx2UintLanes operator^ (Avx2UintLanes b) const noexcept { return Avx2UintLanes (_mm256_xor_si256 (lanes, b.lanes)); }
    Avx2UintLanes operator| (Avx2UintLanes b) const noexcept { return Avx2UintLanes (_mm256_or_si256 (lanes, b.lanes)); }
    template <int bits> Avx2UintLanes shiftedLeft() const noexcept { return Avx2UintLanes (_mm256_slli_epi32 (lanes, bits)); }
    // A logical shift: zeros come in from the top, even where the top bit is set.
    template <int bits> Avx2UintLanes shiftedRight() const noexcept { return Avx2UintLanes (_mm256_srli_epi32 (lanes, bits)); }

    __m256i lanes;
};

struct Avx2FloatLanes
{
    using Uint = Avx2UintLanes;
    static constexpr int width = 8;

    explicit Avx2FloatLanes (__m256 all) noexcept : lanes (all) {}
    explicit Avx2FloatLanes (float x) noexcept : lanes (_mm256_set1_ps (x)) {}

    static Avx2FloatLanes load (const float* p) noexcept { return Avx2FloatLanes (_mm256_loadu_ps (p)); }
    void store (float* p) const noexcept { _mm256_storeu_ps (p, lanes); }
    // Reinterprets the bits without converting the value: 0x3f800000 becomes 1.0f, not
    // 1065353216.0f.
    static Avx2FloatLanes fromBits (Avx2UintLanes bits) noexcept { return Avx2FloatLanes (_mm256_castsi256_ps (bits.lanes)); }

    Avx2FloatLanes operator+ (Avx2FloatLanes b) const noexcept { return Avx2FloatLanes (_mm256_add_ps (lanes, b.lanes)); }
    Avx2FloatLanes operator- (Avx2FloatLanes b) const noexcept { return Avx2FloatLanes (_mm256_sub_ps (lanes, b.lanes)); }
    Avx2FloatLanes operator* (Avx2FloatLanes b) const noexcept { return Avx2FloatLanes (_mm256_mul_ps (lanes, b.lanes)); }
    Avx2FloatLanes operator/ (Avx2FloatLanes b) const noexcept { return Avx2FloatLanes (_mm256_div_ps (lanes, b.lanes)); }

    __m256 lanes;
};

// Where either operand is NaN, min and max return b, so the order of the arguments matters.
inline Avx2FloatLanes min (Avx2FloatLanes a, Avx2FloatLanes b) noexcept { return Avx2FloatLanes (_mm256_min_ps (a.lanes, b.lanes)); }
inline Avx2FloatLanes max (Avx2FloatLanes a, Avx2FloatLanes b) noexcept { return Avx2FloatLanes (_mm256_max_ps (a.lanes, b.lanes)); }
inline Avx2FloatLanes abs (Avx2FloatLanes a) noexcept { return Avx2FloatLanes (_mm256_andnot_ps (_mm256_set1_ps (-0.0f), a.lanes)); }

inline Avx2FloatLanes withSignOf (Avx2FloatLanes magnitude, Avx2FloatLanes sign) noexcept
{
    const auto signBit = _mm256_set1_ps (-0.0f);
    return Avx2FloatLanes (_mm256_or_ps (_mm256_andnot_ps (signBit, magnitude.lanes), _mm256_and_ps (signBit, sign.lanes)));
}

// Takes a where x >= limit and b elsewhere. The comparison is ordered, so a NaN in x or limit
// selects b. Both a and b are already computed for every lane.
inline Avx2FloatLanes whereAtLeast (Avx2FloatLanes x, Avx2FloatLanes limit, Avx2FloatLanes a, Avx2FloatLanes b) noexcept
{
    return Avx2FloatLanes (_mm256_blendv_ps (b.lanes, a.lanes, _mm256_cmp_ps (x.lanes, limit.lanes, _CMP_GE_OQ)));
}

inline bool anyAtLeast (Avx2FloatLanes x, Avx2FloatLanes limit) noexcept
{
    return _mm256_movemask_ps (_mm256_cmp_ps (x.lanes, limit.lanes, _CMP_GE_OQ)) != 0;
}

inline Avx2FloatLanes truncated (Avx2FloatLanes a) noexcept
{
    return Avx2FloatLanes (_mm256_round_ps (a.lanes, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
}

// Writes n + 127 into the exponent field over a zero mantissa: n = 3 gives 130 << 23, which is
// 8.0f. Holds for whole n from -126 to 127; -127 gives 0 and 128 infinity.
inline Avx2FloatLanes powerOfTwo (Avx2FloatLanes n) noexcept
{
    const auto exponent = _mm256_add_epi32 (_mm256_cvttps_epi32 (n.lanes), _mm256_set1_epi32 (127));
    return Avx2FloatLanes (_mm256_castsi256_ps (_mm256_slli_epi32 (exponent, 23)));
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, whatever the current rounding mode.
inline Avx2FloatLanes nearestWhole (Avx2FloatLanes a) noexcept
{
    return Avx2FloatLanes (_mm256_round_ps (a.lanes, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

} // namespace halcyra
