/*
 * Writes random samples into JUCE float buffers and judges what a buffer holds. The checks walk
 * the channels in turn and keep no state, so an empty buffer counts as finite.
 */
#include "BufferChecks.h"

#include <cmath>
#include <cstring>

namespace halcyra::test
{
// Maps [0, 1) to [-amplitude, amplitude): a draw of 0.25 at amplitude 0.5 gives -0.25. Draws run
// channel by channel, so the shape decides which sample gets which draw.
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

float peakMagnitude (const juce::AudioBuffer<float>& buffer, int start)
{
    auto peak = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = juce::jmax (peak, buffer.getMagnitude (channel, start, buffer.getNumSamples() - start));

    return peak;
}

bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Must come first: memcmp below reads a's sample count from both buffers.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    // Comparing bytes tells 0.0f from -0.0f and lets NaNs with equal bits match.
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                         sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;

    return true;
}
} // namespace halcyra::test
