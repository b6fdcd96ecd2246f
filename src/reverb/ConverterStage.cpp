#include "reverb/ConverterStage.h"

#include "reverb/FloatLanesMath.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{
namespace
{
constexpr float twoPi = 6.28318530717958647692f;
constexpr float sqrt2 = 1.41421356237309504880f;
constexpr int width = FloatLanes::width;

/// The lanes of this many samples, whole vectors, within a chunk row.
int roundedUpToLanes (int count) noexcept
{
    return (count + width - 1) / width * width;
}
} // namespace

ConverterStage::ConverterStage() noexcept : random (UniformSource::distinctSeed (this)) {}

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

    for (int offset = 0; offset < numSamples; offset += chunkSize)
        processChunk (channelData, channels, offset, std::min (chunkSize, numSamples - offset));
}

void ConverterStage::processChunk (float* const* channelData, int channels, int offset, int count) noexcept
{
    ChunkRows coefficients, offsets, shaped;
    drawCoefficients (coefficients, channels, count);
    drawDitherAndNoise (offsets, channels, count);

    if (highPassOn)
        filterAndQuantise<true> (channelData, channels, offset, count, coefficients, offsets, shaped);
    else
        filterAndQuantise<false> (channelData, channels, offset, count, coefficients, offsets, shaped);

    // tanh (driven) / tanh (gain) * 0.9, with the constant factors in one.
    const FloatLanes scale (0.9f / std::tanh (1.0f + drive));

    for (int channel = 0; channel < channels; ++channel)
    {
        auto& row = shaped[(size_t) channel];
        std::fill (row.begin() + count, row.begin() + roundedUpToLanes (count), 0.0f);

        for (int i = 0; i < count; i += width)
            (tanhLanes (FloatLanes::load (row.data() + i)) * scale).store (row.data() + i);

        std::copy_n (row.begin(), count, channelData[channel] + offset);
    }
}

void ConverterStage::drawCoefficients (ChunkRows& coefficients, int channels, int count) noexcept
{
    const auto lanes = roundedUpToLanes (count);

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* row = coefficients[(size_t) channel].data();

        if (cutoffJitter <= 0.0f)
        {
            std::fill_n (row, lanes, pole);
            continue;
        }

        // exp (k (1 + (u - 1/2) jitter)) = exp (k) exp (d) with d = (u - 1/2) k jitter. While |d| stays
        // below 1/16, four terms of the series give exp (d) to a fifth of a unit in the last place.
        const auto exponent = -twoPi * cutoff / sampleRate;
        const auto spread = exponent * cutoffJitter;
        const FloatLanes half (0.5f), one (1.0f);

        if (std::fabs (spread) * 0.5f <= 1.0f / 16.0f)
        {
            const FloatLanes steady (std::exp (exponent)), d1 (spread), c2 (0.5f), c3 (1.0f / 6.0f), c4 (1.0f / 24.0f);

            for (int i = 0; i < lanes; i += width)
            {
                const auto d = (random.next() - half) * d1;
                (steady * (one + d * (one + d * (c2 + d * (c3 + d * c4))))).store (row + i);
            }
        }
        else
        {
            const FloatLanes jitter (cutoffJitter), corner (cutoff), toExponent (-twoPi / sampleRate);

            for (int i = 0; i < lanes; i += width)
            {
                const auto jitteredCutoff = corner * (one + (random.next() - half) * jitter);
                expLanes (jitteredCutoff * toExponent).store (row + i);
            }
        }
    }
}

void ConverterStage::drawDitherAndNoise (ChunkRows& offsets, int channels, int count) noexcept
{
    const auto lanes = roundedUpToLanes (count);
    const bool dithered = ditherAmount > 0.0f, noisy = noiseAmount > 0.0f;
    const FloatLanes half (0.5f), ditherScale (quantiserStep * ditherAmount), noiseScale (noiseAmount * quantiserStep);

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* row = offsets[(size_t) channel].data();

        for (int i = 0; i < lanes; i += width)
        {
            // Triangular dither: the sum of two uniforms around 0.
            auto sum = FloatLanes (0.0f);

            if (dithered)
            {
                const auto first = random.next() - half;
                sum = ((first + (random.next() - half)) * ditherScale);
            }

            if (noisy)
                sum = sum + (random.next() - half) * noiseScale;

            sum.store (row + i);
        }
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

        // Both low-passes use this sample's coefficient, so the jitter moves both corners together.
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
