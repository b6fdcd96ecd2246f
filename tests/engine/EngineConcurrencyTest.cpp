#include "EngineFixture.h"

#include <atomic>
#include <thread>

namespace halcyra::test
{

namespace
{
    class EngineConcurrencyTest : public EngineFixture
    {
    };

    // Several threads set parameters while the audio thread renders. Every change arrives exactly once,
    // each thread's changes in the order it made them, and readers see only values someone set.
    TEST_F (EngineConcurrencyTest, ChangesFromManyThreadsWhileBlocksRunAllArriveInPerThreadOrder)
    {
        constexpr std::size_t numThreads = 4;
        constexpr std::size_t changesPerThread = 2000;
        constexpr ParameterIndex firstIndex = 100;  // outside the table: queued as they are, one index per thread

        runBlock();
        patcher->deliveries.clear();
        patcher->reportEveryBlock = true;

        std::atomic<std::size_t> running { numThreads };
        std::vector<std::thread> setters;
        for (std::size_t t = 0; t < numThreads; ++t)
        {
            setters.emplace_back ([&, t] {
                for (std::size_t i = 0; i < changesPerThread; ++i)
                {
                    parameters->setParameterValue (firstIndex + t, static_cast<double> (i));
                    parameters->setParameterValue (FakePatcher::level, static_cast<double> (i % 100));

                    const double level = parameters->getParameterValue (FakePatcher::level);
                    EXPECT_TRUE (level >= 0.0 && level <= 100.0);
                }
                --running;
            });
        }

        double reportValue = 0.0;
        while (running > 0)
        {
            patcher->reportValue = ++reportValue;
            runBlock (64);
        }
        for (auto& setter : setters)
            setter.join();

        // A block takes a bounded share of a flood, so what the setters left behind drains over the next
        // blocks; on a loaded machine they may even finish before the first block above runs.
        while (parameters->queuedEventCount() > 0)
            runBlock (64);

        std::array<std::size_t, numThreads> nextExpected {};
        std::size_t levelChanges = 0;
        for (const auto& delivery : patcher->deliveriesOf (FakePatcher::Kind::parameter))
        {
            if (delivery.index == FakePatcher::level)
            {
                ++levelChanges;
                continue;
            }

            ASSERT_GE (delivery.index, firstIndex);
            const auto thread = delivery.index - firstIndex;
            ASSERT_LT (thread, numThreads);
            ASSERT_EQ (delivery.value, static_cast<double> (nextExpected[thread]));
            ++nextExpected[thread];
        }

        for (const auto count : nextExpected)
            EXPECT_EQ (count, changesPerThread);
        EXPECT_EQ (levelChanges, numThreads * changesPerThread);
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::level), 99.0);
        EXPECT_EQ (patcher->getParameterValue (FakePatcher::level), 99.0);
    }

} // namespace

} // namespace halcyra::test
