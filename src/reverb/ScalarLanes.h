#pragma once

#include "reverb/DoublePair.h"
#include "reverb/GenDelay.h"
#include "reverb/LfoTaps.h"
#include "reverb/VectorTanh.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// The fast forms of the reads and taps hold for nearly every call: laid out as the straight path, they
// take no jump.
#if defined(__GNUC__) || defined(__clang__)
 #define HALCYRA_USUALLY(condition) __builtin_expect (static_cast<bool> (condition), 1)
#else
 #define HALCYRA_USUALLY(condition) (condition)
#endif

namespace halcyra
{

/// The kernels' four-at-a-time operations for any CPU: in SSE2 pairs on x86-64, one at a time elsewhere.
struct ScalarLanes
{
    using Quad = DoublePairQuad;

    /// Four interpolated reads, lane k on lines[k] at ring position bases[k] - (mask + 1).
    static void read4 (const double* const* lines, const double* delays, const double* bases, std::int32_t mask,
                       double maxDelay, double* out) noexcept
    {
#if HALCYRA_DOUBLE_PAIR_SSE2
        read2 (lines, delays, bases, mask, maxDelay).store (out);
        read2 (lines + 2, delays + 2, bases + 2, mask, maxDelay).store (out + 2);
#else
        for (int k = 0; k < 4; ++k)
            out[k] = GenDelay::interpolate (lines[k], static_cast<std::int64_t> (bases[k]) - mask - 1, mask, maxDelay,
                                            delays[k]);
#endif
    }

    /// read4 with every lane on one line.
    static void readRun4 (const double* line, const double* delays, const double* bases, std::int32_t mask,
                          double maxDelay, double* out) noexcept
    {
        readRun (line, delays, bases, mask, maxDelay).store (out);
    }

    /// readRun4 with the reads left in registers.
    static Quad readRun (const double* line, const double* delays, const double* bases, std::int32_t mask,
                         double maxDelay) noexcept
    {
#if HALCYRA_DOUBLE_PAIR_SSE2
        const auto low = positions2 (delays, bases, maxDelay);
        const auto high = positions2 (delays + 2, bases + 2, maxDelay);
        const __m128i index = _mm_and_si128 (_mm_unpacklo_epi64 (low.whole, high.whole), _mm_set1_epi32 (mask));
        const double* const first = frame (line, index);
        // Each lane's frame less its lane number is the first lane's; as the indices are masked, that holds
        // only clear of the ring's end, where the seven frames lie within the storage and its mirror.
        const __m128i fromFirst = _mm_sub_epi32 (index, _mm_setr_epi32 (0, 1, 2, 3));
        if (HALCYRA_USUALLY (_mm_movemask_epi8 (_mm_cmpeq_epi32 (fromFirst, _mm_shuffle_epi32 (fromFirst, 0))) == 0xFFFF))
        {
            const DoublePair p0 = DoublePair::load (first), p1 = DoublePair::load (first + 1);
            const DoublePair p2 = DoublePair::load (first + 2), p3 = DoublePair::load (first + 3);
            return { GenDelay::weighted (p0, p1, p2, p3, low.f),
                     GenDelay::weighted (p2, p3, DoublePair::load (first + 4), DoublePair::load (first + 5), high.f) };
        }
        return { weighPair (first, frame (line, _mm_srli_si128 (index, 4)), low.f),
                 weighPair (frame (line, _mm_srli_si128 (index, 8)), frame (line, _mm_srli_si128 (index, 12)), high.f) };
#else
        const double* const lines[4] { line, line, line, line };
        double reads[4];
        read4 (lines, delays, bases, mask, maxDelay, reads);
        return Quad::load (reads);
#endif
    }

#if HALCYRA_DOUBLE_PAIR_SSE2
    /// Two reads, one line per lane, with the operations of GenDelay::interpolate in the same order.
    static DoublePair read2 (const double* const* lines, const double* delays, const double* bases, std::int32_t mask,
                             double maxDelay) noexcept
    {
        const auto at = positions2 (delays, bases, maxDelay);
        const __m128i index = _mm_and_si128 (at.whole, _mm_set1_epi32 (mask));
        return weighPair (frame (lines[0], index), frame (lines[1], _mm_srli_si128 (index, 4)), at.f);
    }
#endif

