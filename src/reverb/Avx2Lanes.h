#pragma once

// Include only where AVX2 code generation is enabled (the AVX2 kernel translation unit).

#include "reverb/DoublePair.h"
#include "reverb/DoubleQuad.h"
#include "reverb/GenDelay.h"
#include "reverb/LfoTaps.h"
#include "reverb/VectorTanh.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>

namespace halcyra
{

/// The kernels' four-at-a-time operations as AVX2 vectors.
struct Avx2Lanes
{
    using Quad = DoubleQuad;

    /** Four interpolated reads, lane k on lines[k] at ring position bases[k] - (mask + 1): the same
        operations in the same order as GenDelay::interpolate, so the results are identical.
    */
    static void read4 (const double* const* lines, const double* delays, const double* bases, std::int32_t mask,
                       double maxDelay, double* out) noexcept
    {
        const auto at = positions (delays, bases, mask, maxDelay);
        alignas (16) std::int32_t index[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (index), at.index);
        weighTransposed (lines[0] + index[0], lines[1] + index[1], lines[2] + index[2], lines[3] + index[3], at.f, out);
    }

    /** read4 with every lane on one line: consecutive samples, which mostly read consecutive frames. Then
        the four lanes' points are seven frames in a row, loaded without a transpose.
    */
    static void readRun4 (const double* line, const double* delays, const double* bases, std::int32_t mask,
                          double maxDelay, double* out) noexcept
    {
        const auto at = positions (delays, bases, mask, maxDelay);
        const int first = _mm_cvtsi128_si32 (at.index);
        const __m128i consecutive = _mm_add_epi32 (_mm_set1_epi32 (first), _mm_setr_epi32 (0, 1, 2, 3));
        if (first <= mask - 3 && _mm_movemask_epi8 (_mm_cmpeq_epi32 (at.index, consecutive)) == 0xFFFF)
        {
            const double* const p = line + first;
            GenDelay::weighted (DoubleQuad::load (p), DoubleQuad::load (p + 1), DoubleQuad::load (p + 2),
                                DoubleQuad::load (p + 3), DoubleQuad (at.f))
                .store (out);
            return;
        }
        alignas (16) std::int32_t index[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (index), at.index);
        weighTransposed (line + index[0], line + index[1], line + index[2], line + index[3], at.f, out);
    }

    /** Four taps of depth depthMs at the given phases. Without 64-bit integer conversions the table position
        is taken apart in doubles: every step is exact (integers, powers of two), so the result is identical
        to CosineTable::lookup.
    */
    static void taps4 (const CosineTable& table, const double* phases, double depthMs, double* out) noexcept
    {
        const __m256d steps = _mm256_set1_pd (CosineTable::phaseSteps);
        const __m256d perStep = _mm256_set1_pd (1.0 / CosineTable::phaseSteps);
        const __m256d entrySteps = _mm256_set1_pd (static_cast<double> (1 << CosineTable::fractionBits));
        const __m256d perEntryStep = _mm256_set1_pd (1.0 / (1 << CosineTable::fractionBits));
        const __m256d zero = _mm256_setzero_pd();
        const __m128i lastEntry = _mm_set1_epi32 (static_cast<int> (CosineTable::length) - 1);
        const __m256d scaled = _mm256_mul_pd (_mm256_loadu_pd (phases), steps);
        const __m256d magnitude = _mm256_andnot_pd (_mm256_set1_pd (-0.0), scaled);
        const __m256d inRange = _mm256_cmp_pd (magnitude, _mm256_set1_pd (CosineTable::scaledPhaseLimit), _CMP_LT_OQ);
        const __m256d truncated = _mm256_blendv_pd (zero, _mm256_round_pd (scaled, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC), inRange);
        // The truncated position modulo 2^32, then split into entry and fraction steps.
        const __m256d cycles = _mm256_floor_pd (_mm256_mul_pd (truncated, perStep));
        const __m256d whole = _mm256_sub_pd (truncated, _mm256_mul_pd (cycles, steps));
        const __m256d entry = _mm256_floor_pd (_mm256_mul_pd (whole, perEntryStep));
        const __m256d fraction = _mm256_mul_pd (_mm256_sub_pd (whole, _mm256_mul_pd (entry, entrySteps)),
                                                _mm256_set1_pd (CosineTable::fractionScale));

        const __m128i index = _mm256_cvttpd_epi32 (entry);
        const __m128i next = _mm_and_si128 (_mm_add_epi32 (index, _mm_set1_epi32 (1)), lastEntry);
        const double* const t = table.getData();
        const __m256d all = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
        const DoubleQuad here (_mm256_mask_i32gather_pd (zero, t, index, all, 8));
        const DoubleQuad there (_mm256_mask_i32gather_pd (zero, t, next, all, 8));
        const auto value = CosineTable::between (here, there, DoubleQuad (fraction));
        LfoTaps::modulationMs (value, DoubleQuad (depthMs)).store (out);
    }

