/*
 * Renders a per-sample cutoff signal from a ramp and runs both channels through the inherited
 * filter with it. A number message passes through the box into the ramp, and the next process()
 * call picks it up. prepareToProcess must come first, because process() writes into the buffer it
 * grows.
 */
#include "CutoffSubpatcher.h"

namespace halcyra
{

CutoffSubpatcher::CutoffSubpatcher (const char* name, BiquadDesigner::Mode mode)
    : FilterSubpatcher (name, mode), number_obj_37_tag (addObjectName ("number_obj-37"))
{
}

void CutoffSubpatcher::initialize() noexcept
{
    number_obj_37 = NumberBox {};
    cutoffRamp.reset();
    resetFilter();
}

void CutoffSubpatcher::prepareToProcess (double newSampleRate, std::size_t newMaxBlockSize, bool force)
{
    prepareFilter (newSampleRate, newMaxBlockSize, force);
    growSignal (cutoffSignal, newMaxBlockSize);
}

void CutoffSubpatcher::process (const SampleValue* const* inputs, std::size_t numInputs,
                                SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) noexcept
{
    beginBlock (numFrames);
    // Read before render(), which can finish the last glide: asked afterwards, a block whose
    // cutoff still moved would be passed on as held.
    const bool cutoffHeld = cutoffRamp.isSettled();
    cutoffRamp.render (cutoffSignal.data(), blockSize, processedSamples);

    const auto unity = [] (std::size_t) { return 1.0; };
    filterBlock (inputChannel (inputs, numInputs, 0), inputChannel (inputs, numInputs, 1),
                 outputChannel (outputs, numOutputs, 0), outputChannel (outputs, numOutputs, 1),
                 cutoffSignal.data(), unity, unity, cutoffHeld);
    endBlock();
}

void CutoffSubpatcher::onNumberMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, double value) noexcept
{
    deliverToBox (tag, objectTag, number_obj_37_tag, number_obj_37, value, [&] { number_obj_37_value_set (value, time); });
}

void CutoffSubpatcher::number_obj_37_value_set (double hertz, MillisecondTime time) noexcept
{
    // Goes first, since setTarget takes the clock and offset as the event's position.
    advanceTime (time);
    cutoffRamp.setTarget (number_obj_37.receive (hertz), processedSamples, sampleOffset, sampleRate);
}

} // namespace halcyra
