#include "reverb/ConverterStage.h"

#include "reverb/FloatLanes.h"
#include "reverb/FloatLanesMath.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{
namespace
{
constexpr float twoPi = 6.28318530717958647692f;
constexpr float sqrt2 = 1.41421356237309504880f;
/// This many samples and the rest of the last vector of the widest passes, within a chunk row.
int roundedUpToLanes (int count) noexcept
{
    constexpr int width = UniformState::maxLanes;
    return (count + width - 1) / width * width;
}
} // namespace

ConverterStage::ConverterStage (const ConverterPasses& lanePasses) noexcept
    : random (UniformState::distinctSeed (this)), passes (&lanePasses)
{
}

void ConverterStage::prepare (double newSampleRate) noexcept
{
    highPassFrequency = 30.0f;
    sampleRate = static_cast<float> (newSampleRate);
    cutoff = 15000.0f;

    // Q = 1 / sqrt 2.
    const auto w = twoPi * highPassFrequency / sampleRate;
    highPass = cookbookHighPass (std::cos (w), std::sin (w) / sqrt2);

    pole = std::exp (-twoPi * cutoff / sampleRate);
}

void ConverterStage::prepareAsAdc (double newSampleRate) noexcept
{
    prepare (newSampleRate);
    noiseAmount = 2.0f;
}

void ConverterStage::prepareAsDac (double newSampleRate) noexcept
{
    prepare (newSampleRate);
    cutoff = 8000.0f;
    pole = std::exp (-twoPi * cutoff / sampleRate);
    ditherAmount = 0.6f;
    cutoffJitter = 0.005f;
    drive = 0.1f;
}

void ConverterStage::process (float* const* channelData, int numChannelsGiven, int numSamples) noexcept
{
    const auto channels = std::min ({ numChannelsGiven, numChannels, maxChannels });

    if (channels <= 0)
        return;

    const auto exponent = -twoPi * cutoff / sampleRate;
    const ConverterRandomSettings settings { pole, cutoffJitter, exponent, std::exp (exponent),
                                             quantiserStep * ditherAmount, noiseAmount * quantiserStep };
    // tanh (driven) / tanh (gain) * 0.9, with the constant factors in one.
    const auto clipScale = 0.9f / std::tanh (1.0f + drive);

    for (int offset = 0; offset < numSamples; offset += chunkSize)
        processChunk (channelData, channels, offset, std::min (chunkSize, numSamples - offset), settings, clipScale);
}

void ConverterStage::processChunk (float* const* channelData, int channels, int offset, int count,
                                   const ConverterRandomSettings& settings, float clipScale) noexcept
{
    const auto lanes = roundedUpToLanes (count);
    ChunkRows coefficients, offsets, shaped;

    for (int channel = 0; channel < channels; ++channel)
    {
        passes->drawCoefficients (random, settings, coefficients[(size_t) channel].data(), lanes);
        passes->drawDitherAndNoise (random, settings, offsets[(size_t) channel].data(), lanes);
    }

    if (highPassOn)
        filterAndQuantise<true> (channelData, channels, offset, count, coefficients, offsets, shaped);
    else
        filterAndQuantise<false> (channelData, channels, offset, count, coefficients, offsets, shaped);

    for (int channel = 0; channel < channels; ++channel)
    {
        auto& row = shaped[(size_t) channel];
        std::fill (row.begin() + count, row.begin() + lanes, 0.0f);
        passes->softClip (row.data(), lanes, clipScale);
        std::copy_n (row.begin(), count, channelData[channel] + offset);
    }
}

template <bool withHighPass>
void ConverterStage::filterAndQuantise (float* const* channelData, int channels, int offset, int count,
                                        const ChunkRows& coefficients, const ChunkRows& offsets,
                                        ChunkRows& shaped) noexcept
{
    // Both channels side by side; a mono buffer fills the second lane with the first channel's values and
    // keeps the second channel's state untouched.
    const auto second = channels > 1 ? 1 : 0;
    const float* const input[] { channelData[0] + offset, channelData[second] + offset };
    const auto pairOf = [second] (const ChunkRows& rows, int i) {
        return FloatLanes::pair (rows[0][(size_t) i], rows[(size_t) second][(size_t) i]);
    };

    const BiquadCoefficientsOf<FloatLanes> c { FloatLanes (highPass.b0), FloatLanes (highPass.b1), FloatLanes (highPass.b2),
                                               FloatLanes (highPass.a1), FloatLanes (highPass.a2) };
    const auto& left = state[0].highPass;
    const auto& right = state[(size_t) second].highPass;
    DirectFormBiquad<FloatLanes> history { FloatLanes::pair (left.x1, right.x1), FloatLanes::pair (left.x2, right.x2),
                                           FloatLanes::pair (left.y1, right.y1), FloatLanes::pair (left.y2, right.y2) };
    auto lowpass1 = FloatLanes::pair (state[0].lowpass1, state[(size_t) second].lowpass1);
    auto lowpass2 = FloatLanes::pair (state[0].lowpass2, state[(size_t) second].lowpass2);

    const FloatLanes one (1.0f), lowest (-1.0f), levels (quantiserLevels), step (quantiserStep), gain (1.0f + drive);

    for (int i = 0; i < count; ++i)
    {
        auto x = FloatLanes::pair (input[0][i], input[1][i]);

        if constexpr (withHighPass)
            x = history.process (x, c);

        // Both low-passes use this sample's coefficient, so the jitter moves both corners together. They
        // keep this form rather than DampingLowpass's x + (y - x) p: the two round differently, and the
        // quantiser that follows turns a difference in the last place into a whole step now and then.
        const auto p = pairOf (coefficients, i);
        lowpass1 = (one - p) * x + p * lowpass1;

        const auto clamped = min (max (pairOf (offsets, i) + lowpass1, lowest), one);
        // The step is a power of two, so multiplying by its inverse is the exact division.
        const auto quantised = step * roundHalfAway (clamped * levels);

        lowpass2 = (one - p) * quantised + p * lowpass2;
        const auto drivenPair = lowpass2 * gain;
        shaped[0][(size_t) i] = drivenPair.first();
        shaped[1][(size_t) i] = drivenPair.second();
    }

    const auto keep = [] (ChannelState& s, const DirectFormBiquad<FloatLanes>& h, FloatLanes l1, FloatLanes l2, auto lane) {
        s.highPass = { lane (h.x1), lane (h.x2), lane (h.y1), lane (h.y2) };
        s.lowpass1 = lane (l1);
        s.lowpass2 = lane (l2);
    };
    keep (state[0], history, lowpass1, lowpass2, [] (FloatLanes v) { return v.first(); });

    if (channels > 1)
        keep (state[1], history, lowpass1, lowpass2, [] (FloatLanes v) { return v.second(); });
}

} // namespace halcyra
