#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace halcyra::test
{

/// Whether every sample of the first numSamples of every channel is finite and within [-1, 1].
inline bool isBoundedAudio (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < numSamples; ++i)
            if (! (std::abs (buffer.getSample (channel, i)) <= 1.0f))
                return false;

    return true;
}

/// Fills the first numSamples of every channel with white noise of the given peak amplitude.
inline void fillWithNoise (juce::AudioBuffer<float>& buffer, int numSamples, juce::Random& random, float amplitude)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
}

} // namespace halcyra::test
