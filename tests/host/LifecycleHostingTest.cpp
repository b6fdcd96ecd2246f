// What a host meets around the audio, through the built bundle: the start of a fresh instance, the reset
// that stopping playback causes, the tail the host sizes renders with, bypass, and sleep when idle.

#include "HostedInstance.h"

#include <BufferChecks.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace
{
using namespace halcyra::test;

constexpr int blocksPerSecond = static_cast<int> (hostSampleRate) / hostBlockSize;

/// Fills one block of input: (block index, buffer).
using BlockInput = std::function<void (int, juce::AudioBuffer<float>&)>;

const BlockInput silence = [] (int, juce::AudioBuffer<float>& block) { block.clear(); };

/// An impulse of 1 on both channels at the first sample of block 0, silence after it.
const BlockInput impulse = [] (int b, juce::AudioBuffer<float>& block) {
    block.clear();
    if (b == 0)
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            block.setSample (channel, 0, 1.0f);
};

BlockInput noise (int seed)
{
    return [random = juce::Random { seed }] (int, juce::AudioBuffer<float>& block) mutable {
        fillWithNoise (block, random, 0.3f);
    };
}

/// Runs numBlocks blocks, each through processBlockBypassed while bypassed (block) says so, as a host does;
/// returns the output of all of them.
juce::AudioBuffer<float> runSwitching (juce::AudioPluginInstance& instance, int numBlocks, const BlockInput& input,
                                       const std::function<bool (int)>& bypassed)
{
    juce::AudioBuffer<float> block (2, hostBlockSize), output (2, numBlocks * hostBlockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < numBlocks; ++b)
    {
        input (b, block);

        if (bypassed (b))
            instance.processBlockBypassed (block, midi);
        else
            instance.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, b * hostBlockSize, block, channel, 0, hostBlockSize);
    }

    return output;
}

juce::AudioBuffer<float> run (juce::AudioPluginInstance& instance, int numBlocks, const BlockInput& input)
{
    return runSwitching (instance, numBlocks, input, [] (int) { return false; });
}

void setHostedValue (juce::AudioPluginInstance& instance, const juce::String& name, const juce::String& text)
{
    auto* parameter = findHostedParameter (instance, name);
    ASSERT_NE (parameter, nullptr) << name;
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
}

/// The louder channel's RMS level in dBFS over [start, start + length); -inf for digital silence.
double rmsDecibels (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    const auto rms = juce::jmax (buffer.getRMSLevel (0, start, length), buffer.getRMSLevel (1, start, length));
    return rms > 0.0f ? 20.0 * std::log10 (rms) : -std::numeric_limits<double>::infinity();
}

double peakDecibels (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    const auto peak = buffer.getMagnitude (start, length);
    return peak > 0.0f ? 20.0 * std::log10 (peak) : -std::numeric_limits<double>::infinity();
}

std::unique_ptr<juce::AudioPluginInstance> loadAtFullMix()
{
    auto instance = loadBundle();

    if (instance != nullptr)
        setHostedValue (*instance, "mix", "100");

    return instance;
}

TEST (LifecycleHosting, AFreshInstanceSoundsAsASettledOneFromItsFirstBlock)
{
    const auto fresh = loadAtFullMix();
    const auto settled = loadAtFullMix();
    ASSERT_NE (fresh, nullptr);
    ASSERT_NE (settled, nullptr);

    // Five seconds bring the modulation (0.2 Hz by default) back to the phase a fresh instance starts at.
    run (*settled, 5 * blocksPerSecond, silence);

    constexpr int numBlocks = 20; // a little over the 200 ms compared
    const auto freshResponse = run (*fresh, numBlocks, impulse);
    const auto settledResponse = run (*settled, numBlocks, impulse);

    // At full mix nothing of the dry impulse may come through: the wet sound starts after the pre-delay.
    const auto twoMilliseconds = static_cast<int> (0.002 * hostSampleRate);
    EXPECT_LE (peakDecibels (freshResponse, 0, twoMilliseconds), -120.0);

    const auto window = static_cast<int> (0.010 * hostSampleRate);
    double largestDifference = 0.0;

    for (int start = 0; start + window <= static_cast<int> (0.2 * hostSampleRate); start += window)
    {
        const auto freshLevel = rmsDecibels (freshResponse, start, window);
        const auto settledLevel = rmsDecibels (settledResponse, start, window);

        // Windows of the pre-delay hold nothing in either.
        if (freshLevel < -150.0 && settledLevel < -150.0)
            continue;

        largestDifference = juce::jmax (largestDifference, std::abs (freshLevel - settledLevel));
        EXPECT_NEAR (freshLevel, settledLevel, 1.0) << "the 10 ms from " << start << " samples";
    }

    RecordProperty ("largestDifferenceDecibels", juce::String (largestDifference, 2).toStdString());
}

