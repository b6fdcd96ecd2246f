/*
 * Drives whole plugin processors with impulses, noise and silence and judges them by the audio
 * that comes out. A test sets parameters, prepares the processor, then runs it in blocks through
 * the shared helpers, which return the output as one long buffer. That buffer is measured by
 * level, by bit-for-bit comparison with a second instance, or by its fit to the output DC
 * blocker's equation. Parameters changed between blocks or after a reset exercise a processor that
 * is already prepared.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using namespace halcyra::test;

// Integer division rounds 93.75 down to 93, so a "second" here is 47616 samples, about 0.992 s.
constexpr int blocksPerSecond = static_cast<int> (testSampleRate) / testBlockSize;

// The returned callable keeps a reference to the generator, so the generator must outlive it, and
// successive blocks continue the one random sequence.
auto noiseInput (juce::Random& random, float amplitude)
{
    return [&random, amplitude] (int, juce::AudioBuffer<float>& block) { fillWithNoise (block, random, amplitude); };
}

// The louder channel decides, so an upper limit checked on the result holds for both channels,
// while a lower limit needs just one of them to sound. From 1.5 to 2.0 s of 186 blocks (95232
// samples), the start is 72000 and the length is cut from 24000 to 23232.
float rmsBetween (const juce::AudioBuffer<float>& buffer, double fromSeconds, double toSeconds)
{
    const auto start = static_cast<int> (fromSeconds * testSampleRate);
    // A whole number of blocks can fall short of toSeconds.
    const auto length = juce::jmin (static_cast<int> ((toSeconds - fromSeconds) * testSampleRate),
                                    buffer.getNumSamples() - start);
    return juce::jmax (buffer.getRMSLevel (0, start, length), buffer.getRMSLevel (1, start, length));
}

/// The largest deviation from y[n] - 0.9997 y[n-1] = x[n] - x[n-1], the output DC blocker's relation
/// between the dry input and the output, which holds whatever state the blocker started from.
double maxDcBlockerResidual (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int from)
{
    auto largest = 0.0;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = juce::jmax (1, from); i < output.getNumSamples(); ++i)
        {
            // Worked in double so that float rounding of the differences does not add to a
            // residual that is compared with limits as small as 1e-6.
            const auto residual = (double) output.getSample (channel, i) - 0.9997 * output.getSample (channel, i - 1)
                                  - ((double) input.getSample (channel, i) - input.getSample (channel, i - 1));
            largest = juce::jmax (largest, std::abs (residual));
        }

    return largest;
}

/// Feeds the input block by block; between blocks, beforeBlock may change parameters.
juce::AudioBuffer<float> processInput (PluginProcessor& processor, const juce::AudioBuffer<float>& input,
                                       const std::function<void (int)>& beforeBlock = {})
{
    return processBlocks (processor, input.getNumSamples() / testBlockSize, [&] (int block, auto& buffer) {
        if (beforeBlock)
            beforeBlock (block);

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, input, channel, block * testBlockSize, testBlockSize);
    });
}

juce::AudioBuffer<float> noiseOfBlocks (int numBlocks, int seed, float amplitude)
{
    juce::AudioBuffer<float> input (2, numBlocks * testBlockSize);
    juce::Random random { seed };
    fillWithNoise (input, random, amplitude);
    return input;
}

TEST (ProcessorAudio, ImpulseAtFullMixLeavesADecayingTail)
{
    PluginProcessor processor;
    setParameter (processor.parameters, "mix", 100.0f);
    prepareProcessor (processor);

    const auto output = processBlocks (processor, 3 * blocksPerSecond, [] (int block, auto& buffer) {
        if (block == 0)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, 0, 1.0f);
    });

    ASSERT_TRUE (allFinite (output));
    // The first 50 ms are left out, so that two stretches of the tail are compared and the onset
    // of the impulse does not count.
    const auto early = rmsBetween (output, 0.05, 0.5);
    const auto late = rmsBetween (output, 2.4, 2.9);
    EXPECT_GT (early, 1.0e-5f);
    EXPECT_LT (late, early);
    EXPECT_GT (output.getMagnitude (0, output.getNumSamples()), 0.0f);
}

TEST (ProcessorAudio, ZeroMixGivesTheInputThroughTheOutputDcBlocker)
{
    PluginProcessor processor;
    setParameter (processor.parameters, "mix", 0.0f);
    prepareProcessor (processor);

    const auto input = noiseOfBlocks (20, 11, 0.5f);
    EXPECT_LT (maxDcBlockerResidual (input, processInput (processor, input), 1), 1.0e-6);
}

TEST (ProcessorAudio, ReverbTimeIsReportedWhileAudioRuns)
{
    PluginProcessor processor;
    prepareProcessor (processor);
    juce::Random random { 5 };
    processBlocks (processor, blocksPerSecond, noiseInput (random, 0.3f));

    EXPECT_GT (processor.getRt60(), 0.0);
    EXPECT_TRUE (std::isfinite (processor.getRt60()));
}

TEST (ProcessorAudio, NonFiniteInputIsSilencedBeforeItReachesTheReverb)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The positions lie below 512, inside the first block, and cover both its edges and both
    // channels.
    const struct { int channel, sample; float value; } poison[] = {
        { 0, 0, nan }, { 1, 7, inf }, { 0, 100, -inf }, { 1, 101, nan }, { 0, 511, nan },
    };

    PluginProcessor poisoned, clean;

    for (auto* processor : { &poisoned, &clean })
    {
        setParameter (processor->parameters, "mix", 100.0f);
        prepareProcessor (*processor);
    }

    // Equal seeds give both instances the same noise. The bad samples overwrite noise already
    // drawn, so the two sequences stay in step.
    juce::Random randomA { 21 }, randomB { 21 };
    const auto poisonedOutput = processBlocks (poisoned, 2 * blocksPerSecond, [&] (int block, auto& buffer) {
        fillWithNoise (buffer, randomA, 0.3f);
        if (block == 0)
            for (const auto& p : poison)
                buffer.setSample (p.channel, p.sample, p.value);
    });
    const auto cleanOutput = processBlocks (clean, 2 * blocksPerSecond, [&] (int block, auto& buffer) {
        fillWithNoise (buffer, randomB, 0.3f);
        if (block == 0)
            for (const auto& p : poison)
                buffer.setSample (p.channel, p.sample, 0.0f);
    });

    EXPECT_TRUE (allFinite (poisonedOutput));
    // Bit equality with zeros written in the same places shows that a bad sample counts as 0 and
    // leaves its neighbours untouched; a filter or delay fed with NaN would carry it on into later
    // blocks.
    EXPECT_TRUE (bitIdentical (poisonedOutput, cleanOutput));
    // Two silent outputs would also be identical, so the last half second must still carry sound.
    EXPECT_GT (rmsBetween (poisonedOutput, 1.5, 2.0), 1.0e-3f);
    EXPECT_TRUE (std::isfinite (poisoned.getInputLevel()));
    EXPECT_TRUE (std::isfinite (poisoned.getRt60()));
}

TEST (ProcessorAudio, ResetSilencesTheTailAndEveryStageStartsAfresh)
{
    // With the switch on the converter stages add their own noise floor, which a reset cannot remove:
    // there the limit is that of an instance that has only ever seen silence.
    for (const auto converting : { false, true })
    {
        PluginProcessor played, quiet;

        for (auto* processor : { &played, &quiet })
        {
            setParameter (processor->parameters, "mix", 100.0f);
            setParameter (processor->parameters, "lowcut", converting ? 1.0f : 0.0f);
            prepareProcessor (*processor);
        }

        juce::Random random { 3 };
        processBlocks (played, blocksPerSecond, noiseInput (random, 0.5f));
        played.reset();

        const auto silence = [] (int, juce::AudioBuffer<float>&) {};
        const auto afterReset = processBlocks (played, blocksPerSecond, silence);
        // The converters' noise differs from instance to instance, hence the factor of two over
        // the quiet instance's level.
        const auto floor = converting ? 2.0f * rmsBetween (processBlocks (quiet, blocksPerSecond, silence), 0.0, 1.0)
                                      : 1.0e-6f; // -120 dBFS
        EXPECT_LE (rmsBetween (afterReset, 0.0, 1.0), floor) << "converting " << converting;
        if (! converting)
        {
            // RMS over a second can hide a single leftover click: one sample of 1e-4 among 47616
            // gives an RMS of about 4.6e-7. The peak is therefore held to the limit too.
            EXPECT_LE (afterReset.getMagnitude (0, afterReset.getNumSamples()), floor);
        }
    }
}

TEST (ProcessorAudio, AfterAResetTheNextBlockSoundsAsAFreshInstanceAtTheSameSettings)
{
    const struct { const char* id; float value; } settings[] = {
        { "mix", 100.0f }, { "Size", 80.0f }, { "r_Feedback", 70.0f }, { "high_cut", 5000.0f }, { "post_level", 30.0f },
    };

    PluginProcessor played, fresh;
    setParameter (played.parameters, "mix", 40.0f);
    prepareProcessor (played);
    juce::Random random { 8 };
    processBlocks (played, blocksPerSecond, noiseInput (random, 0.5f));

    // Changes the reset finds queued and changes made after it both count as the current settings.
    setParameter (played.parameters, "Size", 80.0f);
    played.reset();

    for (const auto& s : settings)
    {
        // The played instance is not prepared again, so these values must take full effect by the
        // next block; a glide from the old value would break the bit comparison.
        setParameter (played.parameters, s.id, s.value);
        setParameter (fresh.parameters, s.id, s.value);
    }

    prepareProcessor (fresh);
    const auto impulse = [] (int block, juce::AudioBuffer<float>& buffer) {
        if (block == 0)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, 0, 1.0f);
    };
    EXPECT_TRUE (bitIdentical (processBlocks (played, blocksPerSecond, impulse), processBlocks (fresh, blocksPerSecond, impulse)));
}

TEST (ProcessorAudio, SwitchedOffTheStagesLeaveTheBufferAlone)
{
    // At mix 0 the output is the patch's input through its DC blocker: the converter stages show as a
    // broken relation while on and must leave no trace once off.
    PluginProcessor processor;
    setParameter (processor.parameters, "mix", 0.0f);
    setParameter (processor.parameters, "lowcut", 1.0f);
    prepareProcessor (processor);

    constexpr int switchOffBlock = 10;
    const auto input = noiseOfBlocks (2 * switchOffBlock, 8, 0.3f);
    const auto output = processInput (processor, input, [&] (int block) {
        // Set before block 10 is processed, so the change takes place at sample 5120, half way
        // through.
        if (block == switchOffBlock)
            setParameter (processor.parameters, "lowcut", 0.0f);
    });

    // The residual helper has a lower bound but no upper one, so the first half is copied out to
    // be measured by itself.
    juce::AudioBuffer<float> whileOn (2, switchOffBlock * testBlockSize), outputWhileOn (2, switchOffBlock * testBlockSize);

    for (int channel = 0; channel < 2; ++channel)
    {
        whileOn.copyFrom (channel, 0, input, channel, 0, whileOn.getNumSamples());
        outputWhileOn.copyFrom (channel, 0, output, channel, 0, whileOn.getNumSamples());
    }

    EXPECT_GT (maxDcBlockerResidual (whileOn, outputWhileOn, 1), 1.0e-3);
    // Starting at 5121 makes 5120 the earliest sample read; the residual at 5120 would read output
    // sample 5119, which the converters had still changed.
    EXPECT_LT (maxDcBlockerResidual (input, output, switchOffBlock * testBlockSize + 1), 1.0e-6);
}

TEST (ProcessorAudio, SwitchOnColoursEachInstanceDifferentlyAndLimitsToPointNine)
{
    PluginProcessor first, second;

    for (auto* processor : { &first, &second })
    {
        setParameter (processor->parameters, "lowcut", 1.0f);
        prepareProcessor (*processor);
    }

    // Equal input for both instances leaves the processor's own randomness as the source of a
    // difference.
    juce::Random randomA { 4 }, randomB { 4 };
    const auto a = processBlocks (first, blocksPerSecond, noiseInput (randomA, 4.0f));
    const auto b = processBlocks (second, blocksPerSecond, noiseInput (randomB, 4.0f));

    EXPECT_FALSE (bitIdentical (a, b));
    // Noise of amplitude 4 goes far beyond full scale, so the limit is put to a real test, and the
    // lower bound rules out silence.
    EXPECT_LE (a.getMagnitude (0, a.getNumSamples()), 0.9f + 1.0e-6f);
    EXPECT_GT (a.getMagnitude (0, a.getNumSamples()), 0.1f);
}
} // namespace
