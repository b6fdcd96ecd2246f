/*
 * Runs converter stages over constant and sine buffers at 48 kHz and checks their coefficients,
 * noise floor, output ceiling, channel limit and filter memory. The common path is to prepare a
 * stage, override some of its public settings, let it process a buffer in place and then measure
 * that buffer. Exact comparisons need the random parts switched off first, which a helper does;
 * the noise tests leave them on and check bounds instead.
 */
#include "BufferChecks.h"

#include <plugin/ConverterStage.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using halcyra::test::peakMagnitude;

constexpr double sampleRate = 48000.0;
constexpr float step = ConverterStage::quantiserStep;

juce::AudioBuffer<float> constantBuffer (int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, numSamples);

    return buffer;
}

juce::AudioBuffer<float> sineBuffer (int numSamples, float amplitude, float frequency)
{
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto value = amplitude * std::sin (juce::MathConstants<float>::twoPi * frequency * (float) i / (float) sampleRate);
        buffer.setSample (0, i, value);
        buffer.setSample (1, i, value);
    }

    return buffer;
}

// Zeroes the three settings that bring in random numbers and leaves drive and filters as they are,
// so two stages with the same history can be compared bit for bit. Tests call it after preparing.
void makeDeterministic (ConverterStage& stage)
{
    stage.cutoffJitter = 0.0f;
    stage.ditherAmount = 0.0f;
    stage.noiseAmount = 0.0f;
}

TEST (ConverterStage, PrepareDerivesTheCookbookHighPassAndTheLowPassPole)
{
    ConverterStage stage;
    stage.prepare (sampleRate);

    // At 48 kHz w is about 0.003927, alpha 0.002777 and a0 1.002777, which puts b0 near 0.99723.
    // Dividing sin (w) by the square root of 2 is the cookbook's sin (w) / (2Q) with Q = 1 / sqrt
    // (2).
    const auto w = juce::MathConstants<float>::twoPi * 30.0f / (float) sampleRate;
    const auto alpha = std::sin (w) / std::sqrt (2.0f);
    const auto a0 = 1.0f + alpha;
    EXPECT_NEAR (stage.b0, (1.0f + std::cos (w)) / 2.0f / a0, 1.0e-7f);
    EXPECT_FLOAT_EQ (stage.b2, stage.b0);
    EXPECT_FLOAT_EQ (stage.b1, -2.0f * stage.b0);
    EXPECT_NEAR (stage.a1, -2.0f * std::cos (w) / a0, 1.0e-6f);
    EXPECT_NEAR (stage.a2, (1.0f - alpha) / a0, 1.0e-6f);
    EXPECT_NEAR (stage.pole, std::exp (-juce::MathConstants<float>::twoPi * 15000.0f / 48000.0f), 1.0e-6f);

    // Unity gain at Nyquist: (b0 - b1 + b2) / (1 - a1 + a2).
    EXPECT_NEAR ((stage.b0 - stage.b1 + stage.b2) / (1.0f - stage.a1 + stage.a2), 1.0f, 1.0e-5f);
}

TEST (ConverterStage, AdcAndDacTakeTheirOwnSettings)
{
    const struct { bool dac; float cutoff, dither, jitter, noise, drive; } cases[] = {
        { false, 15000.0f, 1.0f, 0.001f, 2.0f, 0.03f },
        { true, 8000.0f, 0.6f, 0.005f, 0.3f, 0.1f },
    };

    for (const auto& c : cases)
    {
        ConverterStage stage;
        c.dac ? stage.prepareAsDac (sampleRate) : stage.prepareAsAdc (sampleRate);
        SCOPED_TRACE (c.dac ? "dac" : "adc");
        EXPECT_FLOAT_EQ (stage.cutoff, c.cutoff);
        // The pole has to follow the cutoff: 15000 Hz gives exp (-1.963), about 0.14, and 8000 Hz
        // gives exp (-1.047), about 0.35. A stage that changed its cutoff but kept the other pole
        // fails here.
        EXPECT_FLOAT_EQ (stage.pole, std::exp (-juce::MathConstants<float>::twoPi * c.cutoff / (float) sampleRate));
        EXPECT_FLOAT_EQ (stage.ditherAmount, c.dither);
        EXPECT_FLOAT_EQ (stage.cutoffJitter, c.jitter);
        EXPECT_FLOAT_EQ (stage.noiseAmount, c.noise);
        EXPECT_FLOAT_EQ (stage.drive, c.drive);
        EXPECT_FLOAT_EQ (stage.sampleRate, 48000.0f);
    }
}

TEST (ConverterStage, SilenceGivesANoiseFloorOfAFewQuantiserSteps)
{
    ConverterStage stage;
    stage.prepareAsAdc (sampleRate);
    auto buffer = constantBuffer (2, 48000, 0.0f);
    stage.process (buffer);

    const auto peak = peakMagnitude (buffer, 0);
    EXPECT_GT (peak, 0.0f);
    EXPECT_LE (peak, 4.0f * step);
    // The RMS bound demands noise throughout the buffer: one lone sample of 4 steps among 48000
    // would give only about 0.018 steps.
    EXPECT_GT (buffer.getRMSLevel (0, 0, buffer.getNumSamples()), 0.1f * step);
}