TEST (LifecycleHosting, StoppingPlaybackSilencesTheTailAndTheNextStartSoundsAsAFreshInstance)
{
    const auto played = loadBundle();
    const auto fresh = loadBundle();
    ASSERT_NE (played, nullptr);
    ASSERT_NE (fresh, nullptr);

    for (auto* instance : { played.get(), fresh.get() })
    {
        setHostedValue (*instance, "mix", "100");
        setHostedValue (*instance, "size", "80");
        setHostedValue (*instance, "decay", "70");
    }

    run (*played, blocksPerSecond, noise (5));
    // JUCE's hosting stops and restarts processing (setProcessing false, then true) and reactivates.
    played->reset();

    const auto afterReset = run (*played, blocksPerSecond, silence);
    const auto halfASecond = blocksPerSecond / 2 * hostBlockSize;
    EXPECT_LE (rmsDecibels (afterReset, halfASecond, halfASecond), -120.0);
    EXPECT_LE (peakDecibels (afterReset, 0, afterReset.getNumSamples()), -120.0);

    // The render after the reset is the same as a fresh instance's: same settings, nothing left over.
    run (*fresh, blocksPerSecond, silence);
    EXPECT_TRUE (bitIdentical (run (*played, 2 * blocksPerSecond, impulse), run (*fresh, 2 * blocksPerSecond, impulse)));
}
// Ardour, before every export, deactivates and reactivates each plug-in: setProcessing (false),
// setActive (false), setActive (true), setProcessing (true), which is what JUCE's hosting does for
// releaseResources and prepareToPlay. Reopening a project loads a fresh instance and sets its state.
TEST (LifecycleHosting, ExportsRepeatBitForBitAndAReopenedProjectRendersTheSame)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
        bool reopenedIsTheSame; // the converter's noise is seeded anew in every instance
    } cases[] = {
        { "defaults", {}, true },
        { "a tail of minutes", { { "mix", "100" }, { "decay", "100" }, { "size", "80" } }, true },
        { "ADC>DAC", { { "mix", "60" }, { "lowcut", "On" } }, false },
    };

    // A quarter of a second of noise, the same in every render, then the tail: the modulation, the slews
    // and the converter all shape what comes out.
    const BlockInput input = [] (int b, juce::AudioBuffer<float>& block) {
        block.clear();
        if (b < blocksPerSecond / 4)
            noise (b) (b, block);
    };
    const auto numBlocks = 2 * blocksPerSecond;

    for (const auto& c : cases)
    {
        const auto original = loadBundle();
        ASSERT_NE (original, nullptr);
        for (const auto& [name, text] : c.settings)
            setHostedValue (*original, name, text);

        const auto first = run (*original, numBlocks, input);
        original->releaseResources();
        original->prepareToPlay (hostSampleRate, hostBlockSize);
        EXPECT_TRUE (bitIdentical (first, run (*original, numBlocks, input))) << c.what;

        juce::MemoryBlock state;
        original->getStateInformation (state);
        const auto reopened = loadBundle();
        ASSERT_NE (reopened, nullptr);
        reopened->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        EXPECT_EQ (bitIdentical (first, run (*reopened, numBlocks, input)), c.reopenedIsTheSame) << c.what;
    }
}

