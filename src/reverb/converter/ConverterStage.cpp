#include "reverb/converter/ConverterStage.h"

#include "reverb/lanes/FloatLanes.h"
#include "reverb/lanes/FloatLanesMath.h"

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

/// left and right side by side into pairs, a vector at a time.
void interleave (const float* left, const float* right, float* pairs, int count) noexcept
{
    constexpr int width = FloatLanes::width;
    const auto wholeVectors = count / width * width;
    FloatLanes low (0.0f), high (0.0f);

    for (int i = 0; i < wholeVectors; i += width)
    {
        FloatLanes::interleave (FloatLanes::load (left + i), FloatLanes::load (right + i), low, high);
        low.store (pairs + 2 * i);
        high.store (pairs + 2 * i + width);
    }

    for (int i = wholeVectors; i < count; ++i)
    {
        pairs[2 * i] = left[i];
        pairs[2 * i + 1] = right[i];
    }
}

/// The inverse of interleave; without right, the odd places are dropped.
void deinterleave (const float* pairs, float* left, float* right, int count) noexcept
{
    constexpr int width = FloatLanes::width;
    const auto wholeVectors = count / width * width;
    FloatLanes evens (0.0f), odds (0.0f);

    for (int i = 0; i < wholeVectors; i += width)
    {
        FloatLanes::deinterleave (FloatLanes::load (pairs + 2 * i), FloatLanes::load (pairs + 2 * i + width), evens, odds);
        evens.store (left + i);

        if (right != nullptr)
            odds.store (right + i);
    }

    for (int i = wholeVectors; i < count; ++i)
    {
        left[i] = pairs[2 * i];

        if (right != nullptr)
            right[i] = pairs[2 * i + 1];
    }
}
} // namespace

ConverterStage::ConverterStage (const ConverterPasses& lanePasses) noexcept
    : seed (UniformState::distinctSeed (this)), random (seed), passes (&lanePasses)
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
    const auto gain = 1.0f + drive;
    const auto clipScale = 0.9f / std::tanh (gain);

    for (int offset = 0; offset < numSamples; offset += chunkSize)
        processChunk (channelData, channels, offset, std::min (chunkSize, numSamples - offset), settings, gain, clipScale);
}

void ConverterStage::processChunk (float* const* channelData, int channels, int offset, int count,
                                   const ConverterRandomSettings& settings, float gain, float clipScale) noexcept
{
    // Both channels side by side; a mono buffer fills the second place with the first channel's values and
    // keeps the second channel's state untouched.
    const auto second = channels > 1 ? 1 : 0;
    const auto values = roundedUpToLanes (maxChannels * count);
    PairRow coefficients, offsets, shaped;

    // Even places draw from the generator's even lanes, odd places from its odd ones: still a stream of
    // its own for each channel.
    passes->drawCoefficients (random, settings, coefficients.data(), values);
    passes->drawDitherAndNoise (random, settings, offsets.data(), values);

    InputPairs input;
    const auto& left = state[0].highPass;
    const auto& right = state[(size_t) second].highPass;
    input[0] = left.x2;
    input[1] = right.x2;
    input[2] = left.x1;
    input[3] = right.x1;
    auto* const pairs = input.data() + 2 * maxChannels;
    interleave (channelData[0] + offset, channelData[second] + offset, pairs, count);
    std::fill (pairs + 2 * count, pairs + values, 0.0f);

    if (highPassOn)
    {
        // The recursion reads the feed-forward half from shaped, then overwrites it pair by pair.
        passes->feedForward (input.data(), highPass.b0, highPass.b1, highPass.b2, shaped.data(), values);
        filterAndQuantise<true> (shaped.data(), channels, count, coefficients, offsets, shaped);

        for (int channel = 0; channel < channels; ++channel)
        {
            state[(size_t) channel].highPass.x1 = pairs[2 * (count - 1) + channel];
            state[(size_t) channel].highPass.x2 = input[(size_t) (2 * count + channel)];
        }
    }
    else
    {
        filterAndQuantise<false> (pairs, channels, count, coefficients, offsets, shaped);
    }

    std::fill (shaped.begin() + 2 * count, shaped.begin() + values, 0.0f);
    passes->softClip (shaped.data(), values, gain, clipScale);

    // A mono buffer's second places went through the first channel's filters with other random values:
    // they are dropped.
    deinterleave (shaped.data(), channelData[0] + offset, channels > 1 ? channelData[1] + offset : nullptr, count);
}

template <bool withHighPass>
void ConverterStage::filterAndQuantise (const float* input, int channels, int count, const PairRow& coefficients,
                                        const PairRow& offsets, PairRow& shaped) noexcept
{
    const auto second = channels > 1 ? 1 : 0;
    const BiquadCoefficientsOf<FloatLanes> c { FloatLanes (highPass.b0), FloatLanes (highPass.b1), FloatLanes (highPass.b2),
                                               FloatLanes (highPass.a1), FloatLanes (highPass.a2) };
    const auto& left = state[0].highPass;
    const auto& right = state[(size_t) second].highPass;
    // Only the output history: the input's lives in front of the chunk's input pairs.
    DirectFormBiquad<FloatLanes> history { FloatLanes (0.0f), FloatLanes (0.0f), FloatLanes::pair (left.y1, right.y1),
                                           FloatLanes::pair (left.y2, right.y2) };
    auto lowpass1 = FloatLanes::pair (state[0].lowpass1, state[(size_t) second].lowpass1);
    auto lowpass2 = FloatLanes::pair (state[0].lowpass2, state[(size_t) second].lowpass2);

    const FloatLanes one (1.0f), lowest (-1.0f), levels (quantiserLevels), step (quantiserStep);

    for (int i = 0; i < count; ++i)
    {
        auto x = FloatLanes::loadPair (input + 2 * i);

        // The feed-forward half came in as x; the recursion adds the rest in the section's own order.
        if constexpr (withHighPass)
            x = history.recurse (x, c);

        // Both low-passes use this sample's coefficient, so the jitter moves both corners together. They
        // keep this form rather than DampingLowpass's x + (y - x) p: the two round differently, and the
        // quantiser that follows turns a difference in the last place into a whole step now and then.
        const auto p = FloatLanes::loadPair (coefficients.data() + 2 * i);
        lowpass1 = (one - p) * x + p * lowpass1;

        const auto clamped = min (max (FloatLanes::loadPair (offsets.data() + 2 * i) + lowpass1, lowest), one);
        // The step is a power of two, so multiplying by its inverse is the exact division.
        const auto quantised = step * roundHalfAway (clamped * levels);

        lowpass2 = (one - p) * quantised + p * lowpass2;
        lowpass2.storePair (shaped.data() + 2 * i);
    }

    const auto keep = [] (ChannelState& s, FloatLanes h1, FloatLanes h2, FloatLanes l1, FloatLanes l2, auto lane) {
        if constexpr (withHighPass)
        {
            s.highPass.y1 = lane (h1);
            s.highPass.y2 = lane (h2);
        }

        s.lowpass1 = lane (l1);
        s.lowpass2 = lane (l2);
    };
    keep (state[0], history.y1, history.y2, lowpass1, lowpass2, [] (FloatLanes v) { return v.first(); });

    if (channels > 1)
        keep (state[1], history.y1, history.y2, lowpass1, lowpass2, [] (FloatLanes v) { return v.second(); });
}

} // namespace halcyra
