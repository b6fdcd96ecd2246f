/*
 * Checks what a host meets when it loads the built VST 3 bundle: its description, buses,
 * parameters, sound and saved state. The sound tests feed seeded noise through processNoise, so
 * two instances given the same seed hear the same input and can be compared sample by sample.
 * Settings are made by display name and text, which works alike on a hosted instance and on a
 * processor built directly.
 */
#include "HostedInstance.h"

#include <BufferChecks.h>
#include <ExpectedParameters.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace halcyra::test;

// The division truncates: 48000 / 512 gives 93 blocks, or 47616 samples, slightly less than a
// second.
constexpr int blocksPerSecond = static_cast<int> (hostSampleRate) / hostBlockSize;

/// Runs numBlocks blocks of deterministic noise (seeded) through the instance; poison may alter block 0.
juce::AudioBuffer<float> processNoise (juce::AudioProcessor& instance, int numBlocks, int seed,
                                       const std::function<void (juce::AudioBuffer<float>&)>& poison = {})
{
    // The generator is created once per call and carries on from block to block, so the blocks
    // differ while equal seeds repeat the whole sequence.
    juce::Random random { seed };
    juce::AudioBuffer<float> block (2, hostBlockSize), output (2, numBlocks * hostBlockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < numBlocks; ++b)
    {
        fillWithNoise (block, random, 0.3f);

        // Runs after the block's noise has been drawn, so altering samples does not shift the
        // random sequence, and later blocks stay equal between a poisoned run and its reference.
        if (b == 0 && poison)
            poison (block);

        // Works in place: the noise is replaced by the result, which has to be copied out before
        // the next round refills the block.
        instance.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, b * hostBlockSize, block, channel, 0, hostBlockSize);
    }

    return output;
}

TEST (BundleHosting, ScanListsOneStereoEffectFromVelmorastrand)
{
    // A scan that finds nothing yields an empty description, so a missing bundle shows up here as
    // a wrong name.
    const auto description = describeBundle();
    EXPECT_EQ (description.name, "Halcyra");
    EXPECT_EQ (description.manufacturerName, "Velmorastrand");
    EXPECT_EQ (description.version, "1.2");
    EXPECT_EQ (description.category, "Fx");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);

    const auto instance = loadBundle();
    ASSERT_NE (instance, nullptr);
    const auto own = instance->getPluginDescription();
    EXPECT_EQ (own.name, "Halcyra");
    EXPECT_EQ (own.numInputChannels, 2);
    EXPECT_EQ (own.numOutputChannels, 2);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_TRUE (instance->hasEditor());

    // These two stop the test on failure because the lines below dereference bus 0 in each
    // direction.
    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST (BundleHosting, HostSeesTheTwentyParametersWithTheirNamesAndDefaultTexts)
{
    const auto instance = loadBundle();
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();

    // The wrapper may add its own bypass parameter after ours.
    ASSERT_GE (parameters.size(), static_cast<int> (numExpectedParameters));
    EXPECT_LE (parameters.size(), static_cast<int> (numExpectedParameters) + 1);

    // Matches by index, so a changed parameter order fails even when every name is still present.
    for (size_t i = 0; i < numExpectedParameters; ++i)
    {
        const auto& expected = expectedParameters[i];
        auto* parameter = parameters[static_cast<int> (i)];
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.defaultText) << expected.id;
        EXPECT_TRUE (parameter->isAutomatable()) << expected.id;
    }
}

TEST (BundleHosting, ProcessesAudio)
{
    const auto instance = loadBundle();
    ASSERT_NE (instance, nullptr);
    const auto output = processNoise (*instance, blocksPerSecond, 3);

    EXPECT_TRUE (allFinite (output));
    // An RMS of 0.001 is -60 dB relative to full scale. Silence would pass the finite check above,
    // so each channel must also carry a signal.
    EXPECT_GT (output.getRMSLevel (0, 0, output.getNumSamples()), 1.0e-3f);
    EXPECT_GT (output.getRMSLevel (1, 0, output.getNumSamples()), 1.0e-3f);
}