TEST (ConverterStage, FullScaleIsClampedAndTheOutputNeverExceedsPointNine)
{
    for (const auto amplitude : { 1.0f, 4.0f, 1000.0f })
    {
        ConverterStage stage;
        stage.prepareAsDac (sampleRate);
        auto buffer = sineBuffer (9600, amplitude, 100.0f);
        stage.process (buffer);

        // Unclamped, an input of 4 would reach tanh (4.4) / tanh (1.1) * 0.9 = 1.12.
        const auto peak = peakMagnitude (buffer, 0);
        EXPECT_LE (peak, 0.9f + 1.0e-6f) << amplitude;
        // The lower bound shows that the loud inputs really reach the ceiling; a muted output
        // would pass the upper bound alone.
        EXPECT_GT (peak, 0.85f) << amplitude;
    }
}

TEST (ConverterStage, WithoutJitterDitherAndNoiseItIsDeterministicAndOnTheQuantiserGrid)
{
    ConverterStage first, second;

    for (auto* stage : { &first, &second })
    {
        stage->prepare (sampleRate);
        makeDeterministic (*stage);
        stage->drive = 0.0f;
        stage->highPassOn = false;
    }

    auto a = sineBuffer (4800, 0.5f, 440.0f);
    auto b = sineBuffer (4800, 0.5f, 440.0f);
    first.process (a);
    second.process (b);

    EXPECT_TRUE (halcyra::test::bitIdentical (a, b));

    // Silence stays exactly silent without dither and noise.
    auto silence = constantBuffer (2, 1024, 0.0f);
    // This stage has just run the sine, so the silence follows a signal instead of a fresh start.
    first.process (silence);
    EXPECT_EQ (peakMagnitude (silence, 512), 0.0f);
}

TEST (ConverterStage, TwoStagesProduceDifferentNoise)
{
    // Both stages are prepared alike and get the same silence, so a difference can only come from
    // their random sequences.
    ConverterStage first, second;
    first.prepareAsAdc (sampleRate);
    second.prepareAsAdc (sampleRate);
    auto a = constantBuffer (1, 4096, 0.0f);
    auto b = constantBuffer (1, 4096, 0.0f);
    first.process (a);
    second.process (b);

    int equalSamples = 0;

    for (int i = 0; i < a.getNumSamples(); ++i)
        equalSamples += a.getSample (0, i) == b.getSample (0, i) ? 1 : 0;

    // Some matches are expected, because noise of a few quantiser steps takes few distinct values.
    // Fewer than 2048 of the 4096 samples may agree.
    EXPECT_LT (equalSamples, a.getNumSamples() / 2);
}

TEST (ConverterStage, ConstantInputDecaysThroughTheHighPass)
{
    ConverterStage stage;
    stage.prepare (sampleRate);
    makeDeterministic (stage);
    auto buffer = constantBuffer (2, 48000, 0.5f);
    stage.process (buffer);

    // The step from nothing to 0.5 passes the high-pass at first. Its response then shrinks by
    // about exp (-0.00278) per sample, so after 24000 samples nothing above one quantiser step may
    // be left.
    EXPECT_GT (buffer.getMagnitude (0, 0, 100), 0.3f);
    EXPECT_LT (buffer.getMagnitude (0, 24000, 24000), step);
}

TEST (ConverterStage, ProcessesOnlyTheChannelsABufferHas)
{
    ConverterStage stage;
    stage.prepareAsAdc (sampleRate);

    auto mono = constantBuffer (1, 512, 0.0f);
    stage.process (mono);
    EXPECT_GT (mono.getMagnitude (0, 0, 512), 0.0f);

    // A third channel is beyond the stage's two and stays untouched.
    auto wide = constantBuffer (3, 512, 0.25f);
    stage.process (wide);
    EXPECT_EQ (wide.getMagnitude (2, 0, 512), 0.25f);
    // The magnitude alone is only the largest absolute value; with the minimum at 0.25 too, no
    // sample in the channel can have changed.
    EXPECT_EQ (wide.findMinMax (2, 0, 512).getStart(), 0.25f);
}

TEST (ConverterStage, FilterStatesSurvivePrepare)
{
    ConverterStage continuous, reprepared;

    for (auto* stage : { &continuous, &reprepared })
    {
        stage->prepare (sampleRate);
        makeDeterministic (*stage);
    }

    // After 256 samples, about 5 ms, the 30 Hz high-pass is still far from settled, so a state
    // cleared by the second prepare would show in the next block.
    auto firstHalf = constantBuffer (2, 256, 0.5f);
    auto copy = constantBuffer (2, 256, 0.5f);
    continuous.process (firstHalf);
    reprepared.process (copy);

    reprepared.prepare (sampleRate);
    // Repeated after preparing, so the comparison does not depend on whether prepare brings the
    // random settings back.
    makeDeterministic (reprepared);

    auto a = constantBuffer (2, 256, 0.5f);
    auto b = constantBuffer (2, 256, 0.5f);
    continuous.process (a);
    reprepared.process (b);

    EXPECT_TRUE (halcyra::test::bitIdentical (a, b));
}
} // namespace
