#pragma once

#include "BiquadDesigner.h"
#include "reverb/DoublePair.h"

#include <cstddef>

namespace halcyra
{

/// One channel of a second-order filter in direct form I; the coefficients come from a BiquadDesigner.
class Biquad
{
public:
    SampleValue process (SampleValue x, const BiquadCoefficients& c) noexcept
    {
        const SampleValue y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    /** Runs a left and a right biquad side by side over numSamples on the same coefficients. Each lane
        rounds as process() would, so the outputs are the same bits as two process() loops.
    */
    static void processPair (Biquad& left, Biquad& right, const SampleValue* inLeft, const SampleValue* inRight,
                             SampleValue* outLeft, SampleValue* outRight, std::size_t numSamples,
                             const BiquadCoefficients& c) noexcept
    {
        const DoublePair b0 (c.b0), b1 (c.b1), b2 (c.b2), a1 (c.a1), a2 (c.a2);
        DoublePair x1 (left.x1, right.x1), x2 (left.x2, right.x2), y1 (left.y1, right.y1), y2 (left.y2, right.y2);

        for (std::size_t i = 0; i < numSamples; ++i)
        {
            const DoublePair x (inLeft[i], inRight[i]);
            const DoublePair y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            outLeft[i] = y.first();
            outRight[i] = y.second();
        }

        left.x1 = x1.first();
        left.x2 = x2.first();
        left.y1 = y1.first();
        left.y2 = y2.first();
        right.x1 = x1.second();
        right.x2 = x2.second();
        right.y1 = y1.second();
        right.y2 = y2.second();
    }

    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }

private:
    SampleValue x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

} // namespace halcyra
