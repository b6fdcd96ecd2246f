/*
 * Filters a stereo signal through one peak band whose frequency, gain and Q can change at each
 * sample. The input routines for these three only set ramp targets; process renders the ramps into
 * control buffers and passes them to filterBlock. prepareToProcess must have sized those buffers
 * for the block length first. isHeld and heldFilter work from the ramps' current values instead,
 * for a caller that runs a resting block itself.
 */
#include "Subpatcher_76.h"

#include <cmath>

namespace halcyra
{

Subpatcher_76::Subpatcher_76()
    : FilterSubpatcher ("HighMid~", BiquadDesigner::Mode::peak),
      number_obj_7_tag (addObjectName ("number_obj-7")),
      number_obj_4_tag (addObjectName ("number_obj-4")),
      number_obj_3_tag (addObjectName ("number_obj-3")),
      number_obj_18_tag (addObjectName ("number_obj-18"))
{
}

void Subpatcher_76::initialize() noexcept
{
    number_obj_7 = NumberBox {};
    number_obj_4 = NumberBox {};
    number_obj_3 = NumberBox {};
    number_obj_18 = NumberBox {};
    // This agrees with the box's reset level: the map sends 0 to -18 + 100 / 200 * 36 = 0 dB.
    number_obj_18_decibels = 0.0;
    frequencyRamp.reset();
    gainRamp.reset();
    qRamp.reset();
    resetFilter();
}

void Subpatcher_76::jumpToTargets() noexcept
{
    frequencyRamp.jumpToTarget();
    gainRamp.jumpToTarget();
    qRamp.jumpToTarget();
}

void Subpatcher_76::prepareToProcess (double newSampleRate, std::size_t newMaxBlockSize, bool force)
{
    prepareFilter (newSampleRate, newMaxBlockSize, force);
    growSignal (frequencySignal, newMaxBlockSize);
    growSignal (gainSignal, newMaxBlockSize);
    growSignal (qSignal, newMaxBlockSize);
}

void Subpatcher_76::process (const SampleValue* const* inputs, std::size_t numInputs,
                             SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) noexcept
{
    beginBlock (numFrames);
    // Asked before the ramps render, so that a glide finishing inside this block does not count as
    // held while its earlier samples still move.
    const bool controlsHeld = frequencyRamp.isSettled() && gainRamp.isSettled() && qRamp.isSettled();
    // All three ramps get the same block start in samples, which keeps their glides aligned with
    // each other and with the offsets the input routines stored.
    frequencyRamp.render (frequencySignal.data(), blockSize, processedSamples);
    gainRamp.render (gainSignal.data(), blockSize, processedSamples);
    qRamp.render (qSignal.data(), blockSize, processedSamples);

    const SampleValue* gain = gainSignal.data();
    const SampleValue* q = qSignal.data();
    filterBlock (inputChannel (inputs, numInputs, 0), inputChannel (inputs, numInputs, 1),
                 outputChannel (outputs, numOutputs, 0), outputChannel (outputs, numOutputs, 1),
                 frequencySignal.data(), [gain] (std::size_t i) { return gain[i]; }, [q] (std::size_t i) { return q[i]; },
                 controlsHeld);
    endBlock();
}

bool Subpatcher_76::isHeld() const noexcept
{
    // Settled ramps alone are not enough: the last design may still belong to other values, so the
    // resting values are compared with it as well.
    return frequencyRamp.isSettled() && gainRamp.isSettled() && qRamp.isSettled()
        && restsOn (frequencyRamp.getValue(), gainRamp.getValue(), qRamp.getValue());
}

StereoBiquad Subpatcher_76::heldFilter() noexcept
{
    return heldFilterFor (frequencyRamp.getValue(), gainRamp.getValue(), qRamp.getValue());
}

void Subpatcher_76::onNumberMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, double value) noexcept
{
    // The chain stops at the first box that is addressed, even if the message is neither "valin"
    // nor "format", because deliverToBox reports the address match and not whether it acted.
    deliverToBox (tag, objectTag, number_obj_7_tag, number_obj_7, value, [&] { number_obj_7_value_set (value, time); })
        || deliverToBox (tag, objectTag, number_obj_4_tag, number_obj_4, value, [&] { number_obj_4_value_set (value, time); })
        || deliverToBox (tag, objectTag, number_obj_3_tag, number_obj_3, value, [&] { number_obj_3_value_set (value, time); })
        || deliverToBox (tag, objectTag, number_obj_18_tag, number_obj_18, value, [&] { number_obj_18_value_set (value, time); });
}

void Subpatcher_76::number_obj_7_value_set (double hertz, MillisecondTime time) noexcept
{
    // The clock moves first, because setTarget below reads the sampleOffset that this call
    // derives.
    advanceTime (time);
    frequencyRamp.setTarget (number_obj_7.receive (hertz), processedSamples, sampleOffset, sampleRate);
}

void Subpatcher_76::number_obj_4_value_set (double decibels, MillisecondTime time) noexcept
{
    // 0 dB becomes a gain of 1 and -20 dB becomes 0.1. Going through number_obj-3 keeps its
    // display in step and leaves the clock update to that routine; a gain entered there directly
    // does not change the dB box.
    number_obj_3_value_set (std::pow (10.0, number_obj_4.receive (decibels) * 0.05), time);
}

void Subpatcher_76::number_obj_3_value_set (double gain, MillisecondTime time) noexcept
{
    advanceTime (time);
    gainRamp.setTarget (number_obj_3.receive (gain), processedSamples, sampleOffset, sampleRate);
}

void Subpatcher_76::q_value_set (double q, MillisecondTime time) noexcept
{
    advanceTime (time);
    // Without a box on this path, the ramp gets q exactly as it was passed in.
    qRamp.setTarget (q, processedSamples, sampleOffset, sampleRate);
}

void Subpatcher_76::number_obj_18_value_set (double level, MillisecondTime time) noexcept
{
    // The clock stays put because no ramp is involved. A level of 50 gives -18 + 150 / 200 * 36 =
    // 9 dB, if the box passes it on unchanged.
    number_obj_18_decibels = levelToDecibels.map (number_obj_18.receive (level));
}

} // namespace halcyra
