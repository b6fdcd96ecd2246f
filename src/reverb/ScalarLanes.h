#pragma once

#include "reverb/DoublePair.h"
#include "reverb/GenDelay.h"
#include "reverb/LfoTaps.h"
#include "reverb/VectorTanh.h"

#include <cmath>
#include <cstdint>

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
        const auto low = positions2 (delays, bases, mask, maxDelay);
        const auto high = positions2 (delays + 2, bases + 2, mask, maxDelay);
        const __m128i index = _mm_unpacklo_epi64 (low.index, high.index);
        const double* const first = line + _mm_cvtsi128_si32 (index);
        // Each lane's frame less its lane number is the first lane's; as the indices are masked, that holds
        // only clear of the ring's end, where the seven frames lie within the storage and its mirror.
        const __m128i fromFirst = _mm_sub_epi32 (index, _mm_setr_epi32 (0, 1, 2, 3));
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (fromFirst, _mm_shuffle_epi32 (fromFirst, 0))) == 0xFFFF)
        {
            const DoublePair p0 = DoublePair::load (first), p1 = DoublePair::load (first + 1);
            const DoublePair p2 = DoublePair::load (first + 2), p3 = DoublePair::load (first + 3);
            return { GenDelay::weighted (p0, p1, p2, p3, low.f),
                     GenDelay::weighted (p2, p3, DoublePair::load (first + 4), DoublePair::load (first + 5), high.f) };
        }
        return { weighPair (first, line + _mm_cvtsi128_si32 (_mm_srli_si128 (index, 4)), low.f),
                 weighPair (line + _mm_cvtsi128_si32 (_mm_srli_si128 (index, 8)),
                            line + _mm_cvtsi128_si32 (_mm_srli_si128 (index, 12)), high.f) };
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
        const auto at = positions2 (delays, bases, mask, maxDelay);
        return weighPair (lines[0] + _mm_cvtsi128_si32 (at.index), lines[1] + _mm_cvtsi128_si32 (_mm_srli_si128 (at.index, 4)),
                          at.f);
    }
#endif

    /// One read at ring position readIndex, as a lane of read4 makes it.
    static double read1 (const double* line, std::int64_t readIndex, std::int32_t mask, double maxDelay, double delay) noexcept
    {
        return GenDelay::interpolate (line, readIndex, mask, maxDelay, delay);
    }

    /// Four taps of depth depthMs at the given phases.
    static void taps4 (const CosineTable& table, const double* phases, double depthMs, double* out) noexcept
    {
#if HALCYRA_DOUBLE_PAIR_SSE2
        taps2 (table, phases, depthMs, out);
        taps2 (table, phases + 2, depthMs, out + 2);
#else
        for (int k = 0; k < 4; ++k)
            out[k] = LfoTaps::modulationMs (table.lookup (phases[k]), depthMs);
#endif
    }

#if HALCYRA_DOUBLE_PAIR_SSE2
    /** Two taps with the operations of CosineTable::lookup. SSE2 converts pairs of doubles only to 32-bit
        integers, so each phase is truncated on its own (both checked against the 64-bit limit at once);
        fraction, interpolation and depth go side by side.
    */
    static void taps2 (const CosineTable& table, const double* phases, double depthMs, double* out) noexcept
    {
        constexpr std::uint32_t lastEntry = CosineTable::length - 1;
        constexpr std::uint32_t fractionMask = (1u << CosineTable::fractionBits) - 1;
        const __m128d scaled = _mm_mul_pd (_mm_loadu_pd (phases), _mm_set1_pd (CosineTable::phaseSteps));
        const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), scaled);
        const bool inRange = _mm_movemask_pd (_mm_cmplt_pd (magnitude, _mm_set1_pd (CosineTable::scaledPhaseLimit))) == 3;
        const std::uint32_t a = inRange ? wrapped (_mm_cvtsd_f64 (scaled)) : CosineTable::wrappedPhase (phases[0]);
        const std::uint32_t b = inRange ? wrapped (_mm_cvtsd_f64 (_mm_unpackhi_pd (scaled, scaled)))
                                        : CosineTable::wrappedPhase (phases[1]);
        const std::uint32_t entryA = a >> CosineTable::fractionBits, entryB = b >> CosineTable::fractionBits;
        const double* const t = table.getData();
        const DoublePair here (_mm_loadh_pd (_mm_load_sd (t + entryA), t + entryB));
        const DoublePair there (_mm_loadh_pd (_mm_load_sd (t + ((entryA + 1) & lastEntry)), t + ((entryB + 1) & lastEntry)));
        const __m128i steps = _mm_setr_epi32 (static_cast<int> (a & fractionMask), static_cast<int> (b & fractionMask), 0, 0);
        const DoublePair fraction (_mm_mul_pd (_mm_cvtepi32_pd (steps), _mm_set1_pd (CosineTable::fractionScale)));
        LfoTaps::modulationMs (CosineTable::between (here, there, fraction), DoublePair (depthMs)).store (out);
    }
#endif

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
    /// Where two reads fall: the first of their four frames (masked, in the low two integers) and the fraction.
    struct Positions
    {
        __m128i index;
        DoublePair f;
    };

    static Positions positions2 (const double* delays, const double* bases, std::int32_t mask, double maxDelay) noexcept
    {
        const __m128d clamped = _mm_min_pd (_mm_max_pd (_mm_loadu_pd (delays), _mm_set1_pd (1.0)), _mm_set1_pd (maxDelay));
        const __m128d position = _mm_sub_pd (_mm_loadu_pd (bases), clamped);
        // Positive and below 2^31, so 32-bit truncation is floor.
        const __m128i whole = _mm_cvttpd_epi32 (position);
        return { _mm_and_si128 (whole, _mm_set1_epi32 (mask)), DoublePair (_mm_sub_pd (position, _mm_cvtepi32_pd (whole))) };
    }

    /// A scaled phase within the 64-bit limit as CosineTable::wrappedPhase takes it: truncated, then its low 32 bits.
    static std::uint32_t wrapped (double scaled) noexcept { return static_cast<std::uint32_t> (static_cast<std::int64_t> (scaled)); }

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
