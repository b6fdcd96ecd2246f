#pragma once

#include "Biquad.h"
#include "BiquadDesigner.h"
#include "Subpatcher.h"

namespace halcyra
{

/// The part the cut and band stages share: one designer feeding a biquad per channel.
class FilterSubpatcher : public Subpatcher
{
public:
    /// Both channels back to silence and no design, as resetFilter.
    void clear() noexcept { resetFilter(); }

protected:
    FilterSubpatcher (const char* name, BiquadDesigner::Mode mode);
    ~FilterSubpatcher() = default;

    /** Takes over rate and block size; on a change (and the first time) the designer gets the block size
        as its redesign interval and both channels restart from silence. Returns the change mark.
    */
    bool prepareFilter (double newSampleRate, std::size_t newMaxBlockSize, bool force);

    /// Back to the construction state: no design yet, both channels silent.
    void resetFilter() noexcept;

    /** Filters both channels over the block. gainAt (i) and qAt (i) give the designer's gain and Q at
        sample i (a signal or a constant); frequency is a signal. controlsHeld promises that all three
        hold one value over the whole block.
    */
    template <typename GainAt, typename QAt>
    void filterBlock (const SampleValue* inLeft, const SampleValue* inRight, SampleValue* outLeft, SampleValue* outRight,
                      const SampleValue* frequency, GainAt gainAt, QAt qAt, bool controlsHeld) noexcept
    {
        std::size_t i = 0;

        for (; i < blockSize; ++i)
        {
            if (controlsHeld && designer.isDesignedFor (frequency[i], gainAt (i), qAt (i)))
                break;

            const BiquadCoefficients& c = designer.next (frequency[i], gainAt (i), qAt (i));
            outLeft[i] = leftBiquad.process (inLeft[i], c);
            outRight[i] = rightBiquad.process (inRight[i], c);
        }

        if (i == blockSize)
            return;

        // The designer rests on the held controls, so the coefficients stay put for the rest of the block:
        // one call leaves it as a call per sample would, and both channels run side by side.
        const BiquadCoefficients c = designer.next (frequency[i], gainAt (i), qAt (i));
        Biquad::processPair (leftBiquad, rightBiquad, inLeft + i, inRight + i, outLeft + i, outRight + i, blockSize - i, c);
    }

private:
    // designer: turns the control signals into coefficients for both biquads
    BiquadDesigner designer;
    // one biquad per channel, states persist across blocks
    Biquad leftBiquad;
    Biquad rightBiquad;
    bool filterSetUp = false;
};

} // namespace halcyra
