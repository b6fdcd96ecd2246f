#pragma once

#include "BiquadDesigner.h"
#include "reverb/BiquadSection.h"
#include "reverb/DoublePair.h"

#include <cstddef>

namespace halcyra
{

/// One channel of a second-order filter in direct form I; the coefficients come from a BiquadDesigner.
class Biquad
{
public:
    SampleValue process (SampleValue x, const BiquadCoefficients& c) noexcept { return history.process (x, c); }

    /** Runs a left and a right biquad side by side over numSamples on the same coefficients. Each lane
        rounds as process() would, so the outputs are the same bits as two process() loops.
    */
    static void processPair (Biquad& left, Biquad& right, const SampleValue* inLeft, const SampleValue* inRight,
                             SampleValue* outLeft, SampleValue* outRight, std::size_t numSamples,
                             const BiquadCoefficients& c) noexcept
    {
        const BiquadCoefficientsOf<DoublePair> pairCoefficients { DoublePair (c.b0), DoublePair (c.b1), DoublePair (c.b2),
                                                                  DoublePair (c.a1), DoublePair (c.a2) };
        const auto& l = left.history;
        const auto& r = right.history;
        DirectFormBiquad<DoublePair> pair { DoublePair (l.x1, r.x1), DoublePair (l.x2, r.x2), DoublePair (l.y1, r.y1),
                                            DoublePair (l.y2, r.y2) };

        for (std::size_t i = 0; i < numSamples; ++i)
        {
            const DoublePair y = pair.process (DoublePair (inLeft[i], inRight[i]), pairCoefficients);
            outLeft[i] = y.first();
            outRight[i] = y.second();
        }

        left.history = { pair.x1.first(), pair.x2.first(), pair.y1.first(), pair.y2.first() };
        right.history = { pair.x1.second(), pair.x2.second(), pair.y1.second(), pair.y2.second() };
    }

    void reset() noexcept { history = {}; }

private:
    DirectFormBiquad<SampleValue> history;
};

} // namespace halcyra
