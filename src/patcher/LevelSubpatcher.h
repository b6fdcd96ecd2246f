#pragma once

#include "NumberBox.h"
#include "Ramp.h"
#include "ScaleMap.h"
#include "Subpatcher.h"

namespace halcyra
{

/** A stereo gain stage: a level of -100..100 means -18..+18 dB, and the gain glides over 10 ms to each
    new value (starting from gain 0). The input and output level stages are this stage.
*/
class LevelSubpatcher : public Subpatcher
{
public:
    void initialize() noexcept;

    /// The gain glide ends at once on its target.
    void jumpToTargets() noexcept { gainRamp.jumpToTarget(); }

    void prepareToProcess (double newSampleRate, std::size_t newMaxBlockSize, bool force);

    void process (const SampleValue* const* inputs, std::size_t numInputs,
                  SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) noexcept;

    /** True when the gain rests, so that the next block multiplies both channels by heldGain(). The caller
        may then run it itself between beginBlock and endBlock, with the same bits as process().
    */
    bool isHeld() const noexcept { return gainRamp.isSettled(); }
    SampleValue heldGain() const noexcept { return gainRamp.getValue(); }

    /// "valin" to "<name>/number_obj-14", "-5" or "-7" enters there; "format" sets that box's format.
    void onNumberMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, double value) noexcept;

    /// number_obj-14: the level, -100..100 (not clamped), at the parent's current time.
    void number_obj_14_value_set (double level, MillisecondTime time) noexcept;
    /// number_obj-5: the gain in dB.
    void number_obj_5_value_set (double decibels, MillisecondTime time) noexcept;
    /// number_obj-7: the linear gain the ramp glides to.
    void number_obj_7_value_set (double gain, MillisecondTime time) noexcept;

protected:
    explicit LevelSubpatcher (const char* name);
    ~LevelSubpatcher() = default;

private:
    // number_obj-14: shows the level, feeds the level-to-dB map
    NumberBox number_obj_14;
    MessageTag number_obj_14_tag;
    // level-to-dB map: -100..100 onto -18..18, feeds number_obj-5
    ScaleMap levelToDecibels { -100.0, 100.0, -18.0, 18.0 };
    // number_obj-5: shows the dB value, feeds the dB-to-gain conversion and number_obj-7
    NumberBox number_obj_5;
    MessageTag number_obj_5_tag;
    // number_obj-7: shows the linear gain, feeds the gain ramp
    NumberBox number_obj_7;
    MessageTag number_obj_7_tag;
    // gain ramp: glides the gain that multiplies both channels
    Ramp gainRamp;
    std::vector<SampleValue> gainSignal;
};

} // namespace halcyra
