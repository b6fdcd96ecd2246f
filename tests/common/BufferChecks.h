#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Test signals and checks on JUCE buffers, shared by the plug-in, host and renderer suites.
namespace halcyra::test
{
/// Fills every channel with white noise of the given peak amplitude from the given generator.
void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude);

/// Whether every sample of the buffer is finite.
bool allFinite (const juce::AudioBuffer<float>& buffer);

/// The largest magnitude of any channel from sample `start` to the end.
float peakMagnitude (const juce::AudioBuffer<float>& buffer, int start = 0);

/// True when both buffers have the same shape and the same samples bit for bit.
bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
} // namespace halcyra::test
