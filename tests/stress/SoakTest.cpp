// Minutes of what a long session does to the plug-in, condensed: random automation on the audio thread,
// random block sizes, mono and stereo inputs, prepare at 44.1, 48, 96 and 192 kHz in between, states
// saved and restored while audio keeps running, the host's resets when it stops, and runs of bypassed
// blocks. Output must stay finite and within [-1, 1], the reverb time finite, the tail a positive length
// or infinite, and neither a block nor a reset may allocate once a prepared processor has rendered its
// first block.

#include "BoundedAudio.h"
#include "ParameterWrite.h"
#include "StressDuration.h"

#include <AllocationCounter.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
using namespace halcyra::test;

constexpr double sampleRates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
constexpr int maxBlockSizes[] = { 32, 64, 128, 256, 441, 512, 1024, 2048, 4096 };
constexpr double secondsPerSegment = 2.0;

/// Input a host may send: silence, noise, a sine or a lone impulse, at a random peak up to full scale.
void fillInput (juce::AudioBuffer<float>& buffer, int numSamples, juce::Random& random, double& phase)
{
    const auto amplitude = random.nextFloat();

    switch (random.nextInt (4))
    {
        case 0: buffer.clear(); break;
        case 1: fillWithNoise (buffer, numSamples, random, amplitude); break;
        case 2:
            for (int i = 0; i < numSamples; ++i, phase += 0.0317)
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    buffer.setSample (channel, i, amplitude * static_cast<float> (std::sin (phase)));
            break;
        default:
            buffer.clear();
            if (numSamples > 0)
                buffer.setSample (0, random.nextInt (numSamples), 1.0f);
            break;
    }
}

bool setMainInput (PluginProcessor& processor, const juce::AudioChannelSet& input)
{
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = input;
    return processor.setBusesLayout (layout);
}

std::vector<float> realValuesOf (PluginProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (realValueOf (dynamic_cast<juce::RangedAudioParameter&> (*parameter)));
    return values;
}

struct SoakTally
{
    int segments = 0;
    long blocks = 0;
    int restores = 0;
    int resets = 0;
    long bypassedBlocks = 0;
    std::vector<std::string> faults;

    void fault (const std::string& what, double sampleRate, int maxBlockSize, int numSamples)
    {
        if (faults.size() < 20)
        {
            std::ostringstream text;
            text << what << " (" << sampleRate << " Hz, maximum block " << maxBlockSize << ", block of "
                 << numSamples << ")";
            faults.push_back (text.str());
        }
    }
};
} // namespace

TEST (Soak, RandomAutomationBlockSizesLayoutsRatesAndStateRestores)
{
    PluginProcessor processor;
    juce::Random random { 20240611 };
    juce::MidiBuffer midi;
    SoakTally tally;
    juce::MemoryBlock earlierState;
    double phase = 0.0;

    const auto end = std::chrono::steady_clock::now() + stressDuration();
    while (std::chrono::steady_clock::now() < end)
    {
        // A new segment, as a host sets up after a stop: input layout, rate and maximum block size.
        const auto mono = random.nextBool();
        ASSERT_TRUE (setMainInput (processor, mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo()));
        const auto sampleRate = sampleRates[random.nextInt (std::size (sampleRates))];
        const auto maxBlockSize = maxBlockSizes[random.nextInt (std::size (maxBlockSizes))];
        processor.setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
        processor.prepareToPlay (sampleRate, maxBlockSize);
        ++tally.segments;

        // Two channels either way: the host's buffer has as many channels as the wider bus.
        juce::AudioBuffer<float> buffer { 2, maxBlockSize };
        bool firstBlock = true;
        bool bypassed = false;

        for (double rendered = 0.0; rendered < secondsPerSegment * sampleRate;)
        {
            for (auto writes = random.nextInt (4); writes > 0; --writes)
            {
                auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (
                    processor.getParameters()[random.nextInt (processor.getParameters().size())]);
                writeRandomValue (*parameter, random);
            }

            if (random.nextInt (300) == 0)
            {
                // Save and restore mid-stream, alternately the state just saved and an older one.
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                const auto& restored = (tally.restores % 2 == 1 && earlierState.getSize() > 0) ? earlierState : state;

                PluginProcessor reference;
                reference.setStateInformation (restored.getData(), static_cast<int> (restored.getSize()));
                processor.setStateInformation (restored.getData(), static_cast<int> (restored.getSize()));
                if (realValuesOf (processor) != realValuesOf (reference))
                    tally.fault ("a state saved mid-stream restores other values than a fresh processor gets from it",
                                 sampleRate, maxBlockSize, 0);

                earlierState = state;
                ++tally.restores;
            }

            const auto numSamples = random.nextBool() ? maxBlockSize : random.nextInt (maxBlockSize + 1);
            buffer.setSize (2, numSamples, false, false, true);
            fillInput (buffer, numSamples, random, phase);

            if (random.nextInt (100) == 0)
                bypassed = ! bypassed;

            std::size_t allocations;
            {
                const ScopedAllocationCounter counter;

                // A host that stops and starts playback again, between two blocks on the audio thread.
                if (! firstBlock && random.nextInt (500) == 0)
                {
                    processor.reset();
                    ++tally.resets;
                }

                if (bypassed)
                    processor.processBlockBypassed (buffer, midi);
                else
                    processor.processBlock (buffer, midi);

                allocations = counter.count();
            }

            tally.bypassedBlocks += bypassed ? 1 : 0;

            if (allocations > 0 && ! firstBlock)
                tally.fault ("processBlock allocated " + std::to_string (allocations) + " times", sampleRate,
                             maxBlockSize, numSamples);
            if (! isBoundedAudio (buffer, numSamples))
                tally.fault ("a sample not finite or outside [-1, 1]", sampleRate, maxBlockSize, numSamples);
            if (! std::isfinite (processor.getRt60()))
                tally.fault ("rt60 not finite", sampleRate, maxBlockSize, numSamples);
            if (! (processor.getTailLengthSeconds() > 0.0))
                tally.fault ("no tail, or a NaN", sampleRate, maxBlockSize, numSamples);

            firstBlock = false;
            rendered += numSamples;
            ++tally.blocks;
        }
    }

    EXPECT_GT (tally.segments, 1);
    EXPECT_GT (tally.restores, 0);
    EXPECT_GT (tally.resets, 0);
    EXPECT_GT (tally.bypassedBlocks, 0);
    for (const auto& fault : tally.faults)
        ADD_FAILURE() << fault;
    std::cout << "soak: " << tally.segments << " segments, " << tally.blocks << " blocks, " << tally.restores
              << " state restores, " << tally.resets << " resets, " << tally.bypassedBlocks << " bypassed blocks\n";
}
