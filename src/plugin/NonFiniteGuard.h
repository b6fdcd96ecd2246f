#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** Replaces every NaN and infinity in the first numChannels channels with 0 and leaves every finite
    sample bit for bit as it was. A NaN reaching the reverb's feedback loop would never leave it.
*/
inline void replaceNonFiniteSamples (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    for (int channel = 0; channel < juce::jmin (numChannels, buffer.getNumChannels()); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
    }
}
