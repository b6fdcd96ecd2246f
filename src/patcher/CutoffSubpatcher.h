#pragma once

#include "FilterSubpatcher.h"
#include "NumberBox.h"
#include "Ramp.h"

namespace halcyra
{

/** A stereo high-pass or low-pass stage whose cutoff glides over 10 ms to each new value (gain and Q 1).
    The pre low cut, the low cut and the high cut are this stage.
*/
class CutoffSubpatcher : public FilterSubpatcher
{
public:
    void initialize() noexcept;

    /// The cutoff glide ends at once on its target.
    void jumpToTargets() noexcept { cutoffRamp.jumpToTarget(); }

    void prepareToProcess (double newSampleRate, std::size_t newMaxBlockSize, bool force);

    void process (const SampleValue* const* inputs, std::size_t numInputs,
                  SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) noexcept;

    /** True when the cutoff rests on the last design, so that the next block is one fixed biquad per
        channel. The caller may then run it itself: beginBlock, heldFilter over every sample of the block,
        keepHeldFilter, endBlock give the same bits and the same state as process().
    */
    bool isHeld() const noexcept { return cutoffRamp.isSettled() && restsOn (cutoffRamp.getValue(), 1.0, 1.0); }
    /// The fixed filter of a held block.
    StereoBiquad heldFilter() noexcept { return heldFilterFor (cutoffRamp.getValue(), 1.0, 1.0); }

    /// "valin" to "<name>/number_obj-37" sets the cutoff; "format" sets that box's format.
    void onNumberMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, double value) noexcept;

    /// number_obj-37: the cutoff in Hz, at the parent's current time.
    void number_obj_37_value_set (double hertz, MillisecondTime time) noexcept;

protected:
    CutoffSubpatcher (const char* name, BiquadDesigner::Mode mode);
    ~CutoffSubpatcher() = default;

private:
    // number_obj-37: shows the cutoff, feeds the cutoff ramp
    NumberBox number_obj_37;
    MessageTag number_obj_37_tag;
    // cutoff ramp: glides the cutoff for the designer
    Ramp cutoffRamp;
    std::vector<SampleValue> cutoffSignal;
};

} // namespace halcyra