// Between exports Ardour runs the instance live, from the reset that ends one export for as long as it
// takes to start the next, which it renders offline: every offline render must start alike.
TEST (LifecycleHosting, AnOfflineRenderStartsAsAFreshInstancesDoesAfterAnyLivePlay)
{
    const auto render = [] (juce::AudioPluginInstance& instance) {
        instance.setNonRealtime (true);
        auto output = run (instance, blocksPerSecond, impulse);
        instance.setNonRealtime (false);
        return output;
    };

    const auto fresh = loadAtFullMix();
    ASSERT_NE (fresh, nullptr);
    const auto reference = render (*fresh);

    const auto played = loadAtFullMix();
    ASSERT_NE (played, nullptr);
    for (const auto liveBlocks : { 0, 37, 101 })
    {
        run (*played, liveBlocks, noise (liveBlocks));
        EXPECT_TRUE (bitIdentical (reference, render (*played))) << liveBlocks << " live blocks before";
        played->releaseResources();
        played->prepareToPlay (hostSampleRate, hostBlockSize);
    }
}

TEST (LifecycleHosting, TheReportedTailFollowsTheReverb)
{
    const auto instance = loadBundle();
    ASSERT_NE (instance, nullptr);

    // At the defaults the tank estimates 5.1 s: the pre-delay plus 2.6 times that.
    run (*instance, 10, silence);
    EXPECT_NEAR (instance->getTailLengthSeconds(), 13.28, 0.05);

    setHostedValue (*instance, "decay", "100");
    setHostedValue (*instance, "size", "100");
    run (*instance, blocksPerSecond, silence);
    EXPECT_GT (instance->getTailLengthSeconds(), 150.0);
    EXPECT_LE (instance->getTailLengthSeconds(), 240.0);
}
/// A sine of 220 Hz at half scale on both channels, continuing from block to block.
const BlockInput sine = [] (int b, juce::AudioBuffer<float>& block) {
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        const auto t = static_cast<double> (b * block.getNumSamples() + i) / hostSampleRate;
        const auto x = static_cast<float> (0.5 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t));

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            block.setSample (channel, i, x);
    }
};

float largestStep (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    auto largest = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = juce::jmax (1, start); i < end; ++i)
            largest = juce::jmax (largest, std::abs (buffer.getSample (channel, i) - buffer.getSample (channel, i - 1)));

    return largest;
}

TEST (LifecycleHosting, BypassedAMonoInputReachesBothOutputs)
{
    const auto instance = loadBundle();
    ASSERT_NE (instance, nullptr);
    instance->releaseResources();
    auto layout = instance->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (instance->setBusesLayout (layout));
    instance->prepareToPlay (hostSampleRate, hostBlockSize);

    // The second channel carries no input: whatever it holds must not come out.
    const BlockInput monoSine = [] (int b, juce::AudioBuffer<float>& block) {
        sine (b, block);
        block.clear (1, 0, block.getNumSamples());
    };
    const auto output = runSwitching (*instance, 8, monoSine, [] (int) { return true; });

    juce::AudioBuffer<float> input (2, hostBlockSize);
    for (int b = 0; b < 8; ++b)
    {
        sine (b, input);
        for (int i = 0; i < hostBlockSize; ++i)
        {
            ASSERT_EQ (output.getSample (0, b * hostBlockSize + i), input.getSample (0, i)) << b << ", " << i;
            ASSERT_EQ (output.getSample (1, b * hostBlockSize + i), input.getSample (0, i)) << b << ", " << i;
        }
    }
}