    /// One read at ring position readIndex, as a lane of read4 makes it.
    static double read1 (const double* line, std::int64_t readIndex, std::int32_t mask, double maxDelay, double delay) noexcept
    {
        return GenDelay::interpolate (line, readIndex, mask, maxDelay, delay);
    }

    /** Four taps of depth depthMs at the given phases, with the operations of CosineTable::lookup. SSE2
        has no rounding instruction and converts doubles to 64-bit integers only one at a time, so where all
        four scaled phases lie within [0, 2^51) (the phasor's range, with its offsets) their truncation is
        taken in whole-number arithmetic: exact, as is every step after it. Others go through the lookup's
        own truncation.
    */
    static void taps4 (const CosineTable& table, const double* phases, double depthMs, double* out) noexcept
    {
#if HALCYRA_DOUBLE_PAIR_SSE2
        constexpr int fractionMask = (1 << CosineTable::fractionBits) - 1;
        const __m128d steps = _mm_set1_pd (CosineTable::phaseSteps);
        const __m128d low = _mm_mul_pd (_mm_loadu_pd (phases), steps);
        const __m128d high = _mm_mul_pd (_mm_loadu_pd (phases + 2), steps);
        // The four phases modulo one cycle, as 32-bit integers.
        const __m128i wrapped = HALCYRA_USUALLY (allShiftable (low, high))
                                  ? lowHalves (truncatedBits (low), truncatedBits (high))
                                  : _mm_setr_epi32 (static_cast<int> (CosineTable::wrappedPhase (phases[0])),
                                                    static_cast<int> (CosineTable::wrappedPhase (phases[1])),
                                                    static_cast<int> (CosineTable::wrappedPhase (phases[2])),
                                                    static_cast<int> (CosineTable::wrappedPhase (phases[3])));

        // Entries below 2^14 fit a 16-bit lane; a phase one entry on, wrapped in 32 bits, gives the next
        // entry with the table's wrap.
        const __m128i entry = _mm_srli_epi32 (wrapped, CosineTable::fractionBits);
        const __m128i next = _mm_srli_epi32 (_mm_add_epi32 (wrapped, _mm_set1_epi32 (fractionMask + 1)), CosineTable::fractionBits);
        const __m128i fractionSteps = _mm_and_si128 (wrapped, _mm_set1_epi32 (fractionMask));
        const __m128d scale = _mm_set1_pd (CosineTable::fractionScale);
        const DoublePair fractionLow (_mm_mul_pd (_mm_cvtepi32_pd (fractionSteps), scale));
        const DoublePair fractionHigh (_mm_mul_pd (_mm_cvtepi32_pd (_mm_shuffle_epi32 (fractionSteps, 0xEE)), scale));

        const double* const t = table.getData();
        const DoublePair depth (depthMs);
        const DoublePair hereLow (entries<0, 2> (t, entry)), thereLow (entries<0, 2> (t, next));
        const DoublePair hereHigh (entries<4, 6> (t, entry)), thereHigh (entries<4, 6> (t, next));
        LfoTaps::modulationMs (CosineTable::between (hereLow, thereLow, fractionLow), depth).store (out);
        LfoTaps::modulationMs (CosineTable::between (hereHigh, thereHigh, fractionHigh), depth).store (out + 2);
#else
        for (int k = 0; k < 4; ++k)
            out[k] = LfoTaps::modulationMs (table.lookup (phases[k]), depthMs);
#endif
    }

    /// The core's own tanh in SSE2 pairs on x86-64; the C library's elsewhere.
    static void tanh4 (const double* x, double* out) noexcept
    {
#if HALCYRA_DOUBLE_PAIR_SSE2
        vectorTanh (DoublePair::load (x)).store (out);
        vectorTanh (DoublePair::load (x + 2)).store (out + 2);
#else
        for (int k = 0; k < 4; ++k)
            out[k] = std::tanh (x[k]);
#endif
    }

    /// x / divisor in every lane; `reciprocal` (1 / divisor) serves the paths that multiply instead.
    static Quad divide (Quad x, double divisor, double /*reciprocal*/) noexcept
    {
        const DoublePair d (divisor);
        return { x.low / d, x.high / d };
    }

