#pragma once

// Include only where AVX2 code generation is enabled (the AVX2 kernel translation unit).
// Four doubles that take the same operations side by side; each lane rounds exactly as its scalar
// counterpart would (no contraction, no reassociation), except that mulAdd is fused.

#include <immintrin.h>

namespace halcyra
{

/** One AVX register of four doubles, with the operations the lane-generic code asks of a lane type.
    They are free functions rather than friends, as gcc 12.2 compiled friends defined in the class without
    the translation unit's AVX2 target (seen December 2026).
*/
struct DoubleQuad
{
    explicit DoubleQuad (__m256d all) noexcept : lanes (all) {}
    /// x in every lane.
    explicit DoubleQuad (double x) noexcept : lanes (_mm256_set1_pd (x)) {}

    static DoubleQuad load (const double* p) noexcept { return DoubleQuad (_mm256_loadu_pd (p)); }
    void store (double* p) const noexcept { _mm256_storeu_pd (p, lanes); }
    double first() const noexcept { return _mm256_cvtsd_f64 (lanes); }

    __m256d lanes;
};

inline DoubleQuad operator+ (DoubleQuad a, DoubleQuad b) noexcept { return DoubleQuad (_mm256_add_pd (a.lanes, b.lanes)); }
inline DoubleQuad operator- (DoubleQuad a, DoubleQuad b) noexcept { return DoubleQuad (_mm256_sub_pd (a.lanes, b.lanes)); }
inline DoubleQuad operator* (DoubleQuad a, DoubleQuad b) noexcept { return DoubleQuad (_mm256_mul_pd (a.lanes, b.lanes)); }
inline DoubleQuad operator/ (DoubleQuad a, DoubleQuad b) noexcept { return DoubleQuad (_mm256_div_pd (a.lanes, b.lanes)); }
/// a * b + c in one rounding.
inline DoubleQuad mulAdd (DoubleQuad a, DoubleQuad b, DoubleQuad c) noexcept { return DoubleQuad (_mm256_fmadd_pd (a.lanes, b.lanes, c.lanes)); }
/// a * b - c in one rounding.
inline DoubleQuad mulSub (DoubleQuad a, DoubleQuad b, DoubleQuad c) noexcept { return DoubleQuad (_mm256_fmsub_pd (a.lanes, b.lanes, c.lanes)); }

inline DoubleQuad abs (DoubleQuad a) noexcept { return DoubleQuad (_mm256_andnot_pd (_mm256_set1_pd (-0.0), a.lanes)); }

/// Whether every lane of a is above b (false for NaN lanes).
inline bool allAbove (DoubleQuad a, double b) noexcept
{
    return _mm256_movemask_pd (_mm256_cmp_pd (a.lanes, _mm256_set1_pd (b), _CMP_GT_OQ)) == 0xF;
}

/// b where either is NaN.
inline DoubleQuad min (DoubleQuad a, DoubleQuad b) noexcept { return DoubleQuad (_mm256_min_pd (a.lanes, b.lanes)); }

/// The magnitude of a with the sign of b.
inline DoubleQuad copySign (DoubleQuad a, DoubleQuad b) noexcept
{
    const __m256d sign = _mm256_set1_pd (-0.0);
    return DoubleQuad (_mm256_or_pd (_mm256_andnot_pd (sign, a.lanes), _mm256_and_pd (sign, b.lanes)));
}

/// 2^k from k + 1.5 * 2^52 (k a whole number in [-1022, 1023]): k sits in the low mantissa bits.
inline DoubleQuad twoToTheShifted (DoubleQuad shifted) noexcept
{
    const __m256i bits = _mm256_add_epi64 (_mm256_castpd_si256 (shifted.lanes), _mm256_set1_epi64x (1023));
    return DoubleQuad (_mm256_castsi256_pd (_mm256_slli_epi64 (bits, 52)));
}

} // namespace halcyra
