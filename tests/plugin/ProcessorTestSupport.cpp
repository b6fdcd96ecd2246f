/*
 * Gives the plugin tests one way to set parameters, prepare a processor and run audio through it.
 * Preparing comes before running, since it sets the channel layout and the rate and block size
 * used here.
 */
#include "ProcessorTestSupport.h"

namespace halcyra::test
{
void setParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float realValue)
{
    // The id must name an existing parameter, because an unknown one yields a null pointer.
    auto* parameter = parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

float getParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
{
    return parameters.getRawParameterValue (id)->load();
}

void prepareProcessor (PluginProcessor& processor, bool monoInput)
{
    const auto input = monoInput ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    processor.setPlayConfigDetails (input.size(), 2, testSampleRate, testBlockSize);
    processor.prepareToPlay (testSampleRate, testBlockSize);
}

juce::AudioBuffer<float> processBlocks (PluginProcessor& processor, int numBlocks,
                                        const std::function<void (int, juce::AudioBuffer<float>&)>& fill)
{
    juce::AudioBuffer<float> block (2, testBlockSize);
    juce::AudioBuffer<float> output (2, numBlocks * testBlockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < numBlocks; ++b)
    {
        // Clearing gives silence wherever fill writes nothing, instead of the previous block's
        // output, which processing left in place.
        block.clear();
        fill (b, block);
        processor.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, b * testBlockSize, block, channel, 0, testBlockSize);
    }

    return output;
}

} // namespace halcyra::test
