/*
 * Runs the patch from createPatcher inside a CoreObject and aborts through fail when a result
 * breaks its limits. render generates repeatable noise, processes one block and checks the output
 * samples, while checkParameters compares the current values with their declared ranges.
 */
#include "EngineRig.h"

#include "FuzzFailure.h"

#include <engine/Engine.h>
#include <engine/PatcherInterface.h>
#include <patcher/PatcherFactory.h>

#include <algorithm>
#include <cmath>

namespace halcyra::fuzz
{

// The buffers get their full length once, so render never resizes them and must stay within
// maxFrames.
EngineRig::EngineRig() : coreObject (createPatcher())
{
    for (auto* channels : { &inputs, &outputs })
        for (auto& channel : *channels)
            channel.resize (maxFrames);
}

PatcherInterface& EngineRig::patcher() noexcept
{
    return coreObject.getEngine().getPatcher();
}

bool EngineRig::prepare (double sampleRate, std::size_t maxBlockSize, bool force)
{
    return coreObject.prepareToProcess (sampleRate, maxBlockSize, force);
}

void EngineRig::render (const Block& block)
{
    const auto frames = std::min (block.frames, maxFrames);
    // The state runs on from the first channel into the second, so the channels differ, yet the
    // same seed always gives the same block.
    auto state = block.seed;

    for (auto& channel : inputs)
        for (std::size_t i = 0; i < frames; ++i)
        {
            state = state * 1664525u + 1013904223u;
            // The upper 24 bits, 0 to 16777215, fit a float exactly and map to -1 up to just below
            // 1 before scaling; 8388608 gives 0.
            channel[i] = block.amplitude * (static_cast<float> (state >> 8) * (2.0f / 16777216.0f) - 1.0f);
        }

    float* inputPointers[] = { inputs[0].data(), inputs[1].data() };
    float* outputPointers[] = { outputs[0].data(), outputs[1].data() };
    // In place, the results land in the input buffers, so the check below must read through this
    // pointer.
    auto* const* written = block.inPlace ? inputPointers : outputPointers;
    const auto numOutputs = std::min<std::size_t> (block.numOutputs, 2);

    coreObject.process (inputPointers, std::min<std::size_t> (block.numInputs, 2), written, numOutputs, frames);

    // The comparison is negated because NaN fails every ordered comparison; testing for > 1 would
    // let it through.
    for (std::size_t channel = 0; channel < numOutputs; ++channel)
        for (std::size_t i = 0; i < frames; ++i)
            if (const auto sample = written[channel][i]; ! (std::abs (sample) <= 1.0f))
                fail ("output sample not finite or outside [-1, 1]", sample, static_cast<long> (i));
}

void EngineRig::checkParameters()
{
    // Until its first block delivers the start-up resends, the patch holds 0 in some slots below their range.
    if (coreObject.getEngine().getCurrentTime() <= 0.0)
        return;

    for (ParameterIndex index = 0; index < coreObject.getNumParameters(); ++index)
    {
        ParameterDescriptor descriptor;
        coreObject.getParameterInfo (index, descriptor);
        const auto value = coreObject.getParameterValue (index);

        // Written as a negated range test for the same reason, so NaN is reported as well.
        if (! (value >= descriptor.min && value <= descriptor.max))
            fail ("parameter value not finite or outside its range", value, static_cast<long> (index));
    }
}

} // namespace halcyra::fuzz
