/*
 * Drives a CoreObject through raw channel pointers, as a host would, and compares the result with
 * what its FakePatcher recorded. The fixture builds two channels of known input and an output
 * filled with a marker value; a test then prepares the core, processes a block and checks samples,
 * block sizes, deliveries or engine time. Preparation has to come first: an unprepared core yields
 * silence and leaves the patcher uncalled. Unless a test changes the gain, the fake halves its
 * input, so expected samples are the input times 0.5.
 */
#include "FakePatcher.h"

#include "engine/CoreObject.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace halcyra::test
{

namespace
{
    /// A CoreObject on the fake patcher with stereo float buffers.
    class CoreObjectTest : public ::testing::Test
    {
    protected:
        static constexpr std::size_t numFrames = 200;

        CoreObjectTest()
        {
            for (std::size_t channel = 0; channel < 2; ++channel)
            {
                // Channel 0 climbs in steps of 0.001 and channel 1 falls in steps of 0.002, so
                // swapped channels or shifted frames change the result.
                for (std::size_t i = 0; i < numFrames; ++i)
                    input[channel].push_back (static_cast<float> (i + 1) * (channel == 0 ? 0.001f : -0.002f));

                // Inputs stay between -0.4 and 0.2, so a leftover 7 can be neither rendered audio
                // nor silence: it marks a sample nobody wrote.
                output[channel].assign (numFrames, 7.0f);
                // These point into the vectors' storage, so a test must not resize the vectors
                // afterwards.
                inputPointers[channel] = input[channel].data();
                outputPointers[channel] = output[channel].data();
            }
        }

        // The downcast holds because core is constructed with a FakePatcher and no test here
        // replaces it.
        FakePatcher& fake() { return static_cast<FakePatcher&> (core.getEngine().getPatcher()); }

        CoreObject core { std::make_unique<FakePatcher>() };
        std::array<std::vector<float>, 2> input;
        std::array<std::vector<float>, 2> output;
        std::array<const float*, 2> inputPointers {};
        std::array<float*, 2> outputPointers {};
    };

    TEST_F (CoreObjectTest, ExposesThePatchersParameters)
    {
        ASSERT_EQ (core.getNumParameters(), FakePatcher::numParameters);
        EXPECT_EQ (core.getParameterId (FakePatcher::depth), "depth");
        EXPECT_EQ (core.findParameterIndex ("depth"), FakePatcher::depth);
        EXPECT_EQ (core.findParameterIndex ("nothing"), invalidParameterIndex);
        EXPECT_EQ (core.getParameterValue (FakePatcher::level), 50.0);

        // Far above the range: the table must then hold the upper limit, 100.
        core.setParameterValue (FakePatcher::level, 1e9);
        EXPECT_EQ (core.getParameterValue (FakePatcher::level), 100.0);
    }

    TEST_F (CoreObjectTest, BlocksLongerThanThePreparedMaximumAreRenderedInPieces)
    {
        ASSERT_TRUE (core.prepareToProcess (48000.0, 64));
        core.process (inputPointers.data(), 2, outputPointers.data(), 2, numFrames);

        // 200 frames at a maximum of 64 make three full pieces and a remainder of 8.
        EXPECT_EQ (fake().blockSizes, (std::vector<std::size_t> { 64, 64, 64, 8 }));
        EXPECT_DOUBLE_EQ (core.getEngine().getCurrentTime(), numFrames * 1000.0 / 48000.0);
        for (std::size_t channel = 0; channel < 2; ++channel)
            for (std::size_t i = 0; i < numFrames; ++i)
                ASSERT_EQ (output[channel][i], input[channel][i] * 0.5f) << channel << ", " << i;
    }

    TEST_F (CoreObjectTest, TheSamePointersForInputAndOutputGiveTheSameResult)
    {
        ASSERT_TRUE (core.prepareToProcess (48000.0, 64));
        core.process (inputPointers.data(), 2, outputPointers.data(), 2, numFrames);

        // The first run left its result in output as the reference. This one overwrites input
        // while reading it, so the arrays match only if no frame is read after it has been
        // replaced.
        std::array<float*, 2> inPlace { input[0].data(), input[1].data() };
        core.process (inPlace.data(), 2, inPlace.data(), 2, numFrames);

        EXPECT_EQ (input, output);
    }

    TEST_F (CoreObjectTest, AMissingInputChannelReadsSilence)
    {
        ASSERT_TRUE (core.prepareToProcess (48000.0, 256));
        core.process (inputPointers.data(), 1, outputPointers.data(), 2, numFrames);

        EXPECT_EQ (output[0][5], input[0][5] * 0.5f);
        EXPECT_EQ (output[1], std::vector<float> (numFrames, 0.0f));
    }

    // Hosts send blocks of no frames, to pass on automation while the transport stands still.
    TEST_F (CoreObjectTest, ABlockOfNoFramesDeliversWhatIsDueAndFlushesWhenDue)
    {
        // At 10 kHz, 200 frames last 20 ms. That exceeds the 15 ms between flushes, so the empty
        // block that follows is due to flush again.
        ASSERT_TRUE (core.prepareToProcess (10000.0, numFrames));
        fake().reportEveryBlock = true;
        fake().reportValue = 7.0;
        core.process (inputPointers.data(), 2, outputPointers.data(), 2, numFrames);  // 20 ms, flushed at its end
        ASSERT_EQ (core.getParameterValue (FakePatcher::report), 0.0);

        // Drops the first block's records, start-up resends included, so that the counts below
        // belong to the empty block.
        fake().deliveries.clear();
        core.setParameterValue (FakePatcher::level, 12.0);
        core.process (inputPointers.data(), 2, outputPointers.data(), 2, 0);

        ASSERT_EQ (fake().blockSizes.back(), 0u);
        const auto changes = fake().deliveriesOf (FakePatcher::Kind::parameter);
        ASSERT_EQ (changes.size(), 1u);
        EXPECT_EQ (changes[0].value, 12.0);
        EXPECT_EQ (changes[0].time, 20.0);
        EXPECT_EQ (fake().getParameterValue (FakePatcher::level), 12.0);
        EXPECT_EQ (fake().deliveriesOf (FakePatcher::Kind::clock).size(), 1u) << "the clock due at 20 ms";
        EXPECT_EQ (core.getParameterValue (FakePatcher::report), 7.0) << "15 ms after the last flush";
        EXPECT_EQ (core.getEngine().getCurrentTime(), 20.0);
    }

    TEST_F (CoreObjectTest, BeforePreparationTheOutputsAreCleared)
    {
        core.process (inputPointers.data(), 2, outputPointers.data(), 2, numFrames);

        EXPECT_EQ (output[0], std::vector<float> (numFrames, 0.0f));
        EXPECT_EQ (output[1], std::vector<float> (numFrames, 0.0f));
        EXPECT_TRUE (fake().blockSizes.empty());
    }

    TEST_F (CoreObjectTest, TakesAPatcherOfTheCallersChoice)
    {
        auto patcher = std::make_unique<FakePatcher>();
        // Set before the move, which hands the patcher to the core and leaves this pointer null.
        patcher->gain = 2.0;
        CoreObject custom (std::move (patcher));

        ASSERT_TRUE (custom.prepareToProcess (44100.0, 512));
        custom.process (inputPointers.data(), 2, outputPointers.data(), 2, numFrames);
        EXPECT_EQ (output[1][3], input[1][3] * 2.0f);
    }

} // namespace

} // namespace halcyra::test
