/*
 * Checks the engine block by block: when it publishes patcher values, how its clock moves, which
 * blocks it silences or refuses, and what survives a change of patcher. Tests queue changes
 * through parameters, render with the fixture's runBlock, and read the outcome from the fake's
 * records, the published table and the channel buffers. Time and pending events carry over between
 * blocks, so the sequence of blocks in a test matters. A block without a stated length lasts 10
 * ms.
 */
#include "EngineFixture.h"

namespace halcyra::test
{

namespace
{
    class EngineBlockTest : public EngineFixture
    {
    protected:
        /// Runs blocks in which the patcher reports k, a block late, from block k - 1 on (so it holds k in
        /// block k), and returns the published value after each block. Also checks that the published
        /// value never changes while a block renders.
        std::vector<double> publishedReportsAfterBlocks (std::size_t numBlocks, std::size_t frames)
        {
            std::vector<double> published;
            double seenBeforeBlock = 0.0;
            patcher->reportEveryBlock = true;
            // Runs while the fake renders: a flush that came before the end of the block would
            // show as a difference from the value read just before it.
            patcher->onProcess = [&] { EXPECT_EQ (parameters->getParameterValue (FakePatcher::report), seenBeforeBlock); };

            for (std::size_t k = 0; k < numBlocks; ++k)
            {
                // The value arrives one block later: 1 is set in block 0 and held by the patcher
                // in block 1.
                patcher->reportValue = static_cast<double> (k + 1);
                seenBeforeBlock = parameters->getParameterValue (FakePatcher::report);
                runBlock (frames);
                published.push_back (parameters->getParameterValue (FakePatcher::report));
            }

            // The callback refers to locals of this method, so it must be removed before they go
            // out of scope.
            patcher->onProcess = nullptr;
            return published;
        }
    };

    TEST_F (EngineBlockTest, PatcherValuesArePublishedAtTheEndOfTheFirstBlockStarting15msAfterTheLastFlush)
    {
        // 1 ms blocks: flushes end the blocks that start at 0, 15, 30 and 45 ms.
        const auto published = publishedReportsAfterBlocks (50, oneMs);

        // Integer division rounds k down to the block that flushed last: 14 gives 0, 15 to 29 give
        // 15, and 49 gives 45.
        for (std::size_t k = 0; k < published.size(); ++k)
            EXPECT_EQ (published[k], static_cast<double> (k / 15 * 15)) << "after block " << k;
    }

    TEST_F (EngineBlockTest, BlocksLongerThan15msFlushEveryBlock)
    {
        const auto published = publishedReportsAfterBlocks (6, 20 * oneMs);

        // Block starts lie 20 ms apart, past the 15 ms interval, so block k publishes the k it
        // holds.
        for (std::size_t k = 0; k < published.size(); ++k)
            EXPECT_EQ (published[k], static_cast<double> (k)) << "after block " << k;
    }

    TEST_F (EngineBlockTest, TheClockAdvancesByTheFramesOfEachBlockWhateverItsLength)
    {
        const std::size_t lengths[] = { 480, 17, 1, 2048, 0, 100, 333 };
        double expected = 0.0;

        for (const auto frames : lengths)
        {
            runBlock (frames);
            EXPECT_EQ (patcher->blockStartTimes.back(), expected);
            EXPECT_EQ (patcher->blockSizes.back(), frames);
            expected += static_cast<double> (frames) * 1000.0 / sampleRate;
            EXPECT_DOUBLE_EQ (engine.getCurrentTime(), expected);
        }
    }

