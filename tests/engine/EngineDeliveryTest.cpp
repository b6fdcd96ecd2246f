/*
 * Follows parameter changes from setParameterValue to the patcher and back, checking order, time
 * stamps, limits and a full queue. For an index in the table, a value is constrained and published
 * at once; a block delivers it to the patcher later, and a flush publishes the patcher's echo.
 * Several tests work in the gap between those steps. Many run a block first and clear the records,
 * to get the start-up resends out of the way. Blocks last 10 ms unless a length is given; those of
 * 20 ms outlast the 15 ms interval, so each ends in a flush.
 */
#include "EngineFixture.h"

#include <cmath>
#include <limits>

namespace halcyra::test
{

namespace
{
    using Kind = FakePatcher::Kind;

    // Adds nothing to the fixture; the name of its own groups these tests in filters and reports.
    class EngineDeliveryTest : public EngineFixture
    {
    };

    TEST_F (EngineDeliveryTest, StartupResendsPrecedeQueuedChangesWhichKeepQueueOrder)
    {
        // Two changes to the same parameter: both must arrive, since queued changes are not merged
        // while there is room. That makes three deliveries after the resends.
        parameters->setParameterValue (FakePatcher::level, 70.0);
        parameters->setParameterValue (FakePatcher::level, 80.0);
        parameters->setParameterValue (FakePatcher::depth, -0.5);
        runBlock();

        const auto& d = patcher->deliveries;
        ASSERT_EQ (d.size(), FakePatcher::numParameters + 3);
        for (std::size_t i = 0; i < FakePatcher::numParameters; ++i)
        {
            EXPECT_EQ (d[i].kind, Kind::resend);
            // Resends follow the patcher's own start-up order, which need not be index order.
            EXPECT_EQ (d[i].index, FakePatcher::startupOrder[i]);
        }

        const std::array<std::pair<ParameterIndex, double>, 3> queued { { { FakePatcher::level, 70.0 },
                                                                          { FakePatcher::level, 80.0 },
                                                                          { FakePatcher::depth, -0.5 } } };
        for (std::size_t i = 0; i < queued.size(); ++i)
        {
            const auto& delivery = d[FakePatcher::numParameters + i];
            EXPECT_EQ (delivery.kind, Kind::parameter);
            EXPECT_EQ (delivery.index, queued[i].first);
            EXPECT_EQ (delivery.value, queued[i].second);
        }

        // The host's values win over the start-up resends, in the patch and in the published table.
        EXPECT_EQ (patcher->getParameterValue (FakePatcher::level), 80.0);
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::level), 80.0);
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::depth), -0.5);
    }

    TEST_F (EngineDeliveryTest, ChangesStampedInThePastArriveAtTheStartOfTheNextBlock)
    {
        for (int i = 0; i < 3; ++i)
            runBlock();  // 30 ms

        patcher->deliveries.clear();
        parameters->setParameterValue (FakePatcher::level, 1.0);        // "now"
        // Stamped inside the second block, 10 to 20 ms, which has been rendered. It is moved up to
        // 30 ms, the start of the next block, and not dropped.
        parameters->setParameterValue (FakePatcher::level, 2.0, 12.5);  // already rendered
        runBlock();

        ASSERT_EQ (patcher->deliveries.size(), 2u);
        for (const auto& delivery : patcher->deliveries)
            EXPECT_EQ (delivery.time, 30.0);
        EXPECT_EQ (patcher->blockStartTimes.back(), 30.0);
    }

    TEST_F (EngineDeliveryTest, FutureChangesWaitForTheBlockThatReachesThem)
    {
        runBlock();
        patcher->deliveries.clear();

        // Set first but due last: delivery goes by time stamp, and the order of the calls decides
        // only between equal stamps.
        parameters->setParameterValue (FakePatcher::depth, 0.3, 35.0);
        parameters->setParameterValue (FakePatcher::level, 3.0, 20.0);  // exactly the end of the next block
        parameters->setParameterValue (FakePatcher::level, 4.0, 20.0);
        parameters->setParameterValue (FakePatcher::level, 5.0, 20.0);

        // A block includes its end time, so the three changes stamped 20 ms arrive here and not at
        // the start of the block after.
        runBlock();  // 10 .. 20 ms
        ASSERT_EQ (patcher->deliveries.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (patcher->deliveries[i].value, 3.0 + static_cast<double> (i)) << "same-time changes keep arrival order";
            EXPECT_EQ (patcher->deliveries[i].time, 20.0);
        }

        runBlock();  // 20 .. 30 ms
        EXPECT_EQ (patcher->deliveries.size(), 3u);
        runBlock();  // 30 .. 40 ms
        ASSERT_EQ (patcher->deliveries.size(), 4u);
        EXPECT_EQ (patcher->deliveries.back().index, FakePatcher::depth);
        // A change that was waiting keeps its own stamp and is not rounded to the block's start at
        // 30 ms.
        EXPECT_EQ (patcher->deliveries.back().time, 35.0);
    }

    TEST_F (EngineDeliveryTest, ValuesAreConstrainedBeforeTheyArePublishedAndDelivered)
    {
        struct Case
        {
            ParameterIndex index;
            double value;
            double expected;
        };
        // Level is limited to 0 and 100. Toggle snaps to 0 or 1 with 0.5 going up, while depth
        // passes 0.3 through unchanged.
        const Case cases[] = {
            { FakePatcher::level, 150.0, 100.0 },
            { FakePatcher::level, -3.0, 0.0 },
            { FakePatcher::toggle, 0.5, 1.0 },
            { FakePatcher::toggle, 0.49, 0.0 },
            { FakePatcher::depth, 0.3, 0.3 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.value);
            patcher->deliveries.clear();
            parameters->setParameterValue (c.index, c.value);
            EXPECT_EQ (parameters->getParameterValue (c.index), c.expected) << "published before any block";

            runBlock();
            // Guards the call to back() below, which is undefined on an empty vector. The filter
            // by kind matters in the first case, whose block also carries the start-up resends.
            ASSERT_FALSE (patcher->deliveriesOf (Kind::parameter).empty());
            EXPECT_EQ (patcher->deliveriesOf (Kind::parameter).back().value, c.expected);
            EXPECT_EQ (parameters->getParameterValue (c.index), c.expected);
        }
    }

    TEST_F (EngineDeliveryTest, NonFiniteValuesAndTimesAreIgnored)
    {
        runBlock();
        patcher->deliveries.clear();

        constexpr double inf = std::numeric_limits<double>::infinity();
        const double bad[] = { std::numeric_limits<double>::quiet_NaN(), inf, -inf };
        for (const double value : bad)
        {
            parameters->setParameterValue (FakePatcher::level, value);
            // A good value with a bad time must be dropped as a whole; applying it now would turn
            // the table's 50 into 10.
            parameters->setParameterValue (FakePatcher::level, 10.0, value);
        }

        // Infinity must not be clamped like other large values, which would give 100; the table
        // keeps its default.
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::level), 50.0);
        runBlock();
        EXPECT_TRUE (patcher->deliveries.empty());
        EXPECT_EQ (patcher->getParameterValue (FakePatcher::level), 50.0);
    }

    TEST_F (EngineDeliveryTest, IndicesOutsideTheTableReadZeroAndAreStillQueued)
    {
        runBlock();
        patcher->deliveries.clear();

        // Such an index has no table entry to publish to, yet the event reaches the patcher. The
        // tests of a full queue below rely on this to fill it with traceable events.
        parameters->setParameterValue (99, 5.0);
        EXPECT_EQ (parameters->getParameterValue (99), 0.0);
        EXPECT_EQ (parameters->getParameterValue (invalidParameterIndex), 0.0);

        runBlock();
        ASSERT_EQ (patcher->deliveries.size(), 1u);
        EXPECT_EQ (patcher->deliveries[0].index, 99u);
    }

    TEST_F (EngineDeliveryTest, ParameterIdsMapToIndicesAndUnknownIdsToTheInvalidIndex)
    {
        // Round trip: looking up the id of parameter i must lead back to i. The lookup is
        // case-sensitive, as "Level" shows.
        for (ParameterIndex i = 0; i < FakePatcher::numParameters; ++i)
            EXPECT_EQ (engine.findParameterIndex (patcher->getParameterId (i)), i);

        EXPECT_EQ (engine.findParameterIndex ("Level"), invalidParameterIndex);
        EXPECT_EQ (engine.findParameterIndex (""), invalidParameterIndex);
        EXPECT_EQ (engine.findParameterIndex ("bogus"), invalidParameterIndex);
    }

    TEST_F (EngineDeliveryTest, AChangeSetDuringABlockIsNotOverwrittenByTheEchoOfAnOlderOne)
    {
        constexpr std::size_t flushingBlock = 20 * oneMs;  // longer than the notification interval
        // Gets the start-up resends delivered and flushed, so that the next flush carries only the
        // echo of the change under test.
        runBlock (flushingBlock);
        parameters->setParameterValue (FakePatcher::level, 50.0);

        // The host moves the control again while the block that delivers 50 renders.
        patcher->onProcess = [this] { parameters->setParameterValue (FakePatcher::level, 60.0); };
        // The block delivers 50, the callback sets the table to 60, and the flush at the end comes
        // with the echo of 50. That echo is out of date and must not replace 60.
        runBlock (flushingBlock);
        // Without this the next block would set 60 again, and its arrival would no longer prove
        // that the first one was kept.
        patcher->onProcess = nullptr;
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::level), 60.0);

        runBlock (flushingBlock);
        EXPECT_EQ (patcher->getParameterValue (FakePatcher::level), 60.0);
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::level), 60.0);
    }

    TEST_F (EngineDeliveryTest, AFullQueueIsSpreadOverBlocksInOrder)
    {
        // If one block could take a whole queue, nothing would be spread and the test would show
        // nothing.
        static_assert (QueuedParameterInterface::queueCapacity > Engine::maxEventsTakenPerBlock);
        runBlock();
        patcher->deliveries.clear();

        constexpr std::size_t flood = QueuedParameterInterface::queueCapacity;
        // Each event has an index of its own outside the table, so the check at the end can tell a
        // lost, repeated or misplaced one.
        for (std::size_t i = 0; i < flood; ++i)
            parameters->setParameterValue (1000 + i, static_cast<double> (i));

        runBlock();
        EXPECT_EQ (patcher->deliveries.size(), Engine::maxEventsTakenPerBlock);
        // The second condition ends the loop if events were lost: the queue runs empty and the
        // size check below fails, instead of the loop waiting for deliveries that cannot come.
        while (patcher->deliveries.size() < flood && parameters->queuedEventCount() > 0)
            runBlock();
        ASSERT_EQ (patcher->deliveries.size(), flood);
        for (std::size_t i = 0; i < flood; ++i)
            ASSERT_EQ (patcher->deliveries[i].index, 1000 + i);
    }

    // Writers that outrun the audio thread fill the queue. What they set then is not lost: once the queue
    // has been drained, each parameter's latest value arrives, after everything that was queued before it.
    TEST_F (EngineDeliveryTest, ChangesThatFindTheQueueFullArriveAsEachParametersLatestValue)
    {
        runBlock();
        patcher->deliveries.clear();

        constexpr std::size_t capacity = QueuedParameterInterface::queueCapacity;
        for (std::size_t i = 0; i < capacity; ++i)
            parameters->setParameterValue (1000 + i, static_cast<double> (i));
        // The queue is full by now, so none of these find room. Of the 30 level values only the
        // last may arrive, and the changes from 5001 to 5030 have no table entry that could hold
        // them for later.
        for (int i = 1; i <= 30; ++i)
        {
            parameters->setParameterValue (FakePatcher::level, i);
            parameters->setParameterValue (5000 + i, 1.0);  // outside the table: the patcher would ignore it
        }
        parameters->setParameterValue (FakePatcher::depth, -0.75);
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::level), 30.0) << "published at once all the same";

        // The limit of ten blocks keeps a queue that does not drain from hanging the test.
        for (int block = 0; block < 10 && parameters->queuedEventCount() > 0; ++block)
            runBlock (20 * oneMs);
        // One more block after the count reaches zero, for the latest values that follow the
        // drained queue and for their echo.
        runBlock (20 * oneMs);

        const auto& d = patcher->deliveries;
        // All queued events plus two: one for level and one for depth.
        ASSERT_EQ (d.size(), capacity + 2);
        for (std::size_t i = 0; i < capacity; ++i)
            ASSERT_EQ (d[i].index, 1000 + i);
        EXPECT_EQ (d[capacity].index, FakePatcher::level);
        EXPECT_EQ (d[capacity].value, 30.0);
        EXPECT_EQ (d[capacity + 1].index, FakePatcher::depth);
        EXPECT_EQ (d[capacity + 1].value, -0.75);

        EXPECT_EQ (patcher->getParameterValue (FakePatcher::level), 30.0);
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::level), 30.0);
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::depth), -0.75);
    }

    TEST_F (EngineDeliveryTest, AChangeThatFindsTheQueueFullIsNotOverwrittenByTheEchoOfAnOlderOne)
    {
        constexpr std::size_t flushingBlock = 20 * oneMs;
        const auto fillQueue = [this] {
            // Counts up to the capacity rather than adding a fixed number, so it works on an empty
            // queue as well as on one that a block has partly drained.
            while (parameters->queuedEventCount() < QueuedParameterInterface::queueCapacity)
                parameters->setParameterValue (1000, 0.0);
        };

        runBlock (flushingBlock);
        // Queued ahead of the filler, so it falls within the share of events that the next block
        // takes.
        parameters->setParameterValue (FakePatcher::level, 40.0);
        fillQueue();

        // While the block that delivers 40 renders, the queue fills up again and the host sets 70.
        patcher->onProcess = [&] {
            // The block has taken its share by now and left room; without the refill, 70 would be
            // queued normally and the path for a full queue would go untested.
            fillQueue();
            parameters->setParameterValue (FakePatcher::level, 70.0);
        };
        runBlock (flushingBlock);
        // Left in place, the callback would refill the queue in every block and the loop below
        // could not drain it.
        patcher->onProcess = nullptr;
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::level), 70.0) << "after the flush of 40's echo";

        for (int block = 0; block < 10 && parameters->queuedEventCount() > 0; ++block)
            runBlock (flushingBlock);
        runBlock (flushingBlock);
        // 70 never had a place in the queue, so its arrival shows that it was kept as the
        // parameter's latest value and sent after the drain.
        EXPECT_EQ (patcher->getParameterValue (FakePatcher::level), 70.0);
        EXPECT_EQ (parameters->getParameterValue (FakePatcher::level), 70.0);
    }

} // namespace

} // namespace halcyra::test
