#pragma once

// Include only where AVX2 code generation is enabled (the AVX2 kernel translation unit).

#include "reverb/kernels/DelayBounds.h"
#include "reverb/lanes/DoublePair.h"
#include "reverb/lanes/LaneGeneric.h"
#include "reverb/lanes/DoubleQuad.h"
#include "reverb/GenDelay.h"
#include "reverb/LfoTaps.h"
#include "reverb/lanes/VectorTanh.h"

#include <immintrin.h>

#include <cstdint>

namespace halcyra
{

/// The kernels' four-at-a-time operations as AVX2 vectors.
struct Avx2Lanes
{
    using Quad = DoubleQuad;

    /** Four interpolated reads, lane k on lines[k] at ring position bases[k] - (mask + 1), with the delays
        clamped or, given ProvenDelays, taken as they are (each within [1, maxDelay], none NaN). Each lane takes
        GenDelay::interpolate's operations in its order, with mulAdd fused: the bits of readRun4 and read1.
    */
    template <class Delays = ClampedDelays>
    static void read4 (const double* const* lines, const double* delays, const double* bases, std::int32_t mask,
                       double maxDelay, double* out, Delays = {}) noexcept
    {
        const auto at = positions<Delays> (delays, bases, mask, maxDelay);
        // The four reads' first frames as addresses, added side by side.
        const __m256i offsets = _mm256_slli_epi64 (_mm256_cvtepi32_epi64 (at.index), 3);
        alignas (32) const double* starts[4];
        _mm256_store_si256 (reinterpret_cast<__m256i*> (starts),
                            _mm256_add_epi64 (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (lines)), offsets));
        weighTransposed (starts[0], starts[1], starts[2], starts[3], at.f).store (out);
    }

    /** read4 with every lane on one line: consecutive samples, which mostly read consecutive frames. Then
        the four lanes' points are seven frames in a row, loaded without a transpose.
    */
    template <class Delays = ClampedDelays>
    static void readRun4 (const double* line, const double* delays, const double* bases, std::int32_t mask,
                          double maxDelay, double* out, Delays = {}) noexcept
    {
        runReads<Delays> (line, delays, bases, mask, maxDelay).store (out);
    }

    /** One read at ring position readIndex with the operations of a lane of read4 (GenDelay::interpolate
        rounds each mulAdd twice), so a kernel's single samples give the bits of its runs.
    */
    static double read1 (const double* line, std::int64_t readIndex, std::int32_t mask, double maxDelay, double delay) noexcept
    {
        const auto at = GenDelay::positionOf (readIndex, mask, maxDelay, delay);
        const double* const s = line + at.frame;
        return GenDelay::weighted (DoubleQuad (s[0]), DoubleQuad (s[1]), DoubleQuad (s[2]), DoubleQuad (s[3]),
                                   DoubleQuad (at.fraction))
            .first();
    }

