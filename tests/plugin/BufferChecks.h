#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace halcyra::test
{
/// Fills every channel with white noise of the given peak amplitude from the given generator.
void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude);

/// Whether every sample of the buffer is finite.
bool allFinite (const juce::AudioBuffer<float>& buffer);

/// True when both buffers have the same shape and the same samples bit for bit.
bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
} // namespace halcyra::test
