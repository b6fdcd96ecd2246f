#include "ProcessorTestSupport.h"

#include <cmath>
#include <cstring>

namespace halcyra::test
{
void setParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float realValue)
{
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
        block.clear();
        fill (b, block);
        processor.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, b * testBlockSize, block, channel, 0, testBlockSize);
    }

    return output;
}

void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                         sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;

    return true;
}
} // namespace halcyra::test
