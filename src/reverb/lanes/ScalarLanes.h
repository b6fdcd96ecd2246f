#pragma once

#include "reverb/kernels/DelayBounds.h"
#include "reverb/lanes/DoublePair.h"
#include "reverb/lanes/LaneGeneric.h"
#include "reverb/GenDelay.h"
#include "reverb/LfoTaps.h"
#include "reverb/lanes/VectorTanh.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace halcyra
{

/// The kernels' four-at-a-time operations for any CPU: in SSE2 pairs on x86-64, one at a time elsewhere.
struct ScalarLanes
{
    using Quad = DoublePairQuad;

    /** Four interpolated reads, lane k on lines[k] at ring position bases[k] - (mask + 1), with the delays
        clamped or, given ProvenDelays, taken as they are (each within [1, maxDelay], none NaN; elsewhere than
        on x86-64 they are clamped anyway, which then changes nothing).
    */
    template <class Delays = ClampedDelays>
    static void read4 (const double* const* lines, const double* delays, const double* bases, std::int32_t mask,
                       double maxDelay, double* out, Delays = {}) noexcept
    {
#if HALCYRA_DOUBLE_PAIR_SSE2
        read2<Delays> (lines, delays, bases, mask, maxDelay).store (out);
        read2<Delays> (lines + 2, delays + 2, bases + 2, mask, maxDelay).store (out + 2);
#else
        for (int k = 0; k < 4; ++k)
            out[k] = GenDelay::interpolate (lines[k], static_cast<std::int64_t> (bases[k]) - mask - 1, mask, maxDelay,
                                            delays[k]);
#endif
    }

    /// read4 with every lane on one line, the delays clamped or proven as read4 takes them.
    template <class Delays = ClampedDelays>
    static void readRun4 (const double* line, const double* delays, const double* bases, std::int32_t mask,
                          double maxDelay, double* out, Delays = {}) noexcept
    {
#if HALCYRA_DOUBLE_PAIR_SSE2
        const auto low = positions2<Delays> (delays, bases, maxDelay);
        const auto high = positions2<Delays> (delays + 2, bases + 2, maxDelay);
        const __m128i index = _mm_and_si128 (_mm_unpacklo_epi64 (low.whole, high.whole), _mm_set1_epi32 (mask));
        const double* const first = frame (line, index);
        // Each lane's frame less its lane number is the first lane's; as the indices are masked, that holds
        // only clear of the ring's end, where the seven frames lie within the storage and its mirror.
        const __m128i fromFirst = _mm_sub_epi32 (index, _mm_setr_epi32 (0, 1, 2, 3));
        if (HALCYRA_USUALLY (_mm_movemask_epi8 (_mm_cmpeq_epi32 (fromFirst, _mm_shuffle_epi32 (fromFirst, 0))) == 0xFFFF))
        {
            const DoublePair p0 = DoublePair::load (first), p1 = DoublePair::load (first + 1);
            const DoublePair p2 = DoublePair::load (first + 2), p3 = DoublePair::load (first + 3);
            GenDelay::weighted (p0, p1, p2, p3, low.f).store (out);
            GenDelay::weighted (p2, p3, DoublePair::load (first + 4), DoublePair::load (first + 5), high.f).store (out + 2);
            return;
        }
        weighPair (first, frame (line, _mm_srli_si128 (index, 4)), low.f).store (out);
        weighPair (frame (line, _mm_srli_si128 (index, 8)), frame (line, _mm_srli_si128 (index, 12)), high.f).store (out + 2);
#else
        const double* const lines[4] { line, line, line, line };
        read4 (lines, delays, bases, mask, maxDelay, out, Delays());
#endif
    }

#if HALCYRA_DOUBLE_PAIR_SSE2
    /// Two reads, one line per lane, with the operations of GenDelay::interpolate in the same order.
    template <class Delays = ClampedDelays>
    static DoublePair read2 (const double* const* lines, const double* delays, const double* bases, std::int32_t mask,
                             double maxDelay) noexcept
    {
        const auto at = positions2<Delays> (delays, bases, maxDelay);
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
        converts pairs of doubles only to 32-bit integers, so each phase is truncated to 64 bits on its own
        (all four checked against the 64-bit limit at once); fraction, interpolation and depth go in pairs.
    */
    static void taps4 (const CosineTable& table, const double* phases, double depthMs, double* out) noexcept
    {
#if HALCYRA_DOUBLE_PAIR_SSE2
        const __m128d steps = _mm_set1_pd (CosineTable::phaseSteps);
        const __m128d low = _mm_mul_pd (_mm_loadu_pd (phases), steps);
        const __m128d high = _mm_mul_pd (_mm_loadu_pd (phases + 2), steps);
        const __m128d sign = _mm_set1_pd (-0.0), limit = _mm_set1_pd (CosineTable::scaledPhaseLimit);
        const __m128d inRange = _mm_and_pd (_mm_cmplt_pd (_mm_andnot_pd (sign, low), limit),
                                            _mm_cmplt_pd (_mm_andnot_pd (sign, high), limit));
        std::uint32_t wrappedPhases[4];
        if (HALCYRA_USUALLY (_mm_movemask_pd (inRange) == 3))
        {
            wrappedPhases[0] = wrapped (_mm_cvtsd_f64 (low));
            wrappedPhases[1] = wrapped (_mm_cvtsd_f64 (_mm_unpackhi_pd (low, low)));
            wrappedPhases[2] = wrapped (_mm_cvtsd_f64 (high));
            wrappedPhases[3] = wrapped (_mm_cvtsd_f64 (_mm_unpackhi_pd (high, high)));
        }
        else
            for (int k = 0; k < 4; ++k)
                wrappedPhases[k] = CosineTable::wrappedPhase (phases[k]);

        const double* const t = table.getData();
        const DoublePair depth (depthMs);
        tapPair (t, wrappedPhases[0], wrappedPhases[1], depth).store (out);
        tapPair (t, wrappedPhases[2], wrappedPhases[3], depth).store (out + 2);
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

    template <class Delays>
    static Positions positions2 (const double* delays, const double* bases, double maxDelay) noexcept
    {
        __m128d delay = _mm_loadu_pd (delays);
        if constexpr (Delays::clamps)
            delay = _mm_min_pd (_mm_max_pd (delay, _mm_set1_pd (1.0)), _mm_set1_pd (maxDelay));
        const __m128d position = _mm_sub_pd (_mm_loadu_pd (bases), delay);
        // Positive and below 2^31, so 32-bit truncation is floor.
        const __m128i whole = _mm_cvttpd_epi32 (position);
        return { whole, DoublePair (_mm_sub_pd (position, _mm_cvtepi32_pd (whole))) };
    }

    /// The frame at the masked index in the lowest integer; unsigned, as no masked index is negative.
    static const double* frame (const double* line, __m128i index) noexcept
    {
        return line + static_cast<std::uint32_t> (_mm_cvtsi128_si32 (index));
    }

    /// A scaled phase within the 64-bit limit as CosineTable::wrappedPhase takes it: truncated, then its low 32 bits.
    static std::uint32_t wrapped (double scaled) noexcept { return static_cast<std::uint32_t> (static_cast<std::int64_t> (scaled)); }

    /// The taps at two wrapped phases: their entries, the fractions between and the depth, side by side.
    static DoublePair tapPair (const double* table, std::uint32_t a, std::uint32_t b, DoublePair depth) noexcept
    {
        constexpr std::size_t lastEntry = CosineTable::length - 1;
        constexpr std::uint32_t fractionMask = (1u << CosineTable::fractionBits) - 1;
        const std::size_t entryA = a >> CosineTable::fractionBits, entryB = b >> CosineTable::fractionBits;
        const DoublePair here (_mm_loadh_pd (_mm_load_sd (table + entryA), table + entryB));
        const DoublePair there (_mm_loadh_pd (_mm_load_sd (table + ((entryA + 1) & lastEntry)), table + ((entryB + 1) & lastEntry)));
        const __m128i steps = _mm_unpacklo_epi32 (_mm_cvtsi32_si128 (static_cast<int> (a & fractionMask)),
                                                  _mm_cvtsi32_si128 (static_cast<int> (b & fractionMask)));
        const DoublePair fraction (_mm_mul_pd (_mm_cvtepi32_pd (steps), _mm_set1_pd (CosineTable::fractionScale)));
        return LfoTaps::modulationMs (CosineTable::between (here, there, fraction), depth);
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
