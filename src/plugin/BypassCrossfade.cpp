/*
 * Blends processed and dry sound with one smoothed gain, where 1 is fully processed and 0 fully
 * dry. prepare comes first, setBypassed then picks the gain's target, and mixDryInto advances the
 * gain as it mixes.
 */
#include "BypassCrossfade.h"

#include <utility>

BypassCrossfade::BypassCrossfade()
{
    processedGain.setCurrentAndTargetValue (1.0f);
}

void BypassCrossfade::prepare (double sampleRate, int maximumBlockSize)
{
    // At least one sample, because run advances by this size and would never finish with zero.
    dry.setSize (2, juce::jmax (1, maximumBlockSize));
    processedGain.reset (sampleRate, fadeSeconds);
    starting = true;
}

void BypassCrossfade::setBypassed (bool shouldBeBypassed) noexcept
{
    const auto target = shouldBeBypassed ? 0.0f : 1.0f;

    // Nothing was playing before the first block, so there is nothing to fade from.
    if (std::exchange (starting, false))
        processedGain.setCurrentAndTargetValue (target);
    else
        processedGain.setTargetValue (target);
}

void BypassCrossfade::reset() noexcept
{
    processedGain.setCurrentAndTargetValue (processedGain.getTargetValue());
    starting = true;
}

bool BypassCrossfade::isProcessedOnly() const noexcept
{
    return ! processedGain.isSmoothing() && processedGain.getTargetValue() == 1.0f;
}

void BypassCrossfade::mixDryInto (juce::AudioBuffer<float>& processed, int numChannels) noexcept
{
    for (int i = 0; i < processed.getNumSamples(); ++i)
    {
        // Drawn once per sample, outside the channel loop, so that all channels share one gain and
        // the fade keeps its length.
        const auto gain = processedGain.getNextValue();

        for (int channel = 0; channel < numChannels; ++channel)
        {
            // Either end of the fade gives one of the two signals exactly.
            processed.setSample (channel, i, gain * processed.getSample (channel, i) + (1.0f - gain) * dry.getSample (channel, i));
        }
    }
}
