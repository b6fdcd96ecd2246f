#pragma once

#include "FilterSubpatcher.h"
#include "NumberBox.h"
#include "Ramp.h"
#include "ScaleMap.h"

namespace halcyra
{

/** "HighMid~": the stereo peak band after the low cut. Frequency, gain and Q each glide over 10 ms;
    from the start state the gain rises from 0 (pass-through) and Q from its lower limit.
*/
class Subpatcher_76 final : public FilterSubpatcher
{
public:
    Subpatcher_76();

    void initialize() noexcept;

    /// The frequency, gain and Q glides end at once on their targets.
    void jumpToTargets() noexcept;

    void prepareToProcess (double newSampleRate, std::size_t newMaxBlockSize, bool force);

    void process (const SampleValue* const* inputs, std::size_t numInputs,
                  SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) noexcept;

    /** True when frequency, gain and Q rest on the last design, so that the next block is one fixed biquad
        per channel. The caller may then run it itself: beginBlock, heldFilter over every sample of the
        block, keepHeldFilter, endBlock give the same bits and the same state as process().
    */
    bool isHeld() const noexcept;
    /// The fixed filter of a held block.
    StereoBiquad heldFilter() noexcept;

    /// "valin" to "HighMid~/number_obj-3", "-4", "-7" or "-18" enters there; "format" sets that box's format.
    void onNumberMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, double value) noexcept;

    /// number_obj-7: the centre frequency in Hz, at the parent's current time.
    void number_obj_7_value_set (double hertz, MillisecondTime time) noexcept;
    /// number_obj-4: the band gain in dB.
    void number_obj_4_value_set (double decibels, MillisecondTime time) noexcept;
    /// number_obj-3: the band gain as a linear amplitude.
    void number_obj_3_value_set (double gain, MillisecondTime time) noexcept;
    /// The band's Q, straight into its ramp (no number box on this path).
    void q_value_set (double q, MillisecondTime time) noexcept;
    /// number_obj-18: a level display whose -18..18 dB result feeds nothing; reached only by "valin".
    void number_obj_18_value_set (double level, MillisecondTime time) noexcept;

private:
    // number_obj-7: shows the frequency, feeds the frequency ramp
    NumberBox number_obj_7;
    MessageTag number_obj_7_tag;
    // number_obj-4: shows the gain in dB, feeds the dB-to-gain conversion and number_obj-3
    NumberBox number_obj_4;
    MessageTag number_obj_4_tag;
    // number_obj-3: shows the linear gain, feeds the gain ramp
    NumberBox number_obj_3;
    MessageTag number_obj_3_tag;
    // number_obj-18 and its level-to-dB map, whose result is kept and used nowhere
    NumberBox number_obj_18;
    MessageTag number_obj_18_tag;
    ScaleMap levelToDecibels { -100.0, 100.0, -18.0, 18.0 };
    double number_obj_18_decibels = 0.0; ///< kept for display only
    // frequency, gain and Q ramps: glide the designer's three inputs
    Ramp frequencyRamp;
    Ramp gainRamp;
    Ramp qRamp;
    std::vector<SampleValue> frequencySignal;
    std::vector<SampleValue> gainSignal;
    std::vector<SampleValue> qSignal;
};

} // namespace halcyra
