#include "EngineFixture.h"

#include <atomic>
#include <thread>
#include <vector>

namespace halcyra::test
{

namespace
{
    class EngineConcurrencyTest : public EngineFixture
    {
    };

    // Several threads set parameters while the audio thread renders. Every change arrives exactly once,
    // each thread's changes in the order it made them, and readers see only values someone set. The
    // setters keep the queue below half full, as writers paced by a host do (a queue that overflows
    // passes on only each parameter's latest value: EngineDeliveryTest).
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
                    while (parameters->queuedEventCount() > QueuedParameterInterface::queueCapacity / 2)
                        std::this_thread::yield();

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

    // The editor moves a control on the message thread, then host automation moves it again on the audio
    // thread before the next block: the patch must end on the automation's value, as the table does.
    TEST_F (EngineConcurrencyTest, AChangeFromTheMessageThreadThenOneFromTheAudioThreadArriveInThatOrder)
    {
        constexpr int trials = 100;
        const auto editorValue = [] (int trial) { return 10.0 + trial % 40; };
        const auto automationValue = [] (int trial) { return 60.0 + trial % 40; };

        // This thread is the message thread: it made changes before the audio thread started, as the
        // plug-in does when it is constructed.
        parameters->setParameterValue (FakePatcher::level, 1.0);
        runBlock();

        std::atomic<int> step { 0 };  // 2 t: the editor's turn in trial t; 2 t + 1: the audio thread's
        int patchOnOlderValue = 0;
        int tableOnOtherValue = 0;
        std::thread audio ([&] {
            for (int trial = 0; trial < trials; ++trial)
            {
                while (step.load() != 2 * trial + 1)
                    std::this_thread::yield();

                parameters->setParameterValue (FakePatcher::level, automationValue (trial));
                runBlock (20 * oneMs);  // longer than the notification interval, so the echo is published too

                patchOnOlderValue += patcher->getParameterValue (FakePatcher::level) != automationValue (trial) ? 1 : 0;
                tableOnOtherValue += parameters->getParameterValue (FakePatcher::level) != automationValue (trial) ? 1 : 0;
                step.store (2 * trial + 2);
            }
        });

        for (int trial = 0; trial < trials; ++trial)
        {
            while (step.load() != 2 * trial)
                std::this_thread::yield();

            parameters->setParameterValue (FakePatcher::level, editorValue (trial));
            step.store (2 * trial + 1);
        }
        audio.join();

        EXPECT_EQ (patchOnOlderValue, 0) << "of " << trials << " trials";
        EXPECT_EQ (tableOnOtherValue, 0) << "of " << trials << " trials";
    }

    // Writers take turns in a known global order (each waits for the previous change to be made) while the
    // audio thread renders and takes its own turns between blocks: the patch must receive the changes in
    // exactly that order, whichever thread made them and however the blocks cut the sequence.
    TEST_F (EngineConcurrencyTest, ChangesTakingTurnsAcrossThreadsArriveInTheOrderTheyWereMade)
    {
        constexpr std::size_t numWriters = 3;
        constexpr std::size_t turnsPerRound = numWriters + 1;  // the last turn of each round is the audio thread's
        constexpr std::size_t numChanges = 6000;
        constexpr ParameterIndex marker = 100;  // outside the table: delivered as it is

        runBlock();
        patcher->deliveries.clear();

        std::atomic<std::size_t> turn { 0 };
        const auto makeChange = [&] (std::size_t k) {
            parameters->setParameterValue (marker, static_cast<double> (k));
            parameters->setParameterValue (FakePatcher::level, static_cast<double> (k % 101));
            turn.store (k + 1);
        };

        std::vector<std::thread> writers;
        for (std::size_t w = 0; w < numWriters; ++w)
        {
            writers.emplace_back ([&, w] {
                for (auto k = w; k < numChanges; k += turnsPerRound)
                {
                    while (turn.load() != k)
                        std::this_thread::yield();
                    makeChange (k);
                }
            });
        }

        while (turn.load() < numChanges)
        {
            if (const auto k = turn.load(); k % turnsPerRound == numWriters)
                makeChange (k);
            runBlock (oneMs);
        }
        for (auto& writer : writers)
            writer.join();
        while (parameters->queuedEventCount() > 0)
            runBlock (oneMs);
        runBlock (20 * oneMs);

        std::size_t expected = 0;
        for (const auto& delivery : patcher->deliveriesOf (FakePatcher::Kind::parameter))
        {
            if (delivery.index != marker)
                continue;
            ASSERT_EQ (delivery.value, static_cast<double> (expected)) << "change " << expected << " out of order";
            ++expected;
        }
        EXPECT_EQ (expected, numChanges);

        const double last = static_cast<double> ((numChanges - 1) % 101);
        EXPECT_EQ (patcher->getParameterValue (FakePatcher::level), last);
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::level), last);
    }

} // namespace

} // namespace halcyra::test
