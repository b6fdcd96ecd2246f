/*
 * Turns fuzzer bytes into engine calls made through the shared rig. prepare picks a rate and
 * maximum block size, render bases its block lengths on the last size accepted, and setParameter
 * mixes valid and invalid indices, values and times. The first two also advance the counters that
 * exhausted checks.
 */
#include "EngineOps.h"

#include "FuzzValues.h"

#include <engine/Engine.h>

#include <algorithm>

namespace halcyra::fuzz
{

void EngineOps::prepare (FuzzedDataProvider& data)
{
    static constexpr double commonRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 22050.0 };

    const auto sampleRate = data.ConsumeBool() ? data.PickValueInArray (commonRates)
                                               : data.ConsumeFloatingPointInRange (8000.0, 384000.0);
    const auto blockSize = data.ConsumeIntegralInRange<std::size_t> (0, 4096);

    // The size is remembered only when the rig returns true, while the attempt below counts either
    // way, so repeated calls still reach the cap.
    if (rig.prepare (sampleRate, blockSize, data.ConsumeBool()))
        maxBlockSize = blockSize;
    ++prepares;
}

void EngineOps::render (FuzzedDataProvider& data)
{
    static constexpr float amplitudes[] = { 0.0f, 1.0e-40f, 0.01f, 0.5f, 1.0f, 8.0f, 1.0e6f };

    EngineRig::Block block;
    // Before a prepare has succeeded the maximum is 0, giving 0 to 7 frames. A maximum of 512
    // gives up to 1543, and 4096 would give 12295, which is cut to 8192.
    block.frames = std::min (data.ConsumeIntegralInRange<std::size_t> (0, 3 * maxBlockSize + 7), EngineRig::maxFrames);
    block.numInputs = data.ConsumeIntegralInRange<std::size_t> (0, 2);
    block.numOutputs = data.ConsumeIntegralInRange<std::size_t> (0, 2);
    block.inPlace = data.ConsumeBool();
    block.amplitude = data.PickValueInArray (amplitudes);
    block.seed = data.ConsumeIntegral<std::uint32_t>();

    rig.render (block);
    framesRendered += block.frames;
}

void EngineOps::setParameter (FuzzedDataProvider& data)
{
    auto& core = rig.core();
    const auto numParameters = core.getNumParameters();

    ParameterIndex index;
    // Six of the eight choices take the last branch, whose range includes numParameters itself,
    // the first index past the end.
    switch (data.ConsumeIntegralInRange (0, 7))
    {
        case 0: index = invalidParameterIndex; break;
        case 1: index = data.ConsumeIntegral<ParameterIndex>(); break;
        default: index = data.ConsumeIntegralInRange<ParameterIndex> (0, numParameters); break;
    }

    ParameterDescriptor descriptor;
    core.getParameterInfo (index, descriptor);
    const auto value = consumeAnyDouble (data, descriptor.min, descriptor.max);

    // Time 0 is what the plug-in sends; anything else is stamped on the engine clock, past or future.
    const auto now = core.getEngine().getCurrentTime();
    // The window runs from 50 ms before the engine's current time to 200 ms after it, though
    // consumeAnyDouble may also return values far outside it or NaN.
    const auto time = data.ConsumeBool() ? 0.0 : consumeAnyDouble (data, now - 50.0, now + 200.0);

    core.setParameterValue (index, value, time);
}

} // namespace halcyra::fuzz
