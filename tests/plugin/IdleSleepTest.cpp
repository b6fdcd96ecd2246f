#include "ProcessorTestSupport.h"

#include <TestSignals.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace halcyra::test;

using Settings = std::vector<std::pair<const char*, float>>;

const std::vector<double> burst = noise (static_cast<std::size_t> (testSampleRate / 2), 25);

/// Half a second of noise from `start` on, silence elsewhere.
std::function<float (std::int64_t)> burstFrom (std::int64_t start)
{
    return [start] (std::int64_t i) {
        const auto offset = i - start;
        return offset >= 0 && offset < (std::int64_t) burst.size() ? 0.5f * (float) burst[(size_t) offset] : 0.0f;
    };
}

constexpr int seconds (double s) { return static_cast<int> (s * testSampleRate); }

/// Two instances at the same settings, fed the same input in blocks of one size: one may sleep, the
/// other renders every block, so that what sleeping changes shows as their difference.
class SleeperAndReference
{
public:
    SleeperAndReference (int blockSizeToUse, const Settings& settings) : blockSize (blockSizeToUse)
    {
        reference.setIdleSleepEnabled (false);

        for (auto* processor : { &sleeper, &reference })
        {
            for (const auto& [id, value] : settings)
                setParameter (processor->parameters, id, value);

            processor->setPlayConfigDetails (2, 2, testSampleRate, blockSize);
            processor->prepareToPlay (testSampleRate, blockSize);
        }
    }

    /// Renders numSamples of input(sample index from the start of the first run), both channels alike,
    /// until until() holds after a block, if given.
    void run (int numSamples, const std::function<float (std::int64_t)>& input,
              const std::function<bool()>& until = {})
    {
        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
        juce::MidiBuffer midi;

        for (int done = 0; done < numSamples; done += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    a.setSample (channel, i, input (position + i));

            b.makeCopyOf (a, true);
            sleeper.processBlock (a, midi);
            reference.processBlock (b, midi);
            position += blockSize;
            slept = slept || sleeper.isAsleep();
            compare (a, b);

            if (until && until())
                return;
        }
    }

    /// A burst, then silence until the sleeper has fallen asleep (at most 30 s).
    void fallAsleepAfterABurst()
    {
        run (seconds (30), burstFrom (0), [this] { return sleeper.isAsleep(); });
    }

    /// One block through the sleeper alone: silence, with what fill adds.
    juce::AudioBuffer<float> renderSleeperAlone (const std::function<void (juce::AudioBuffer<float>&)>& fill = {})
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        block.clear();
        if (fill)
            fill (block);
        sleeper.processBlock (block, midi);
        return block;
    }

    std::int64_t getPosition() const noexcept { return position; }

    PluginProcessor sleeper, reference;
    /// The largest output difference beyond one step of the narrowing to single precision.
    double largestExcess = 0.0;
    int differingSamples = 0;
    bool slept = false;

private:
    void compare (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = a.getSample (channel, i), y = b.getSample (channel, i);
                // Outputs a hair apart in double precision may round to neighbouring floats.
                const auto larger = std::max (std::abs (x), std::abs (y));
                const auto step = std::nextafter (larger, 2.0f) - larger;
                largestExcess = std::max (largestExcess, static_cast<double> (std::abs (x - y)) - step);
                differingSamples += x != y ? 1 : 0;
            }
        }
    }

    int blockSize;
    std::int64_t position = 0;
};

// Asleep after the tail of a burst, then woken by the next burst at a sample inside a block: from there
// on the sleeper plays what the reference plays, modulation phase included, at the extremes of decay
// and size and for blocks from one sample to 4096. At the longest decay the tail never dies: it stays
// awake.
TEST (IdleSleep, WakesOnTheFirstSampleAndPlaysOnAsIfItNeverSlept)
{
    const struct { const char* name; float decay, size; bool sleeps; } cases[] = {
        { "shortest decay, smallest size", 0.0f, 0.0f, true },
        { "shortest decay, largest size", 0.0f, 100.0f, true },
        { "longest decay, smallest size", 100.0f, 0.0f, false },
        { "longest decay, largest size", 100.0f, 100.0f, false },
    };

    for (const auto blockSize : { 1, 37, 512, 4096 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + ", blocks of " + std::to_string (blockSize));
            SleeperAndReference pair (blockSize, { { "mix", 100.0f }, { "r_Feedback", c.decay }, { "Size", c.size },
                                                   { "lfo1_rate", 3.0f }, { "lfo1_bw", 2.0f } });

            pair.fallAsleepAfterABurst();
            EXPECT_EQ (pair.slept, c.sleeps);

            // Asleep for a while, so that the modulation has moved on by many skipped blocks.
            pair.run (seconds (1.5), burstFrom (-seconds (10)));
            EXPECT_EQ (pair.sleeper.isAsleep(), c.sleeps);
            // The lamps and the readout go on as the reference's do.
            EXPECT_EQ (pair.sleeper.getRt60(), pair.reference.getRt60());
            EXPECT_NEAR (pair.sleeper.getOutputLevel(), pair.reference.getOutputLevel(), 1.0e-9);
            EXPECT_EQ (pair.sleeper.getInputLevel(), pair.reference.getInputLevel());

            const auto wake = pair.getPosition() + 100;
            pair.run (seconds (1), burstFrom (wake));
            EXPECT_FALSE (pair.sleeper.isAsleep());
            EXPECT_LE (pair.largestExcess, 1.0e-9) << pair.differingSamples << " samples differ";
        }
    }
}