TEST (LifecycleHosting, BypassCrossFadesBothWaysAndTheReverbCarriesOnUnderneath)
{
    const auto switching = loadAtFullMix();
    const auto neverBypassed = loadAtFullMix();
    ASSERT_NE (switching, nullptr);
    ASSERT_NE (neverBypassed, nullptr);

    constexpr int bypassFrom = 50, bypassUntil = 80, numBlocks = 110;
    const auto output = runSwitching (*switching, numBlocks, sine, [] (int b) { return b >= bypassFrom && b < bypassUntil; });
    const auto reference = run (*neverBypassed, numBlocks, sine);
    juce::AudioBuffer<float> dry (2, numBlocks * hostBlockSize);
    for (int b = 0; b < numBlocks; ++b)
    {
        juce::AudioBuffer<float> block (2, hostBlockSize);
        sine (b, block);
        for (int channel = 0; channel < 2; ++channel)
            dry.copyFrom (channel, b * hostBlockSize, block, channel, 0, hostBlockSize);
    }

    // No switch steps further than the signals it moves between do on their own.
    const auto own = juce::jmax (largestStep (dry, 0, dry.getNumSamples()), largestStep (reference, hostBlockSize, reference.getNumSamples()));
    const auto around = [&] (int block) { return largestStep (output, (block - 1) * hostBlockSize, (block + 2) * hostBlockSize); };
    RecordProperty ("stepRatioAtBypass", juce::String (around (bypassFrom) / own).toStdString());
    EXPECT_LE (around (bypassFrom), 1.5f * own);
    EXPECT_LE (around (bypassUntil), 1.5f * own);

    // Each fade takes 5 ms; after it the output is the dry input, then exactly the reverb that never
    // stopped hearing the input.
    const auto fadeEnd = static_cast<int> (0.005 * hostSampleRate) + 1;
    for (int i = bypassFrom * hostBlockSize + fadeEnd; i < bypassUntil * hostBlockSize; ++i)
        ASSERT_EQ (output.getSample (0, i), dry.getSample (0, i)) << i;
    for (int i = bypassUntil * hostBlockSize + fadeEnd; i < output.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (1, i), reference.getSample (1, i)) << i;
}
// Hosted, an instance left in silence stops rendering once its tail has died (its output is then exact
// zeros, where one that keeps rendering leaves a residue far below any level) and wakes on the sample
// that needs it: from there on it plays what the same processor that never sleeps plays.
TEST (LifecycleHosting, AnIdleInstanceSleepsAndWakesOnTheSampleThatNeedsIt)
{
    const auto hosted = loadAtFullMix();
    ASSERT_NE (hosted, nullptr);
    PluginProcessor reference;
    reference.setIdleSleepEnabled (false);
    reference.setPlayConfigDetails (2, 2, hostSampleRate, hostBlockSize);
    reference.prepareToPlay (hostSampleRate, hostBlockSize);

    // A tail that takes a few seconds to die, and whose residue stays above the smallest float meanwhile.
    setHostedValue (*hosted, "decay", "20");
    setHostedValue (*hosted, "size", "20");
    for (const auto& [id, value] : { std::pair { "mix", 100.0f }, { "r_Feedback", 20.0f }, { "Size", 20.0f } })
        if (auto* parameter = reference.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

    constexpr int silentBlocks = 20 * blocksPerSecond, numBlocks = silentBlocks + 2 * blocksPerSecond;
    constexpr int click = silentBlocks * hostBlockSize + 200;
    juce::AudioBuffer<float> input (2, numBlocks * hostBlockSize);
    input.clear();
    juce::Random random { 3 };
    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < (int) hostSampleRate / 2; ++i)
            input.setSample (channel, i, 0.3f * (2.0f * random.nextFloat() - 1.0f));
        input.setSample (channel, click, 0.8f);
    }

    const BlockInput fromInput = [&input] (int b, juce::AudioBuffer<float>& block) {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input, channel, b * hostBlockSize, hostBlockSize);
    };
    const auto output = run (*hosted, numBlocks, fromInput);
    juce::AudioBuffer<float> expected (2, numBlocks * hostBlockSize), block (2, hostBlockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        fromInput (b, block);
        reference.processBlock (block, midi);
        for (int channel = 0; channel < 2; ++channel)
            expected.copyFrom (channel, b * hostBlockSize, block, channel, 0, hostBlockSize);
    }

    // Up to the block of the click, which wakes it: the frozen residue then plays out ahead of the click.
    const auto wakingBlock = click / hostBlockSize * hostBlockSize, lastSilentSecond = wakingBlock - (int) hostSampleRate;
    EXPECT_EQ (output.getMagnitude (lastSilentSecond, wakingBlock - lastSilentSecond), 0.0f);
    EXPECT_GT (expected.getMagnitude (lastSilentSecond, wakingBlock - lastSilentSecond), 0.0f);

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            const auto x = output.getSample (channel, i), y = expected.getSample (channel, i);
            const auto larger = std::max (std::abs (x), std::abs (y));
            // Within 1e-9 before the narrowing to single precision, which may then round a step apart.
            ASSERT_LE (std::abs (x - y), 1.0e-9f + (std::nextafter (larger, 2.0f) - larger)) << "channel " << channel << " at " << i;
        }
    }
    EXPECT_GT (output.getMagnitude (click, output.getNumSamples() - click), 0.01f);
}
} // namespace
