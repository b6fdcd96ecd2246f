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

    /// Takes back the states of a held block's filter (see the stage's heldFilter) once the block has run.
    void keepHeldFilter (const StereoBiquad& filter) noexcept { filter.storeInto (leftBiquad, rightBiquad); }

protected:
    FilterSubpatcher (const char* name, BiquadDesigner::Mode mode);
    ~FilterSubpatcher() = default;

    /** Takes over rate and block size; on a change (and the first time) the designer gets the block size
        as its redesign interval and both channels restart from silence. Returns the change mark.
    */
    bool prepareFilter (double newSampleRate, std::size_t newMaxBlockSize, bool force);

    /// Back to the construction state: no design yet, both channels silent.
    void resetFilter() noexcept;

    /// True when the last design is for these controls, so a block over which they rest needs no other.
    bool restsOn (SampleValue frequency, SampleValue gain, SampleValue q) const noexcept
    {
        return designer.isDesignedFor (frequency, gain, q);
    }

    /** The filter of a block over which the controls rest on the last design: both channels' states on its
        coefficients, with the designer left as filterBlock leaves it.
    */
    StereoBiquad heldFilterFor (SampleValue frequency, SampleValue gain, SampleValue q) noexcept
    {
        return StereoBiquad (leftBiquad, rightBiquad, designer.next (frequency, gain, q));
    }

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