    /// tanh4 on two pairs in registers.
    static void tanhPairs (DoublePair& low, DoublePair& high) noexcept
    {
#if HALCYRA_DOUBLE_PAIR_SSE2
        low = vectorTanh (low);
        high = vectorTanh (high);
#else
        low = DoublePair (std::tanh (low.first()), std::tanh (low.second()));
        high = DoublePair (std::tanh (high.first()), std::tanh (high.second()));
#endif
    }

#if HALCYRA_DOUBLE_PAIR_SSE2
private:
    /** Where two reads fall: the first of their four frames before the mask (in the low two integers; the
        callers mask them, a run's four at once) and the fraction.
    */
    struct Positions
    {
        __m128i whole;
        DoublePair f;
    };

    static Positions positions2 (const double* delays, const double* bases, double maxDelay) noexcept
    {
        const __m128d clamped = _mm_min_pd (_mm_max_pd (_mm_loadu_pd (delays), _mm_set1_pd (1.0)), _mm_set1_pd (maxDelay));
        const __m128d position = _mm_sub_pd (_mm_loadu_pd (bases), clamped);
        // Positive and below 2^31, so 32-bit truncation is floor.
        const __m128i whole = _mm_cvttpd_epi32 (position);
        return { whole, DoublePair (_mm_sub_pd (position, _mm_cvtepi32_pd (whole))) };
    }

    /// The frame at the masked index in the lowest integer; unsigned, as no masked index is negative.
    static const double* frame (const double* line, __m128i index) noexcept
    {
        return line + static_cast<std::uint32_t> (_mm_cvtsi128_si32 (index));
    }

    /// 2^52: added to a whole number of magnitude below it, it leaves that number in the low mantissa bits.
    static constexpr double twoToThe52 = 4503599627370496.0;

    /** Whether all four lie within [0, 2^51): the high halves of their bits, taken unsigned (so negative
        values, NaN and infinity fail), are below those of 2^51.
    */
    static bool allShiftable (__m128d low, __m128d high) noexcept
    {
        const __m128i highHalves = _mm_castps_si128 (_mm_shuffle_ps (_mm_castpd_ps (low), _mm_castpd_ps (high), _MM_SHUFFLE (3, 1, 3, 1)));
        const __m128i flip = _mm_set1_epi32 (static_cast<int> (0x80000000u));
        const __m128i limit = _mm_set1_epi32 (static_cast<int> (0x43200000u ^ 0x80000000u)); // 2^51
        return _mm_movemask_epi8 (_mm_cmpgt_epi32 (limit, _mm_xor_si128 (highHalves, flip))) == 0xFFFF;
    }

    /** x in [0, 2^51) truncated, in the low mantissa bits of the result: x + 2^52 rounds to the nearest
        whole number, one too many where it rounded up.
    */
    static __m128i truncatedBits (__m128d x) noexcept
    {
        const __m128d shifted = _mm_add_pd (x, _mm_set1_pd (twoToThe52));
        const __m128d roundedUp = _mm_cmplt_pd (x, _mm_sub_pd (shifted, _mm_set1_pd (twoToThe52)));
        return _mm_add_epi64 (_mm_castpd_si128 (shifted), _mm_castpd_si128 (roundedUp));
    }

    /// The low 32 bits of each of the four 64-bit integers.
    static __m128i lowHalves (__m128i low, __m128i high) noexcept
    {
        return _mm_castps_si128 (_mm_shuffle_ps (_mm_castsi128_ps (low), _mm_castsi128_ps (high), _MM_SHUFFLE (2, 0, 2, 0)));
    }

    /// The table entries at the 16-bit lanes a and b of indices.
    template <int a, int b>
    static DoublePair entries (const double* table, __m128i indices) noexcept
    {
        return DoublePair (_mm_loadh_pd (_mm_load_sd (table + _mm_extract_epi16 (indices, a)), table + _mm_extract_epi16 (indices, b)));
    }

    /// Two reads' four frames each (contiguous thanks to the mirror), two points per load, regrouped by node.
    static DoublePair weighPair (const double* a, const double* b, DoublePair f) noexcept
    {
        const __m128d a01 = _mm_loadu_pd (a), a23 = _mm_loadu_pd (a + 2);
        const __m128d b01 = _mm_loadu_pd (b), b23 = _mm_loadu_pd (b + 2);
        return GenDelay::weighted (DoublePair (_mm_unpacklo_pd (a01, b01)), DoublePair (_mm_unpackhi_pd (a01, b01)),
                                   DoublePair (_mm_unpacklo_pd (a23, b23)), DoublePair (_mm_unpackhi_pd (a23, b23)), f);
    }
#endif
};

} // namespace halcyra
