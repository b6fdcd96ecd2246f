// Eight threads change the host parameters through the parameter tree, with values in and out of range
// and not always finite, while an audio thread processes blocks of random length and the message thread
// runs the tree's timers and saves the state now and then, as a host does while automation plays.

#include "BoundedAudio.h"
#include "ParameterWrite.h"
#include "StressDuration.h"

#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using namespace halcyra::test;

constexpr int numWriterThreads = 8;
constexpr int maxBlockSize = 1024;
constexpr double sampleRate = 48000.0;

/// A prepared processor with an audio thread rendering random-length blocks of noise until stopped.
class ThreadStorm : public testing::Test
{
protected:
    ThreadStorm()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
        processor.prepareToPlay (sampleRate, maxBlockSize);
        audioThread = std::thread { [this] { renderUntilStopped(); } };
    }

    ~ThreadStorm() override { stopAudio(); }

    void stopAudio()
    {
        stopRendering.store (true);
        if (audioThread.joinable())
            audioThread.join();
    }

    /// Waits until the audio thread has rendered `count` more blocks, so that changes made so far are
    /// delivered to the engine.
    void waitForBlocks (int count) const
    {
        const auto target = blocks.load() + count;
        while (blocks.load() < target)
            std::this_thread::yield();
    }

    /// The parameters writer `thread` owns: every numWriterThreads-th one, so each has a single last writer.
    std::vector<juce::RangedAudioParameter*> parametersOwnedBy (int thread)
    {
        std::vector<juce::RangedAudioParameter*> owned;
        const auto& all = processor.getParameters();
        for (int index = thread; index < all.size(); index += numWriterThreads)
            owned.push_back (dynamic_cast<juce::RangedAudioParameter*> (all[index]));
        return owned;
    }

    PluginProcessor processor;
    std::atomic<int> blocks { 0 };
    std::atomic<int> unboundedBlocks { 0 };
    std::atomic<int> nonFiniteRt60 { 0 };

private:
    void renderUntilStopped()
    {
        juce::AudioBuffer<float> buffer { 2, maxBlockSize };
        juce::MidiBuffer midi;
        juce::Random random { 99 };

        while (! stopRendering.load())
        {
            const auto numSamples = random.nextInt (maxBlockSize + 1);
            buffer.setSize (2, numSamples, false, false, true);
            fillWithNoise (buffer, numSamples, random, 0.5f);

            processor.processBlock (buffer, midi);

            if (! isBoundedAudio (buffer, numSamples))
                ++unboundedBlocks;
            if (! std::isfinite (processor.getRt60()))
                ++nonFiniteRt60;
            ++blocks;
        }
    }

    std::atomic<bool> stopRendering { false };
    std::thread audioThread;
};

/// Writes bursts of random values to its parameters until told to stop, pausing `pause` after each burst,
/// then one last finite value per parameter. Returns those last values.
std::vector<float> writeUntilStopped (std::vector<juce::RangedAudioParameter*> owned, int seed,
                                      std::chrono::microseconds pause, const std::atomic<bool>& stop,
                                      std::atomic<long>& writes)
{
    juce::Random random { seed };

    while (! stop.load())
    {
        for (auto burst = 1 + random.nextInt (8); burst > 0; --burst, ++writes)
            writeRandomValue (*owned[static_cast<size_t> (random.nextInt (static_cast<int> (owned.size())))], random);

        if (pause.count() > 0)
            std::this_thread::sleep_for (pause);
    }

    std::vector<float> lastWrites;
    for (auto* parameter : owned)
    {
        auto expected = writeRandomValue (*parameter, random);
        while (std::isnan (expected))
            expected = writeRandomValue (*parameter, random);
        lastWrites.push_back (expected);
    }

    return lastWrites;
}
} // namespace

TEST_F (ThreadStorm, EightWritersWhileAudioRunsLeaveTheLastWrittenValues)
{
    // Paced at a few thousand changes a second per thread: far more than any host's automation.
    constexpr std::chrono::microseconds pause { 500 };

    std::atomic<bool> stopWriters { false };
    std::atomic<long> writes { 0 };
    std::vector<std::vector<float>> lastWrites (numWriterThreads);
    std::vector<std::thread> writers;
    for (int thread = 0; thread < numWriterThreads; ++thread)
        writers.emplace_back ([&, thread, owned = parametersOwnedBy (thread)] {
            lastWrites[static_cast<size_t> (thread)] = writeUntilStopped (owned, 1000 + thread, pause, stopWriters, writes);
        });

    // The message thread: the tree's timer copies values into the tree; a host saves its project meanwhile.
    const auto end = std::chrono::steady_clock::now() + stressDuration();
    int statesSaved = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        ++statesSaved;
    }

    stopWriters.store (true);
    for (auto& writer : writers)
        writer.join();
    waitForBlocks (4);
    stopAudio();

    EXPECT_GT (writes.load(), 1000);
    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (unboundedBlocks.load(), 0) << "blocks with a sample not finite or outside [-1, 1]";
    EXPECT_EQ (nonFiniteRt60.load(), 0);

    juce::MemoryBlock finalState;
    processor.getStateInformation (finalState);
    PluginProcessor restored;
    restored.setStateInformation (finalState.getData(), static_cast<int> (finalState.getSize()));

    for (int thread = 0; thread < numWriterThreads; ++thread)
    {
        const auto owned = parametersOwnedBy (thread);
        for (size_t i = 0; i < owned.size(); ++i)
        {
            const auto expected = lastWrites[static_cast<size_t> (thread)][i];
            const auto& id = owned[i]->getParameterID();
            const auto tolerance = 1.0e-5f * owned[i]->getNormalisableRange().getRange().getLength();

            EXPECT_NEAR (realValueOf (*owned[i]), expected, tolerance) << id;
            EXPECT_NEAR (processor.parameters.getRawParameterValue (id)->load(), expected, tolerance) << id;
            EXPECT_NEAR (restored.parameters.getRawParameterValue (id)->load(), expected, tolerance)
                << id << " in the state saved after the storm";
        }
    }
}

TEST_F (ThreadStorm, AnUnpacedFloodOfChangesDoesNotStallTheAudioThread)
{
    // Writers that never pause must not keep the audio thread inside one block: each block may take in
    // what was queued when it started, the rest waits for the next block. Counted in blocks per change
    // rather than time: a stalled audio thread renders a handful of blocks while millions of changes go by,
    // a healthy one sharing two loaded cores with the writers about one block per 25000 changes.
    constexpr int blocksWanted = 50;
    constexpr long writesAllowed = 40'000'000;

    std::atomic<bool> stopWriters { false };
    std::atomic<long> writes { 0 };
    std::vector<std::thread> writers;
    for (int thread = 0; thread < numWriterThreads; ++thread)
        writers.emplace_back ([&, thread, owned = parametersOwnedBy (thread)] {
            writeUntilStopped (owned, 2000 + thread, std::chrono::microseconds { 0 }, stopWriters, writes);
        });

    const auto blocksAtStart = blocks.load();
    while (blocks.load() < blocksAtStart + blocksWanted && writes.load() < writesAllowed)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    const auto blocksRendered = blocks.load() - blocksAtStart;
    const auto writesMade = writes.load();

    stopWriters.store (true);
    for (auto& writer : writers)
        writer.join();

    EXPECT_GE (blocksRendered, blocksWanted) << "the audio thread rendered " << blocksRendered << " blocks while "
                                             << writesMade << " parameter changes were made";
    EXPECT_EQ (unboundedBlocks.load(), 0);
}
