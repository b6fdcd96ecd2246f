#pragma once

// The converter stage's passes across samples, written once for any lane type. Included after the target
// switch in the AVX2 translation unit, so keep it to templates.

#include "reverb/converter/ConverterPasses.h"
#include "reverb/lanes/FloatLanesMath.h"
#include "reverb/lanes/UniformLanes.h"

#include <cmath>

namespace halcyra
{

template <class Lanes>
struct ConverterLanePasses
{
    static void feedForward (const float* pairs, float b0, float b1, float b2, float* row, int count) noexcept
    {
        const Lanes c0 (b0), c1 (b1), c2 (b2);

        for (int i = 0; i < count; i += Lanes::width)
            (c0 * Lanes::load (pairs + i + 4) + c1 * Lanes::load (pairs + i + 2) + c2 * Lanes::load (pairs + i)).store (row + i);
    }

    static void drawCoefficients (UniformState& state, const ConverterRandomSettings& s, float* row, int count) noexcept
    {
        if (s.cutoffJitter <= 0.0f)
        {
            for (int i = 0; i < count; i += Lanes::width)
                Lanes (s.pole).store (row + i);

            return;
        }

        UniformLanes<Lanes> random (state);
        const Lanes one (1.0f);

        // exp (k (1 + (u - 1/2) jitter)) = exp (k) exp (d) with d = (u - 1/2) k jitter. While |d| stays
        // below 1/16, four terms of the series give exp (d) to a fifth of a unit in the last place.
        const auto spread = s.exponent * s.cutoffJitter;

        if (std::fabs (spread) * 0.5f <= 1.0f / 16.0f)
        {
            const Lanes centre (s.centre), d1 (spread), c2 (0.5f), c3 (1.0f / 6.0f), c4 (1.0f / 24.0f);

            for (int i = 0; i < count; i += Lanes::width)
            {
                const auto d = random.nextCentred() * d1;
                (centre * (one + d * (one + d * (c2 + d * (c3 + d * c4))))).store (row + i);
            }
        }
        else
        {
            const Lanes jitter (s.cutoffJitter), exponent (s.exponent);

            for (int i = 0; i < count; i += Lanes::width)
                expLanes (exponent * (one + random.nextCentred() * jitter)).store (row + i);
        }
    }

    static void drawDitherAndNoise (UniformState& state, const ConverterRandomSettings& s, float* row, int count) noexcept
    {
        UniformLanes<Lanes> random (state);
        const bool dithered = s.ditherScale > 0.0f, noisy = s.noiseScale > 0.0f;
        const Lanes ditherScale (s.ditherScale), noiseScale (s.noiseScale);

        for (int i = 0; i < count; i += Lanes::width)
        {
            auto sum = Lanes (0.0f);

            // Triangular dither: the sum of two uniforms around 0.
            if (dithered)
            {
                const auto first = random.nextCentred();
                sum = (first + random.nextCentred()) * ditherScale;
            }

            if (noisy)
                sum = sum + random.nextCentred() * noiseScale;

            sum.store (row + i);
        }
    }

    static void softClip (float* row, int count, float gain, float scale) noexcept
    {
        const Lanes drive (gain), factor (scale);

        for (int i = 0; i < count; i += Lanes::width)
            (tanhLanes (Lanes::load (row + i) * drive) * factor).store (row + i);
    }

    static constexpr ConverterPasses table { &feedForward, &drawCoefficients, &drawDitherAndNoise, &softClip };
};

} // namespace halcyra
