#pragma once

#include "reverb/UniformState.h"

namespace halcyra
{

/// What the random passes of a converter stage read of its settings; the scales are amounts times the
/// quantiser step.
struct ConverterRandomSettings
{
    float cutoff, pole, cutoffJitter, sampleRate, ditherScale, noiseScale;
};

/** The passes of a converter stage that run across samples, compiled for one lane width. Each works on
    count values of one channel's row, count a multiple of UniformState::maxLanes.
*/
struct ConverterPasses
{
    /// The low-pass coefficient of every sample: the pole, or exp (-2 pi cutoff (1 + (u - 1/2) jitter) / rate).
    void (*drawCoefficients) (UniformState&, const ConverterRandomSettings&, float* row, int count) noexcept;
    /// Triangular dither plus uniform noise.
    void (*drawDitherAndNoise) (UniformState&, const ConverterRandomSettings&, float* row, int count) noexcept;
    /// tanh of every value, times scale, in place.
    void (*softClip) (float* row, int count, float scale) noexcept;
};

/// Four lanes with SSE2 on x86-64, two plain floats elsewhere; runs on every CPU.
const ConverterPasses& baselineConverterPasses() noexcept;

/// Eight lanes with AVX2; nullptr where this build or this CPU has no AVX2.
const ConverterPasses* avx2ConverterPasses() noexcept;

/// The widest passes this CPU runs.
const ConverterPasses& fastestConverterPasses() noexcept;

} // namespace halcyra