    /** Four taps of depth depthMs at the given phases, with the arithmetic of CosineTable::lookup: the
        truncated table position is taken apart exactly in doubles and integer lanes, so the result is
        identical.
    */
    static void taps4 (const CosineTable& table, const double* phases, double depthMs, double* out) noexcept
    {
        const __m256d scaled = _mm256_mul_pd (_mm256_loadu_pd (phases), _mm256_set1_pd (CosineTable::phaseSteps));
        __m256d whole = _mm256_round_pd (scaled, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        // The phasor's phases lie within a cycle or two; anything far outside is wrapped to one cycle first.
        if (! allWithin (scaled, shiftLimit))
            whole = wrappedToOneCycle (scaled, whole);

        // whole + 1.5 * 2^52 holds whole in its low mantissa bits, in two's complement; their low 32 are the
        // phase modulo one cycle, as the truncation to 32 bits gives it.
        const __m256i bits = _mm256_castpd_si256 (_mm256_add_pd (whole, _mm256_set1_pd (shifter)));
        const __m256i lastEntry = _mm256_set1_epi64x (static_cast<long long> (CosineTable::length) - 1);
        const __m256i entry = _mm256_and_si256 (_mm256_srli_epi64 (bits, CosineTable::fractionBits), lastEntry);
        const __m256i next = _mm256_and_si256 (_mm256_add_epi64 (entry, _mm256_set1_epi64x (1)), lastEntry);
        const __m256i fractionSteps = _mm256_and_si256 (bits, _mm256_set1_epi64x ((1 << CosineTable::fractionBits) - 1));
        // The steps within the entry, exactly as a double: or-ed into the mantissa of 2^52, which is taken off.
        const __m256d twoToThe52 = _mm256_set1_pd (4503599627370496.0);
        const __m256d steps = _mm256_sub_pd (_mm256_or_pd (_mm256_castsi256_pd (fractionSteps), twoToThe52), twoToThe52);
        const DoubleQuad fraction (_mm256_mul_pd (steps, _mm256_set1_pd (CosineTable::fractionScale)));

        const double* const t = table.getData();
        const DoubleQuad here (_mm256_i64gather_pd (t, entry, 8));
        const DoubleQuad there (_mm256_i64gather_pd (t, next, 8));
        LfoTaps::modulationMs (CosineTable::between (here, there, fraction), DoubleQuad (depthMs)).store (out);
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
    /// 1.5 * 2^52: added to a whole number of magnitude below 2^51, it leaves that number in the low mantissa bits.
    static constexpr double shifter = 6755399441055744.0;
    /// The magnitude below which a whole number survives the shifter's addition: 2^51.
    static constexpr double shiftLimit = 2251799813685248.0;

    /// Whether every lane of x lies strictly within +-limit (false for NaN lanes).
    static bool allWithin (__m256d x, double limit) noexcept
    {
        const __m256d magnitude = _mm256_andnot_pd (_mm256_set1_pd (-0.0), x);
        // The carry of the sign-bit test is set where every lane's comparison is.
        const __m256d allSet = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
        return _mm256_testc_pd (_mm256_cmp_pd (magnitude, _mm256_set1_pd (limit), _CMP_LT_OQ), allSet) != 0;
    }

    /** The truncated scaled phase modulo one cycle, in [0, 2^32), and 0 where the scaled phase is NaN or
        beyond CosineTable's 64-bit limit. Every step is exact (whole numbers, powers of two).
    */
    static __m256d wrappedToOneCycle (__m256d scaled, __m256d whole) noexcept
    {
        const __m256d steps = _mm256_set1_pd (CosineTable::phaseSteps);
        const __m256d magnitude = _mm256_andnot_pd (_mm256_set1_pd (-0.0), scaled);
        const __m256d inRange = _mm256_cmp_pd (magnitude, _mm256_set1_pd (CosineTable::scaledPhaseLimit), _CMP_LT_OQ);
        const __m256d kept = _mm256_and_pd (whole, inRange);
        const __m256d cycles = _mm256_floor_pd (_mm256_mul_pd (kept, _mm256_set1_pd (1.0 / CosineTable::phaseSteps)));
        return _mm256_sub_pd (kept, _mm256_mul_pd (cycles, steps));
    }

    /// readRun4's reads, left in the register until the one store.
    template <class Delays>
    static Quad runReads (const double* line, const double* delays, const double* bases, std::int32_t mask,
                          double maxDelay) noexcept
    {
        const auto at = positions<Delays> (delays, bases, mask, maxDelay);
        // The indices are masked, so never negative: taken as unsigned, they need no sign extension.
        const double* const first = line + static_cast<std::uint32_t> (_mm_cvtsi128_si32 (at.index));
        // Each lane's frame less its lane number is the first lane's; as the indices are masked, that holds
        // only clear of the ring's end, where the seven frames lie within the storage and its mirror.
        const __m128i fromFirst = _mm_sub_epi32 (at.index, _mm_setr_epi32 (0, 1, 2, 3));
        const __m128i apart = _mm_xor_si128 (fromFirst, _mm_shuffle_epi32 (fromFirst, 0));
        if (HALCYRA_USUALLY (_mm_testz_si128 (apart, apart)))
            return GenDelay::weighted (DoubleQuad::load (first), DoubleQuad::load (first + 1), DoubleQuad::load (first + 2),
                                       DoubleQuad::load (first + 3), DoubleQuad (at.f));

        alignas (16) std::int32_t index[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (index), at.index);
        return weighTransposed (first, line + index[1], line + index[2], line + index[3], at.f);
    }

    /// Where four reads fall: the first of their four frames (masked) and the fraction between.
    struct Positions
    {
        __m128i index;
        __m256d f;
    };

    template <class Delays>
    static Positions positions (const double* delays, const double* bases, std::int32_t mask, double maxDelay) noexcept
    {
        __m256d delay = _mm256_loadu_pd (delays);
        if constexpr (Delays::clamps)
            delay = _mm256_min_pd (_mm256_max_pd (delay, _mm256_set1_pd (1.0)), _mm256_set1_pd (maxDelay));
        const __m256d position = _mm256_sub_pd (_mm256_loadu_pd (bases), delay);
        const __m256d whole = _mm256_round_pd (position, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        return { _mm_and_si128 (_mm256_cvttpd_epi32 (whole), _mm_set1_epi32 (mask)), _mm256_sub_pd (position, whole) };
    }

    /** Rows hold the four frames of one read (contiguous thanks to the mirror), regrouped by node: the halves
        of rows a and c, and of b and d, go into one register each as they load (which needs no shuffle
        unit), so four unpacks finish the transpose.
    */
    static Quad weighTransposed (const double* a, const double* b, const double* c, const double* d, __m256d f) noexcept
    {
        const __m256d ac01 = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (a)), _mm_loadu_pd (c), 1);
        const __m256d ac23 = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (a + 2)), _mm_loadu_pd (c + 2), 1);
        const __m256d bd01 = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (b)), _mm_loadu_pd (d), 1);
        const __m256d bd23 = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (b + 2)), _mm_loadu_pd (d + 2), 1);
        const __m256d s0 = _mm256_unpacklo_pd (ac01, bd01);
        const __m256d s1 = _mm256_unpackhi_pd (ac01, bd01);
        const __m256d s2 = _mm256_unpacklo_pd (ac23, bd23);
        const __m256d s3 = _mm256_unpackhi_pd (ac23, bd23);
        return GenDelay::weighted (DoubleQuad (s0), DoubleQuad (s1), DoubleQuad (s2), DoubleQuad (s3), DoubleQuad (f));
    }
};

} // namespace halcyra
