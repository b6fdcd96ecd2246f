#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>

/** Colours a signal the way a band-limited, low-resolution converter would: a 30 Hz high-pass, a one-pole
    low-pass whose corner wobbles randomly, triangular dither and uniform noise, quantisation to 13 bits, a
    second low-pass with the same corner, and a soft clip to 0.9.

    Works in place in single precision on up to two channels. Filter states persist across prepare and
    are cleared only by reset. The public settings may be changed after prepare while no block runs.
*/
class ConverterStage final
{
public:
    ConverterStage();

    /// Sets the sample rate and the coefficients derived from it, resetting cutoff to 15 kHz.
    void prepare (double newSampleRate);
    /// prepare, then the settings of the stage in front of the reverb.
    void prepareAsAdc (double newSampleRate);
    /// prepare, then the settings of the stage behind the reverb.
    void prepareAsDac (double newSampleRate);

    /// Back to silence: clears the filter states; settings and noise generator stay. No allocation.
    void reset() noexcept { channels = {}; }

    /// Processes the first min (buffer channels, numChannels) channels in place. Audio thread; no allocation.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /// Step of the 13-bit quantiser.
    static constexpr float quantiserLevels = 8192.0f;
    static constexpr float quantiserStep = 1.0f / quantiserLevels;

    int numChannels = 2;
    float sampleRate = 48000.0f;
    float cutoff = 15000.0f;              ///< corner of both low-passes, Hz
    float pole = 0.0f;                    ///< exp (-2 pi cutoff / sampleRate), the low-pass coefficient
    float highPassFrequency = 30.0f;      ///< Hz
    bool highPassOn = true;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f; ///< high-pass biquad, a0 = 1
    float ditherAmount = 1.0f;            ///< triangular dither amplitude in quantiser steps
    float cutoffJitter = 0.001f;          ///< relative random wobble of the cutoff, drawn every sample
    float noiseAmount = 0.3f;             ///< uniform noise amplitude in quantiser steps
    float drive = 0.03f;                  ///< saturation drive above unity

private:
    struct ChannelState
    {
        float lowpass1 = 0.0f, lowpass2 = 0.0f;
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f; ///< high-pass history
    };

    static constexpr int maxChannels = 2;

    void processChannel (float* samples, int numSamples, ChannelState& state) noexcept;
    float lowpassCoefficient() noexcept;
    float uniformAround0() noexcept;

    std::array<ChannelState, maxChannels> channels {};
    // Seeded from the address of this stage, the clock and a process-wide counter, so no two stages
    // produce the same noise.
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConverterStage)
};
