// The processor's audio path inside the real-time sanitizer's region, without a plug-in wrapper around it:
// processBlock, processBlockBypassed and reset over rates, block sizes, the converter switch, bypass,
// parameter changes and state loads between blocks, and the way into idle sleep and out. The changes and
// loads are made just before each region, through the parameter tree as a host does, so the processor's
// own delivery of them is what the region checks.

#include "RealtimeRegion.h"

#include <plugin/HostParameter.h>
#include <plugin/PluginProcessor.h>

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <thread>

namespace
{
struct Phase
{
    const char* name;
    bool automate = false;
    bool switchConverter = false;
    bool bypassEveryOther = false;
    bool resetMidway = false;
    bool loadStates = false;
};

const Phase phases[] = {
    { "noise" },
    { "converter switching", false, true },
    { "automation of every parameter", true },
    { "bypass every 8 blocks", true, false, true },
    { "reset midway", false, false, false, true },
    { "state loads", false, false, false, false, true },
};

long long runPhase (PluginProcessor& processor, const Phase& phase, int blockSize, int blocks,
                    const juce::MemoryBlock (&states)[2])
{
    halcyra::test::realtime::setScenario (phase.name);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random { 3 };
    auto& parameters = processor.getParameters();
    long long nonFinite = 0;

    // A thread of its own, as a host's audio thread is new to the processor.
    std::thread audio ([&] {
        for (int block = 0; block < blocks; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            if (phase.automate)
                for (auto* parameter : parameters)
                    parameter->setValueNotifyingHost (random.nextFloat());
            if (phase.switchConverter && block % 10 == 0)
                parameters[0]->setValueNotifyingHost (block % 20 == 0 ? 1.0f : 0.0f);
            if (phase.loadStates && block % 4 == 0)
                processor.setStateInformation (states[block / 4 % 2].getData(), static_cast<int> (states[0].getSize()));

            {
                const halcyra::test::realtime::Region region { block };
                if (phase.bypassEveryOther && block % 16 >= 8)
                    processor.processBlockBypassed (buffer, midi);
                else
                    processor.processBlock (buffer, midi);
                if (phase.resetMidway && block == blocks / 2)
                    processor.reset();
            }

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    nonFinite += std::isfinite (buffer.getSample (channel, i)) ? 0 : 1;
        }
    });
    audio.join();
    return nonFinite;
}

/// Into idle sleep and out of it: noise, then silence until the instance sleeps (at the shortest tail),
/// some blocks asleep, then noise again. Returns whether it fell asleep and woke.
bool sleepsAndWakes (PluginProcessor& processor)
{
    halcyra::test::realtime::setScenario ("into idle sleep and out");
    constexpr int blockSize = 512;
    processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
    for (const auto id : { halcyra::param::r_Feedback, halcyra::param::Size })
        hostParameter (processor.parameters, id).setValueNotifyingHost (0.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random { 4 };
    bool slept = false, woke = false;

    std::thread audio ([&] {
        for (int block = 0; block < 4000 && ! woke; ++block)
        {
            const bool sound = block < 20 || (slept && block % 50 == 0);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, sound ? random.nextFloat() - 0.5f : 0.0f);

            {
                const halcyra::test::realtime::Region region { block };
                processor.processBlock (buffer, midi);
            }

            woke = slept && ! processor.isAsleep();
            slept = slept || processor.isAsleep();
        }
    });
    audio.join();
    return slept && woke;
}
} // namespace

int main()
{
    halcyra::test::realtime::startChecks ("halcyra_realtime_processor");
    const juce::ScopedJuceInitialiser_GUI juce;
    PluginProcessor processor;

    // Two states to alternate between: the defaults and every parameter moved.
    juce::MemoryBlock states[2];
    processor.getStateInformation (states[0]);
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (0.3f);
    processor.getStateInformation (states[1]);

    long long nonFinite = 0;
    for (const double rate : { 44100.0, 48000.0, 192000.0 })
        for (const int blockSize : { 1, 37, 512, 4096 })
        {
            // The message thread's role: prepare while no block runs.
            processor.setPlayConfigDetails (2, 2, rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
            const int blocks = blockSize == 1 ? 2000 : static_cast<int> (rate / blockSize) / 4 + 8;
            for (const auto& phase : phases)
                nonFinite += runPhase (processor, phase, blockSize, blocks, states);
            std::printf ("passed: %.0f Hz, blocks of %d, %zu phases\n", rate, blockSize, std::size (phases));
        }

    const bool sleptAndWoke = sleepsAndWakes (processor);
    std::printf ("%lld non-finite samples; %s\n", nonFinite,
                 sleptAndWoke ? "fell asleep and woke" : "did not fall asleep and wake");
    return nonFinite == 0 && sleptAndWoke ? 0 : 1;
}
