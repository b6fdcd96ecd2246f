/*
 * Multiplies two channels by one gain signal, rendered from a ramp once per block. A value
 * entering number_obj-14 runs through the dB map, number_obj-5 and a power of ten to number_obj-7,
 * which sets the ramp. Entering further down the chain leaves the earlier boxes showing their old
 * values. prepareToProcess has to grow the gain buffer before process() fills it.
 */
#include "LevelSubpatcher.h"

#include <cmath>

namespace halcyra
{

LevelSubpatcher::LevelSubpatcher (const char* name)
    : Subpatcher (name, 2),
      number_obj_14_tag (addObjectName ("number_obj-14")),
      number_obj_5_tag (addObjectName ("number_obj-5")),
      number_obj_7_tag (addObjectName ("number_obj-7"))
{
}

void LevelSubpatcher::initialize() noexcept
{
    // Clearing the boxes sends nothing down the chain, so the gain stays at the ramp's 0 until a
    // value arrives.
    number_obj_14 = NumberBox {};
    number_obj_5 = NumberBox {};
    number_obj_7 = NumberBox {};
    gainRamp.reset();
}

void LevelSubpatcher::prepareToProcess (double newSampleRate, std::size_t newMaxBlockSize, bool force)
{
    prepareClock (newSampleRate, newMaxBlockSize, force);
    growSignal (gainSignal, newMaxBlockSize);
}

void LevelSubpatcher::process (const SampleValue* const* inputs, std::size_t numInputs,
                               SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) noexcept
{
    beginBlock (numFrames);
    gainRamp.render (gainSignal.data(), blockSize, processedSamples);

    const SampleValue* gain = gainSignal.data();
    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        const SampleValue* in = inputChannel (inputs, numInputs, channel);
        SampleValue* out = outputChannel (outputs, numOutputs, channel);

        for (std::size_t i = 0; i < blockSize; ++i)
            out[i] = in[i] * gain[i];
    }

    endBlock();
}

void LevelSubpatcher::onNumberMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, double value) noexcept
{
    // A true result ends the chain, so the later boxes are not tried.
    deliverToBox (tag, objectTag, number_obj_14_tag, number_obj_14, value, [&] { number_obj_14_value_set (value, time); })
        || deliverToBox (tag, objectTag, number_obj_5_tag, number_obj_5, value, [&] { number_obj_5_value_set (value, time); })
        || deliverToBox (tag, objectTag, number_obj_7_tag, number_obj_7, value, [&] { number_obj_7_value_set (value, time); });
}

void LevelSubpatcher::number_obj_14_value_set (double level, MillisecondTime time) noexcept
{
    number_obj_5_value_set (levelToDecibels.map (number_obj_14.receive (level)), time);
}

void LevelSubpatcher::number_obj_5_value_set (double decibels, MillisecondTime time) noexcept
{
    // The conversion uses what the box sends on, so an integer format turns 4.5 dB into 4 first.
    // 18 dB gives 10^0.9, about 7.94, and 0 dB gives 1.
    number_obj_7_value_set (std::pow (10.0, number_obj_5.receive (decibels) * 0.05), time);
}

void LevelSubpatcher::number_obj_7_value_set (double gain, MillisecondTime time) noexcept
{
    advanceTime (time);
    gainRamp.setTarget (number_obj_7.receive (gain), processedSamples, sampleOffset, sampleRate);
}

} // namespace halcyra
