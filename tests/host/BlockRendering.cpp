/*
 * Bridges two ways of handling audio: callbacks that read one pair of channels and write another,
 * and JUCE processors, which overwrite the buffer they are given.
 */
#include "BlockRendering.h"

#include <algorithm>
#include <memory>

namespace halcyra::test
{
juce::AudioBuffer<float> renderInBlocks (const juce::AudioBuffer<float>& input, int blockSize, const BlockProcessor& process)
{
    juce::AudioBuffer<float> output (2, input.getNumSamples());
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        // With 1000 samples and a blockSize of 512 the blocks are 512 and 488. blockSize must be
        // above zero, or start never advances.
        const int frames = std::min (blockSize, input.getNumSamples() - start);
        const float* in[] = { input.getReadPointer (0, start), input.getReadPointer (1, start) };
        float* out[] = { output.getWritePointer (0, start), output.getWritePointer (1, start) };
        process (in, out, frames);
    }
    return output;
}

BlockProcessor processBlocksOf (juce::AudioProcessor& processor, int maxBlockSize)
{
    // std::function copies its callable, so the copies share this one scratch buffer. The
    // processor is captured by reference and must outlive them.
    auto block = std::make_shared<juce::AudioBuffer<float>> (2, maxBlockSize);
    return [&processor, block] (const float* const in[2], float* const out[2], int frames) {
        juce::MidiBuffer midi;
        // The last flag keeps the existing allocation when the size shrinks, so a short final
        // block reaches the processor at its true length without a new allocation.
        block->setSize (2, frames, false, false, true);
        for (int channel = 0; channel < 2; ++channel)
            block->copyFrom (channel, 0, in[channel], frames);
        processor.processBlock (*block, midi);
        for (int channel = 0; channel < 2; ++channel)
            std::copy_n (block->getReadPointer (channel), frames, out[channel]);
    };
}
} // namespace halcyra::test