    TEST_F (EngineBlockTest, AFixedSizePatcherGetsSilenceAndNoEventsForOtherBlockSizes)
    {
        patcher->fixedVectorSize = true;
        parameters->setParameterValue (FakePatcher::level, 20.0);

        // 100 frames is not the prepared size, so the patcher is not called. The outputs are
        // zeroed and time moves on, while the level change waits for the full-size block below.
        runBlock (100);
        EXPECT_TRUE (patcher->blockSizes.empty());
        EXPECT_TRUE (patcher->deliveries.empty());
        EXPECT_EQ (channels[0][0], 0.0);
        EXPECT_EQ (channels[1][99], 0.0);
        EXPECT_DOUBLE_EQ (engine.getCurrentTime(), 100.0 * 1000.0 / sampleRate);

        runBlock (maxBlockSize);
        EXPECT_EQ (patcher->blockSizes.size(), 1u);
        EXPECT_EQ (patcher->getParameterValue (FakePatcher::level), 20.0);
    }

    TEST_F (EngineBlockTest, OutputsBeyondThePatchersAreClearedAndCountsLimitedToItsChannels)
    {
        runBlock (64, 3);

        EXPECT_EQ (patcher->inputsSeen, 2u);
        EXPECT_EQ (patcher->outputsSeen, 2u);
        EXPECT_EQ (channels[0][10], 0.5);
        EXPECT_EQ (channels[2][10], 0.0);
        EXPECT_EQ (channels[2][63], 0.0);
        EXPECT_EQ (channels[2][64], 1.0) << "frames past the block are untouched";
    }

    TEST_F (EngineBlockTest, InstallingAPatcherResetsTheTableKeepsQueuedChangesAndDropsTheOldPatchersClocks)
    {
        // Level is due in the block below and goes to the old patcher. Depth, due at 500 ms, is
        // still pending when the patcher is replaced and must reach the new one.
        parameters->setParameterValue (FakePatcher::level, 90.0);
        parameters->setParameterValue (FakePatcher::depth, -1.0, 500.0);
        patcher->reportEveryBlock = true;  // leaves a clock aimed at the old patcher in the schedule
        runBlock();

        auto replacement = std::make_unique<FakePatcher>();
        auto* next = replacement.get();
        ASSERT_TRUE (engine.setPatcher (std::move (replacement)));
        patcher = next;

        EXPECT_EQ (next->getSampleRate(), sampleRate);
        EXPECT_EQ (next->getMaxBlockSize(), maxBlockSize);
        // Back at the default, not the 90 that was set for the old patcher.
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::level), 50.0);
        EXPECT_EQ (engine.findParameterIndex ("report"), FakePatcher::report);

        while (engine.getCurrentTime() <= 500.0)
            runBlock();

        // The new patcher was not told to report, so a clock here could only be one left by the
        // old patcher.
        EXPECT_TRUE (next->deliveriesOf (FakePatcher::Kind::clock).empty());
        EXPECT_EQ (next->deliveriesOf (FakePatcher::Kind::resend).size(), FakePatcher::numParameters);
        EXPECT_EQ (next->deliveriesOf (FakePatcher::Kind::resend).front().time, 10.0) << "stamped with the engine time";
        EXPECT_EQ (next->getParameterValue (FakePatcher::depth), -1.0);
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::depth), -1.0);
    }

    TEST_F (EngineBlockTest, BlocksAndPreparesRequestedDuringAnInstallAreRefused)
    {
        runBlock();
        auto replacement = std::make_unique<FakePatcher>();
        auto* next = replacement.get();
        // Starts as true, so the check below also fails if the callback did not run.
        bool prepared = true;

        next->onInitialize = [&] {
            runBlock();
            prepared = engine.prepareToProcess (96000.0, 64);
        };
        ASSERT_TRUE (engine.setPatcher (std::move (replacement)));

        EXPECT_FALSE (prepared);
        EXPECT_EQ (next->getSampleRate(), sampleRate);
        EXPECT_TRUE (next->blockSizes.empty());
        // Still the end of the first block: a refused block does not advance time, unlike one
        // silenced for its size.
        EXPECT_EQ (engine.getCurrentTime(), 10.0);
        EXPECT_EQ (channels[0][0], 0.5) << "outputs untouched by the skipped block";
    }

} // namespace

} // namespace halcyra::test