    static void tanh4 (const double* x, double* out) noexcept
    {
        vectorTanh (DoubleQuad::load (x)).store (out);
    }

    /** x / divisor in every lane, rounded as the division rounds, for finite x: the product with the
        reciprocal (1 / divisor, rounded) is corrected once by its fused residual, which leaves the correctly
        rounded quotient.
    */
    static DoubleQuad divide (DoubleQuad x, double divisor, double reciprocal) noexcept
    {
        const DoubleQuad r (reciprocal);
        const auto q = x * r;
        const DoubleQuad residual (_mm256_fnmadd_pd (q.lanes, _mm256_set1_pd (divisor), x.lanes));
        return mulAdd (residual, r, q);
    }

    /// tanh4 on two pairs in registers, which a trip through memory would make wait: a vector load does
    /// not take its halves from two pending stores.
    static void tanhPairs (DoublePair& low, DoublePair& high) noexcept
    {
        const auto t = vectorTanh (DoubleQuad (_mm256_set_m128d (high.lanes, low.lanes)));
        low = DoublePair (_mm256_castpd256_pd128 (t.lanes));
        high = DoublePair (_mm256_extractf128_pd (t.lanes, 1));
    }

private:
    /// Where four reads fall: the first of their four frames (masked) and the fraction between.
    struct Positions
    {
        __m128i index;
        __m256d f;
    };

    static Positions positions (const double* delays, const double* bases, std::int32_t mask, double maxDelay) noexcept
    {
        const __m256d clamped = _mm256_min_pd (_mm256_max_pd (_mm256_loadu_pd (delays), _mm256_set1_pd (1.0)),
                                               _mm256_set1_pd (maxDelay));
        const __m256d position = _mm256_sub_pd (_mm256_loadu_pd (bases), clamped);
        const __m256d whole = _mm256_round_pd (position, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        return { _mm_and_si128 (_mm256_cvttpd_epi32 (whole), _mm_set1_epi32 (mask)), _mm256_sub_pd (position, whole) };
    }

    /// Rows hold the four frames of one read (contiguous thanks to the mirror); transposed to points.
    static void weighTransposed (const double* a, const double* b, const double* c, const double* d, __m256d f,
                                 double* out) noexcept
    {
        const __m256d r0 = _mm256_loadu_pd (a);
        const __m256d r1 = _mm256_loadu_pd (b);
        const __m256d r2 = _mm256_loadu_pd (c);
        const __m256d r3 = _mm256_loadu_pd (d);
        const __m256d t0 = _mm256_unpacklo_pd (r0, r1);
        const __m256d t1 = _mm256_unpackhi_pd (r0, r1);
        const __m256d t2 = _mm256_unpacklo_pd (r2, r3);
        const __m256d t3 = _mm256_unpackhi_pd (r2, r3);
        const __m256d s0 = _mm256_permute2f128_pd (t0, t2, 0x20);
        const __m256d s1 = _mm256_permute2f128_pd (t1, t3, 0x20);
        const __m256d s2 = _mm256_permute2f128_pd (t0, t2, 0x31);
        const __m256d s3 = _mm256_permute2f128_pd (t1, t3, 0x31);
        GenDelay::weighted (DoubleQuad (s0), DoubleQuad (s1), DoubleQuad (s2), DoubleQuad (s3), DoubleQuad (f)).store (out);
    }
};

} // namespace halcyra
