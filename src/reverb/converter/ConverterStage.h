#pragma once

#include "reverb/BiquadSection.h"
#include "reverb/converter/ConverterPasses.h"
#include "reverb/lanes/UniformState.h"

#include <array>
#include <cstdint>

namespace halcyra
{

/** Colours a signal the way a band-limited, low-resolution converter would: a 30 Hz high-pass, a one-pole
    low-pass whose corner wobbles randomly, triangular dither and uniform noise, quantisation to 13 bits, a
    second low-pass with the same corner, and a soft clip to 0.9.

    Works in place in single precision on up to two channels, side by side in one register where the
    filters recur, and across samples (with the widest passes the CPU runs) for the random corner, the
    noise and the soft clip. Filter states persist across prepare and are cleared only by reset. The public
    settings may be changed after prepare while no block runs.
*/
class ConverterStage final
{
public:
    explicit ConverterStage (const ConverterPasses& lanePasses = fastestConverterPasses()) noexcept;
    ConverterStage (const ConverterStage&) = delete;
    ConverterStage& operator= (const ConverterStage&) = delete;

    /// Sets the sample rate and the coefficients derived from it, resetting cutoff to 15 kHz.
    void prepare (double newSampleRate) noexcept;
    /// prepare, then the settings of the stage in front of the reverb.
    void prepareAsAdc (double newSampleRate) noexcept;
    /// prepare, then the settings of the stage behind the reverb.
    void prepareAsDac (double newSampleRate) noexcept;

    /// Back to silence and to the stage's first noise: clears the filter states and restarts the noise
    /// generator from its seed, so that a reset stage repeats what it rendered first. Settings stay. No
    /// allocation.
    void reset() noexcept
    {
        state = {};
        random = UniformState { seed };
    }

    /// Processes the first min (numChannelsGiven, numChannels) channels in place. No allocation.
    void process (float* const* channelData, int numChannelsGiven, int numSamples) noexcept;

    /// Step of the 13-bit quantiser.
    static constexpr float quantiserLevels = 8192.0f;
    static constexpr float quantiserStep = 1.0f / quantiserLevels;

    int numChannels = 2;
    float sampleRate = 48000.0f;
    float cutoff = 15000.0f;              ///< corner of both low-passes, Hz
    float pole = 0.0f;                    ///< exp (-2 pi cutoff / sampleRate), the low-pass coefficient
    float highPassFrequency = 30.0f;      ///< Hz
    bool highPassOn = true;
    BiquadCoefficientsOf<float> highPass { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    float ditherAmount = 1.0f;            ///< triangular dither amplitude in quantiser steps
    float cutoffJitter = 0.001f;          ///< relative random wobble of the cutoff, drawn every sample
    float noiseAmount = 0.3f;             ///< uniform noise amplitude in quantiser steps
    float drive = 0.03f;                  ///< saturation drive above unity

private:
    static constexpr int maxChannels = 2;
    static constexpr int chunkSize = 64; // a multiple of the widest passes' lanes

    struct ChannelState
    {
        DirectFormBiquad<float> highPass;
        float lowpass1 = 0.0f, lowpass2 = 0.0f;
    };

    /// Per-sample values of one chunk, the channels side by side: left at even places, right at odd ones.
    using PairRow = std::array<float, maxChannels * chunkSize>;
    /// The high-pass's two previous input pairs, then a chunk's input pairs.
    using InputPairs = std::array<float, 2 * maxChannels + maxChannels * chunkSize>;

    void processChunk (float* const* channelData, int channels, int offset, int count,
                       const ConverterRandomSettings& settings, float gain, float clipScale) noexcept;
    template <bool withHighPass>
    void filterAndQuantise (const float* input, int channels, int count, const PairRow& coefficients,
                            const PairRow& offsets, PairRow& shaped) noexcept;

    std::array<ChannelState, maxChannels> state {};
    std::uint64_t seed;
    UniformState random;
    const ConverterPasses* passes;
};

} // namespace halcyra
