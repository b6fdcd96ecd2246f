#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Switches between the processed signal and the dry input with a short linear cross-fade, so that
    neither switch clicks on a sustained sound.

    The processing keeps running while bypassed: the reverb goes on hearing the input, and un-bypassing
    fades into its tail as it would sound had it never been bypassed, instead of a tail frozen at the
    moment of bypassing or an empty one. prepare allocates; everything else is allocation-free.
*/
class BypassCrossfade final
{
public:
    BypassCrossfade();

    /// Sizes the dry copy for blocks of up to maximumBlockSize (longer blocks run in stretches).
    void prepare (double sampleRate, int maximumBlockSize);

    /// Where the fade heads: the dry input (bypassed) or the processed signal. The first call after
    /// prepare or reset takes the state at once.
    void setBypassed (bool shouldBeBypassed) noexcept;
    /// Ends a fade in progress at once; the next block starts in the state it asks for.
    void reset() noexcept;

    /// True when the output is the processed signal alone: not bypassed, and no fade running.
    bool isProcessedOnly() const noexcept;

    /** Runs process (stretch) over the buffer in stretches of at most the prepared size and mixes each
        processed stretch with the input it replaced, by the fade's gain at each sample.
    */
    template <typename Process>
    void run (juce::AudioBuffer<float>& buffer, Process&& process)
    {
        const auto capacity = dry.getNumSamples();
        const auto numChannels = juce::jmin (buffer.getNumChannels(), dry.getNumChannels());

        for (int start = 0; start < buffer.getNumSamples(); start += capacity)
        {
            const auto length = juce::jmin (capacity, buffer.getNumSamples() - start);

            for (int channel = 0; channel < numChannels; ++channel)
                dry.copyFrom (channel, 0, buffer, channel, start, length);

            // Refers to the buffer's own channels: no allocation for up to 32 of them.
            juce::AudioBuffer<float> stretch { buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length };
            process (stretch);
            mixDryInto (stretch, numChannels);
        }
    }

private:
    void mixDryInto (juce::AudioBuffer<float>& processed, int numChannels) noexcept;

    static constexpr double fadeSeconds = 0.005;

    juce::SmoothedValue<float> processedGain;
    juce::AudioBuffer<float> dry;
    bool starting = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassCrossfade)
};