// The wrapper must hand the processor the very settings and blocks a direct caller does: a value that came
// back from the host's normalised form off by a step, or a control kept gliding, changes the sound here.
TEST (BundleHosting, PlaysBitForBitAsTheProcessorItWraps)
{
    struct Setting { const char* name; const char* text; };
    // The empty case compares the two at their defaults; the other moves six settings away from
    // wherever they start.
    const std::vector<std::vector<Setting>> cases {
        {},
        { { "decay", "83.0 %" }, { "size", "90.0 %" }, { "low cut", "200 hz" }, { "bass freq", "700 hz" },
          { "mod amount", "1.20" }, { "pre delay", "250 ms" } },
    };

    for (const auto& settings : cases)
    {
        const auto hosted = loadBundle();
        ASSERT_NE (hosted, nullptr);
        std::unique_ptr<juce::AudioProcessor> direct (createPluginFilter());
        // The same layout, rate and block size as loadBundle gives the hosted instance, since a
        // difference in any of them could change the output.
        direct->setPlayConfigDetails (2, 2, hostSampleRate, hostBlockSize);
        direct->prepareToPlay (hostSampleRate, hostBlockSize);

        for (const auto& setting : settings)
        {
            // Both instances get each change in the same order, after prepareToPlay and before
            // their first block, so any smoothing of a change starts from the same point.
            for (auto* instance : { static_cast<juce::AudioProcessor*> (hosted.get()), direct.get() })
            {
                auto* parameter = findHostedParameter (*instance, setting.name);
                ASSERT_NE (parameter, nullptr) << setting.name;
                // Each instance converts the text with its own parameter, so the hosted value
                // takes the whole route through the wrapper's normalised form.
                parameter->setValueNotifyingHost (parameter->getValueForText (setting.text));
            }
        }

        const auto hostedOutput = processNoise (*hosted, blocksPerSecond, 5);
        const auto directOutput = processNoise (*direct, blocksPerSecond, 5);
        EXPECT_TRUE (bitIdentical (hostedOutput, directOutput)) << settings.size() << " settings changed";
    }
}

TEST (BundleHosting, StateRoundTripsThroughTheWrapper)
{
    // Names must match exactly: "lowcut" here is the switch, a different parameter from the "low
    // cut" frequency set in the test above.
    const struct { const char* name; const char* text; } changes[] = {
        { "mix", "75.0 %" }, { "pre delay", "120 ms" }, { "high cut", "5000 hz" },
        { "gain", "-6.0 dB" }, { "mod rate", "1.50" }, { "lowcut", "On" },
    };

    const auto source = loadBundle();
    ASSERT_NE (source, nullptr);

    for (const auto& change : changes)
    {
        auto* parameter = findHostedParameter (*source, change.name);
        ASSERT_NE (parameter, nullptr) << change.name;
        parameter->setValueNotifyingHost (parameter->getValueForText (change.text));
    }

    // In VST 3, parameter changes reach the processing side with a process call, so one block runs
    // before the state is read.
    processNoise (*source, 1, 1);
    juce::MemoryBlock state;
    source->getStateInformation (state);

    const auto restored = loadBundle();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    processNoise (*restored, 1, 1);

    // Compares the displayed texts, so a rounding difference too small to alter the shown digits
    // is accepted.
    for (const auto& change : changes)
    {
        auto* parameter = findHostedParameter (*restored, change.name);
        EXPECT_EQ (parameter->getCurrentValueAsText(), change.text) << change.name;
    }
}

// Finite output alone would not be enough: the poisoned run has to equal, bit for bit, a run where
// the same samples are zero. Since the comparison spans all 93 blocks, a disturbance that surfaced
// only later in the tail would fail too.
TEST (BundleHosting, NonFiniteInputLeavesNoTrace)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    const auto poisoned = loadBundle();
    const auto clean = loadBundle();
    ASSERT_NE (poisoned, nullptr);
    ASSERT_NE (clean, nullptr);

    const auto poisonedOutput = processNoise (*poisoned, blocksPerSecond, 9, [&] (auto& block) {
        block.setSample (0, 10, nan);
        block.setSample (1, 20, inf);
        block.setSample (0, 30, -inf);
    });
    // The same three positions are zeroed rather than left as noise; otherwise the reference would
    // hear three samples that the other run does not, and the outputs could not be expected to
    // match.
    const auto cleanOutput = processNoise (*clean, blocksPerSecond, 9, [&] (auto& block) {
        block.setSample (0, 10, 0.0f);
        block.setSample (1, 20, 0.0f);
        block.setSample (0, 30, 0.0f);
    });

    EXPECT_TRUE (allFinite (poisonedOutput));
    EXPECT_TRUE (bitIdentical (poisonedOutput, cleanOutput));
}
} // namespace
