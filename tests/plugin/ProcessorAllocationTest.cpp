#include "ProcessorTestSupport.h"

#include <AllocationCounter.h>
#include <patcher/ReverbParameters.h>

#include <gtest/gtest.h>

#include <iterator>
#include <functional>
#include <utility>
#include <vector>

namespace
{
using namespace halcyra::test;

// Every host parameter with a value inside its range, so each change is a real one.
const struct { const char* id; float low, high; } automated[] = {
    { "lowcut", 0.0f, 1.0f },        { "low_cut", 20.0f, 200.0f },   { "post_level", -20.0f, 20.0f },
    { "preq_level", -10.0f, 10.0f }, { "r_Feedback", 30.0f, 70.0f }, { "r_InGain", 50.0f, 90.0f },
    { "lfo1_rate", 0.1f, 2.0f },     { "r_Damp", 5.0f, 50.0f },      { "apf_g", 2.0f, 8.0f },
    { "mix", 20.0f, 80.0f },         { "pre_del", 10.0f, 300.0f },   { "Size", 20.0f, 80.0f },
    { "himidfq", 1500.0f, 6000.0f }, { "high_cut", 4000.0f, 12000.0f }, { "lfo1_bw", 0.1f, 1.5f },
    { "xover", 200.0f, 1000.0f },    { "bass_mult", 0.5f, 1.5f },    { "rt60_param", 0.0f, 100.0f },
    { "himid_qf", 0.5f, 3.0f },      { "himid_lev", -6.0f, 6.0f },
};
static_assert (std::size (automated) == halcyra::param::count, "every host parameter is automated");

/// Changes every host parameter the way a host's automation does, through parameter pointers found
/// beforehand (a look-up by ID string allocates that string).
class Automation
{
public:
    explicit Automation (juce::AudioProcessorValueTreeState& parameters)
    {
        for (const auto& a : automated)
        {
            auto* parameter = parameters.getParameter (a.id);
            targets.push_back ({ parameter, parameter->convertTo0to1 (a.low), parameter->convertTo0to1 (a.high) });
        }
    }

    void apply (int block) const
    {
        for (const auto& target : targets)
            target.parameter->setValueNotifyingHost (block % 2 == 0 ? target.low : target.high);
    }

private:
    struct Target
    {
        juce::RangedAudioParameter* parameter;
        float low, high;
    };

    std::vector<Target> targets;
};

TEST (ProcessorAllocation, ProcessBlockAndParameterChangesAllocateNothingOncePrepared)
{
    PluginProcessor processor;
    prepareProcessor (processor);

    const Automation automation { processor.parameters };
    juce::AudioBuffer<float> buffer (2, testBlockSize);
    juce::MidiBuffer midi;
    juce::Random random { 17 };

    // One round of changes and blocks before measuring: JUCE's listener lists size their iterator storage
    // on a parameter's first notification.
    for (int block = 0; block < 2; ++block)
    {
        automation.apply (block);
        fillWithNoise (buffer, random, 0.5f);
        processor.processBlock (buffer, midi);
    }

    size_t allocations = 0;

    // Long enough for level updates (every 30th block) and reverb-time reports, with the converter stages
    // switched on in every other block.
    for (int block = 0; block < 200; ++block)
    {
        fillWithNoise (buffer, random, 0.5f);
        const ScopedAllocationCounter counter;
        automation.apply (block);
        processor.processBlock (buffer, midi);
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
}

TEST (ProcessorAllocation, ResetBetweenBlocksAllocatesNothing)
{
    PluginProcessor processor;
    setParameter (processor.parameters, "lowcut", 1.0f);
    prepareProcessor (processor);
    juce::AudioBuffer<float> buffer (2, testBlockSize);
    juce::MidiBuffer midi;
    juce::Random random { 9 };
    size_t allocations = 0;

    for (int round = 0; round < 3; ++round)
    {
        fillWithNoise (buffer, random, 0.5f);
        processor.processBlock (buffer, midi);

        const ScopedAllocationCounter counter;
        processor.reset();
        processor.processBlock (buffer, midi);
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
}

TEST (ProcessorAllocation, SwitchingBypassAllocatesNothingEvenForBlocksLongerThanPrepared)
{
    PluginProcessor processor;
    prepareProcessor (processor);
    juce::MidiBuffer midi;
    juce::Random random { 12 };
    juce::AudioBuffer<float> buffer (2, 3 * testBlockSize);
    size_t allocations = 0;

    for (int block = 0; block < 40; ++block)
    {
        // Blocks of one, two and three times the prepared size, bypassed in runs of three.
        buffer.setSize (2, (block % 3 + 1) * testBlockSize, false, false, true);
        fillWithNoise (buffer, random, 0.5f);
        const ScopedAllocationCounter counter;

        if ((block / 3) % 2 == 0)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
}

TEST (ProcessorAllocation, ShorterBlocksThanPreparedAllocateNothing)
{
    PluginProcessor processor;
    prepareProcessor (processor);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> full (2, testBlockSize);
    processor.processBlock (full, midi);

    const int sizes[] = { 1, 64, 511, 0, 512, 100 };
    juce::AudioBuffer<float> buffer (2, testBlockSize);
    size_t allocations = 0;

    for (const auto size : sizes)
    {
        buffer.setSize (2, size, false, false, true);
        const ScopedAllocationCounter counter;
        processor.processBlock (buffer, midi);
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
}

TEST (ProcessorAllocation, FallingAsleepAndWakingAllocateNothing)
{
    // Ways out of sleep, each within the block that follows it.
    const struct { const char* name; std::function<void (PluginProcessor&, juce::AudioBuffer<float>&)> wake; } wakers[] = {
        { "a sound", [] (PluginProcessor&, juce::AudioBuffer<float>& block) { block.setSample (1, 100, 0.25f); } },
        { "a change", [] (PluginProcessor& p, juce::AudioBuffer<float>&) { p.parameters.getParameter ("mix")->setValueNotifyingHost (0.5f); } },
        { "a reset", [] (PluginProcessor& p, juce::AudioBuffer<float>&) { p.reset(); } },
    };

    // The shortest tail, so that it falls asleep within seconds. The mix is set once beforehand too:
    // a parameter's first notification sizes JUCE's listener storage.
    PluginProcessor processor;
    for (const auto& [id, value] : { std::pair { "r_Feedback", 0.0f }, { "Size", 0.0f }, { "mix", 25.0f } })
        setParameter (processor.parameters, id, value);
    prepareProcessor (processor);

    juce::Random random { 5 };
    juce::AudioBuffer<float> block (2, testBlockSize);
    juce::MidiBuffer midi;
    size_t allocations = 0;

    for (const auto& waker : wakers)
    {
        SCOPED_TRACE (waker.name);
        fillWithNoise (block, random, 0.5f);
        processor.processBlock (block, midi);

        // Into sleep, and some way through it.
        for (int b = 0; b < 2000 && ! processor.isAsleep(); ++b)
        {
            block.clear();
            const ScopedAllocationCounter counter;
            processor.processBlock (block, midi);
            allocations += counter.count();
        }
        ASSERT_TRUE (processor.isAsleep());

        block.clear();
        const ScopedAllocationCounter counter;
        waker.wake (processor, block);
        processor.processBlock (block, midi);
        allocations += counter.count();
        EXPECT_FALSE (processor.isAsleep());
    }

    EXPECT_EQ (allocations, 0u);
}
} // namespace
