#pragma once

#include "BiquadDesigner.h"
#include "reverb/BiquadSection.h"
#include "reverb/lanes/DoublePair.h"

#include <cstddef>

namespace halcyra
{

class StereoBiquad;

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
                             const BiquadCoefficients& c) noexcept;

    void reset() noexcept { history = {}; }

private:
    friend class StereoBiquad;

    DirectFormBiquad<SampleValue> history;
};

/** A left and a right Biquad on one set of coefficients, the channels in the lanes of a DoublePair and the
    states held here (in registers, inside a loop) until they are stored back. Each lane rounds as
    Biquad::process would.
*/
class StereoBiquad
{
public:
    StereoBiquad (const Biquad& left, const Biquad& right, const BiquadCoefficients& c) noexcept
        : coefficients { DoublePair (c.b0), DoublePair (c.b1), DoublePair (c.b2), DoublePair (c.a1), DoublePair (c.a2) },
          history { DoublePair (left.history.x1, right.history.x1), DoublePair (left.history.x2, right.history.x2),
                    DoublePair (left.history.y1, right.history.y1), DoublePair (left.history.y2, right.history.y2) }
    {
    }

    /// The next sample of both channels: left in the first lane, right in the second.
    DoublePair process (DoublePair x) noexcept { return history.process (x, coefficients); }

    /// Hands the states back to the channels they came from.
    void storeInto (Biquad& left, Biquad& right) const noexcept
    {
        left.history = { history.x1.first(), history.x2.first(), history.y1.first(), history.y2.first() };
        right.history = { history.x1.second(), history.x2.second(), history.y1.second(), history.y2.second() };
    }

private:
    BiquadCoefficientsOf<DoublePair> coefficients;
    DirectFormBiquad<DoublePair> history;
};

inline void Biquad::processPair (Biquad& left, Biquad& right, const SampleValue* inLeft, const SampleValue* inRight,
                                 SampleValue* outLeft, SampleValue* outRight, std::size_t numSamples,
                                 const BiquadCoefficients& c) noexcept
{
    StereoBiquad pair (left, right, c);

    for (std::size_t i = 0; i < numSamples; ++i)
    {
        const DoublePair y = pair.process (DoublePair (inLeft[i], inRight[i]));
        outLeft[i] = y.first();
        outRight[i] = y.second();
    }

    pair.storeInto (left, right);
}

} // namespace halcyra