// Whatever reaches an asleep instance between blocks wakes it in the next block, and it then plays what
// an instance that never slept plays after the same event: a change kept, glides ended on their targets.
TEST (IdleSleep, ChangesStateLoadsAndResetsWakeItInTheNextBlock)
{
    PluginProcessor other;
    setParameter (other.parameters, "mix", 70.0f);
    setParameter (other.parameters, "Size", 10.0f);
    setParameter (other.parameters, "pre_del", 200.0f);
    juce::MemoryBlock otherState;
    other.getStateInformation (otherState);

    const struct { const char* name; std::function<void (PluginProcessor&)> event; } wakers[] = {
        { "a mix change", [] (PluginProcessor& p) { setParameter (p.parameters, "mix", 40.0f); } },
        { "an output level change", [] (PluginProcessor& p) { setParameter (p.parameters, "post_level", 60.0f); } },
        { "a size, pre-delay and modulation change", [] (PluginProcessor& p) {
              setParameter (p.parameters, "Size", 90.0f);
              setParameter (p.parameters, "pre_del", 5.0f);
              setParameter (p.parameters, "lfo1_rate", 1.3f);
          } },
        { "a state load", [&] (PluginProcessor& p) { p.setStateInformation (otherState.getData(), (int) otherState.getSize()); } },
        { "a host reset", [] (PluginProcessor& p) { p.reset(); } },
    };

    for (const auto& waker : wakers)
    {
        SCOPED_TRACE (waker.name);
        SleeperAndReference pair (testBlockSize, { { "mix", 100.0f }, { "r_Feedback", 0.0f }, { "Size", 0.0f } });
        pair.fallAsleepAfterABurst();
        ASSERT_TRUE (pair.sleeper.isAsleep());

        waker.event (pair.sleeper);
        waker.event (pair.reference);
        pair.run (testBlockSize, burstFrom (-seconds (10)));
        EXPECT_FALSE (pair.sleeper.isAsleep());

        pair.run (seconds (1), burstFrom (pair.getPosition() + 300));
        EXPECT_LE (pair.largestExcess, 1.0e-9) << pair.differingSamples << " samples differ";
    }
}

// The converter's noise never lets the reverb fall silent, and its reverberated hiss is part of the
// sound: with the converter on, an instance never sleeps, however long the silence, and its noise floor
// holds (a reverb asleep under the hiss would drop it by about 10 dB).
TEST (IdleSleep, WithTheConverterOnItNeverSleepsAndTheHissHolds)
{
    SleeperAndReference pair (testBlockSize, { { "mix", 100.0f }, { "r_Feedback", 0.0f }, { "Size", 0.0f }, { "lowcut", 1.0f } });
    pair.run (seconds (1 + IdleSleep::holdSeconds), burstFrom (0));
    const auto early = pair.renderSleeperAlone();
    pair.run (seconds (4.0 * IdleSleep::holdSeconds + pair.sleeper.getTailLengthSeconds()), burstFrom (-seconds (10)));
    const auto late = pair.renderSleeperAlone();

    EXPECT_FALSE (pair.slept);
    EXPECT_GT (late.getRMSLevel (0, 0, testBlockSize), 0.5f * early.getRMSLevel (0, 0, testBlockSize));
}

// Switching the converter on makes a silent output hiss: the block after the switch is rendered.
TEST (IdleSleep, TurningTheConverterOnWakesItWithinTheNextBlock)
{
    SleeperAndReference pair (testBlockSize, { { "mix", 100.0f }, { "r_Feedback", 0.0f }, { "Size", 0.0f } });
    pair.fallAsleepAfterABurst();
    ASSERT_TRUE (pair.sleeper.isAsleep());

    setParameter (pair.sleeper.parameters, "lowcut", 1.0f);
    const auto hiss = pair.renderSleeperAlone();
    EXPECT_FALSE (pair.sleeper.isAsleep());
    EXPECT_GT (hiss.getMagnitude (0, testBlockSize), 0.0f);
}

} // namespace
