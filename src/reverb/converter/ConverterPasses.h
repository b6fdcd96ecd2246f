#pragma once

#include "reverb/lanes/UniformState.h"

namespace halcyra
{

/// What the random passes read of a converter stage's settings, worked out once per block.
struct ConverterRandomSettings
{
    float pole;                    ///< the low-pass coefficient while the corner holds still
    float cutoffJitter;            ///< relative wobble of the corner
    float exponent;                ///< -2 pi cutoff / sampleRate, whose exponential the jitter wobbles
    float centre;                  ///< exp (exponent)
    float ditherScale, noiseScale; ///< the amounts times the quantiser step
};

/** The passes of a converter stage that run across samples, compiled for one lane width. Each works on
    count values of a row, count a multiple of UniformState::maxLanes. The stage lays its rows out with the
    channels side by side (left at even places, right at odd ones), so that a stereo pair is one load.
*/
struct ConverterPasses
{
    /// The high-pass's feed-forward half, (b0 x + b1 x1) + b2 x2, of the pairs from pairs + 4, pairs[0..3]
    /// holding the two pairs before them.
    void (*feedForward) (const float* pairs, float b0, float b1, float b2, float* row, int count) noexcept;
    /// The low-pass coefficient of every sample: the pole, or exp (exponent (1 + (u - 1/2) jitter)).
    void (*drawCoefficients) (UniformState&, const ConverterRandomSettings&, float* row, int count) noexcept;
    /// Triangular dither plus uniform noise.
    void (*drawDitherAndNoise) (UniformState&, const ConverterRandomSettings&, float* row, int count) noexcept;
    /// tanh of every value times gain, times scale, in place.
    void (*softClip) (float* row, int count, float gain, float scale) noexcept;
};

/// Four lanes with SSE2 on x86-64, two plain floats elsewhere; runs on every CPU.
const ConverterPasses& baselineConverterPasses() noexcept;

/// Eight lanes with AVX2; nullptr where this build or this CPU has no AVX2.
const ConverterPasses* avx2ConverterPasses() noexcept;

/// The widest passes this CPU runs.
const ConverterPasses& fastestConverterPasses() noexcept;

} // namespace halcyra
