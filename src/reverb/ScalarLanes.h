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
        read2 (lines, delays, bases, mask, maxDelay, out);
        read2 (lines + 2, delays + 2, bases + 2, mask, maxDelay, out + 2);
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
        const double* const lines[4] { line, line, line, line };
        read4 (lines, delays, bases, mask, maxDelay, out);
    }

#if HALCYRA_DOUBLE_PAIR_SSE2
    /// Two reads, one line per lane, with the operations of GenDelay::interpolate in the same order.
    static void read2 (const double* const* lines, const double* delays, const double* bases, std::int32_t mask,
                       double maxDelay, double* out) noexcept
    {
        const __m128d clamped = _mm_min_pd (_mm_max_pd (_mm_loadu_pd (delays), _mm_set1_pd (1.0)), _mm_set1_pd (maxDelay));
        const __m128d position = _mm_sub_pd (_mm_loadu_pd (bases), clamped);
        // Positive and below 2^31, so 32-bit truncation is floor.
        const __m128i whole = _mm_cvttpd_epi32 (position);
        const DoublePair f (_mm_sub_pd (position, _mm_cvtepi32_pd (whole)));
        const __m128i index = _mm_and_si128 (whole, _mm_set1_epi32 (mask));
        const double* const a = lines[0] + _mm_cvtsi128_si32 (index);
        const double* const b = lines[1] + _mm_cvtsi128_si32 (_mm_srli_si128 (index, 4));

        // Two points of each line per load (contiguous thanks to the mirror), regrouped by node.
        const __m128d a01 = _mm_loadu_pd (a), a23 = _mm_loadu_pd (a + 2);
        const __m128d b01 = _mm_loadu_pd (b), b23 = _mm_loadu_pd (b + 2);
        GenDelay::weighted (DoublePair (_mm_unpacklo_pd (a01, b01)), DoublePair (_mm_unpackhi_pd (a01, b01)),
                            DoublePair (_mm_unpacklo_pd (a23, b23)), DoublePair (_mm_unpackhi_pd (a23, b23)), f)
            .store (out);
    }
#endif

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
        integers, so each phase is wrapped on its own; fraction, interpolation and depth go side by side.
    */
    static void taps2 (const CosineTable& table, const double* phases, double depthMs, double* out) noexcept
    {
        constexpr std::uint32_t lastEntry = CosineTable::length - 1;
        constexpr std::uint32_t fractionMask = (1u << CosineTable::fractionBits) - 1;
        const std::uint32_t a = CosineTable::wrappedPhase (phases[0]);
        const std::uint32_t b = CosineTable::wrappedPhase (phases[1]);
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
};

} // namespace halcyra
