/*
 * Filters, dithers, quantises and saturates audio in place, one sample at a time. A prepare call
 * derives the coefficients, which process then uses with each channel's own filter history. The
 * random generator is shared, and the channels run one after the other, so the second continues
 * the number sequence where the first left off.
 */
#include "ConverterStage.h"

#include <cmath>

ConverterStage::ConverterStage() = default;

void ConverterStage::prepare (double newSampleRate)
{
    highPassFrequency = 30.0f;
    sampleRate = static_cast<float> (newSampleRate);
    cutoff = 15000.0f;

    // Cookbook high-pass, Q = 1/sqrt 2, normalised so that a0 = 1.
    const auto w = juce::MathConstants<float>::twoPi * highPassFrequency / sampleRate;
    const auto c = std::cos (w);
    const auto alpha = std::sin (w) / juce::MathConstants<float>::sqrt2;
    const auto k = 1.0f / (1.0f + alpha);
    b0 = (1.0f + c) / 2.0f * k;
    b2 = b0;
    b1 = -(1.0f + c) * k;
    a1 = -2.0f * c * k;
    a2 = (1.0f - alpha) * k;

    pole = std::exp (-juce::MathConstants<float>::twoPi * cutoff / sampleRate);
}

void ConverterStage::prepareAsAdc (double newSampleRate)
{
    prepare (newSampleRate);
    // The uniforms span -0.5 to 0.5, so 2 gives noise of up to one quantiser step either way.
    noiseAmount = 2.0f;
}

void ConverterStage::prepareAsDac (double newSampleRate)
{
    prepare (newSampleRate);
    cutoff = 8000.0f;
    // prepare has already computed the pole for 15 kHz, so it must be derived again once the
    // cutoff changes.
    pole = std::exp (-juce::MathConstants<float>::twoPi * cutoff / sampleRate);
    ditherAmount = 0.6f;
    cutoffJitter = 0.005f;
    drive = 0.1f;
}

void ConverterStage::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // numChannels is a public setting, so maxChannels keeps the index within the stored states.
    const auto channelsToProcess = juce::jmin (buffer.getNumChannels(), numChannels, maxChannels);

    for (int channel = 0; channel < channelsToProcess; ++channel)
        processChannel (buffer.getWritePointer (channel), buffer.getNumSamples(),
                        channels[static_cast<size_t> (channel)]);
}

void ConverterStage::processChannel (float* samples, int numSamples, ChannelState& state) noexcept
{
    const auto gain = 1.0f + drive;
    // Dividing by this brings a full-scale input of 1 back to 1 before the final factor, so it
    // leaves at 0.9.
    const auto normalisation = std::tanh (gain);

    for (int i = 0; i < numSamples; ++i)
    {
        auto x = samples[i];

        if (highPassOn)
        {
            const auto y = b0 * x + b1 * state.x1 + b2 * state.x2 - a1 * state.y1 - a2 * state.y2;
            state.x2 = state.x1;
            state.x1 = x;
            state.y2 = state.y1;
            state.y1 = y;
            x = y;
        }

        // Both low-passes use this sample's coefficient, so the jitter moves both corners together.
        const auto p = lowpassCoefficient();
        state.lowpass1 = (1.0f - p) * x + p * state.lowpass1;

        // Uniforms are drawn in a fixed order (jitter, two for dither, noise), each only when in use.
        const auto dither = ditherAmount > 0.0f
                                ? (uniformAround0() + uniformAround0()) * quantiserStep * ditherAmount
                                : 0.0f;
        const auto noise = noiseAmount > 0.0f ? uniformAround0() * noiseAmount * quantiserStep : 0.0f;

        // Clamped after dither and noise are added, so the quantised value stays within -1 to 1.
        // An input of 0.3 then scales to 2457.6 and rounds to step 2458.
        const auto clamped = juce::jlimit (-1.0f, 1.0f, dither + state.lowpass1 + noise);
        // The step is a power of two, so multiplying by its inverse is the exact division.
        const auto quantised = quantiserStep * std::round (clamped * quantiserLevels);

        state.lowpass2 = (1.0f - p) * quantised + p * state.lowpass2;
        samples[i] = std::tanh (state.lowpass2 * gain) / normalisation * 0.9f;
    }
}

float ConverterStage::lowpassCoefficient() noexcept
{
    // Without jitter the stored pole serves every sample and no random number is drawn.
    if (cutoffJitter <= 0.0f)
        return pole;

    // With a cutoff of 8000 and a jitter of 0.005 the corner moves between about 7980 and 8020 Hz.
    const auto jitteredCutoff = cutoff * (1.0f + uniformAround0() * cutoffJitter);
    return std::exp (-juce::MathConstants<float>::twoPi * jitteredCutoff / sampleRate);
}

float ConverterStage::uniformAround0() noexcept
{
    return random.nextFloat() - 0.5f;
}
