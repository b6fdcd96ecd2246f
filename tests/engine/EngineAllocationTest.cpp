#include "AllocationCounter.h"
#include "FakePatcher.h"

#include "engine/CoreObject.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace halcyra::test
{

namespace
{
    // The audio path as the plug-in drives it: blocks on a thread of their own, host automation handed to
    // setParameterValue on that same thread, and a patcher that writes a parameter back every block.
    TEST (EngineAllocationTest, BlocksAndAudioThreadSettersDoNotAllocateAfterTheFirstBlock)
    {
        CoreObject core { std::make_unique<FakePatcher>() };
        auto& fake = static_cast<FakePatcher&> (core.getEngine().getPatcher());
        fake.reportEveryBlock = true;
        ASSERT_TRUE (core.prepareToProcess (48000.0, 256));

        for (ParameterIndex i = 0; i < core.getNumParameters(); ++i)
            core.setParameterValue (i, 1.0);  // from the message thread, as at construction

        constexpr std::size_t frames = 600;  // longer than the prepared maximum: three engine blocks
        std::array<std::vector<float>, 2> buffers { std::vector<float> (frames, 0.25f), std::vector<float> (frames, -0.25f) };
        std::array<float*, 2> channels { buffers[0].data(), buffers[1].data() };

        std::size_t allocations = 0;
        std::thread audio ([&] {
            core.process (channels.data(), 2, channels.data(), 2, frames);

            const ScopedAllocationCounter counter;
            for (int block = 0; block < 200; ++block)
            {
                for (ParameterIndex i = 0; i < core.getNumParameters(); ++i)
                    core.setParameterValue (i, 0.01 * block, block % 2 == 0 ? 0.0 : 1.0e6);
                fake.reportValue = block;
                core.process (channels.data(), 2, channels.data(), 2, block % 3 == 0 ? frames : 37);
                (void) core.getParameterValue (FakePatcher::report);
            }
            allocations = counter.count();
        });
        audio.join();

        EXPECT_EQ (allocations, 0u);
        EXPECT_GT (core.getParameterValue (FakePatcher::report), 0.0) << "the write-back path ran";
    }

    TEST (EngineAllocationTest, ABurstFromAnotherThreadIsTakenWithoutAllocating)
    {
        CoreObject core { std::make_unique<FakePatcher>() };
        ASSERT_TRUE (core.prepareToProcess (48000.0, 512));
        std::array<std::vector<float>, 2> buffers { std::vector<float> (512), std::vector<float> (512) };
        std::array<float*, 2> channels { buffers[0].data(), buffers[1].data() };

        std::atomic<int> stage { 0 };
        std::size_t allocations = 0;
        std::thread audio ([&] {
            core.process (channels.data(), 2, channels.data(), 2, 512);
            stage = 1;
            while (stage != 2)
                std::this_thread::yield();

            const ScopedAllocationCounter counter;
            core.process (channels.data(), 2, channels.data(), 2, 512);
            allocations = counter.count();
        });

        while (stage != 1)
            std::this_thread::yield();

        // Well past the 256 events reserved by convention, within the documented bounds.
        for (int i = 0; i < 1000; ++i)
            core.setParameterValue (FakePatcher::depth, i * 0.001);

        stage = 2;
        audio.join();

        EXPECT_EQ (allocations, 0u);
        EXPECT_EQ (core.getParameterValue (FakePatcher::depth), 0.999);
    }

    // Hosts hand each block to whichever worker of their pool is free, and automation arrives on that
    // worker; other threads push changes meanwhile. Each thread counts from its very first call into the
    // engine: no thread is allowed a first-time allocation, blocks or pushes, even when the queue fills.
    TEST (EngineAllocationTest, BlocksAndPushesFromFreshThreadsDoNotAllocate)
    {
        CoreObject core { std::make_unique<FakePatcher>() };
        auto& fake = static_cast<FakePatcher&> (core.getEngine().getPatcher());
        fake.recording = false;
        fake.reportEveryBlock = true;
        ASSERT_TRUE (core.prepareToProcess (48000.0, 256));
        core.setParameterValue (FakePatcher::level, 10.0);  // from the message thread, as at construction

        constexpr std::size_t numWorkers = 4;
        constexpr std::size_t blocksPerWorker = 25;
        constexpr std::size_t numPushers = 3;
        constexpr std::size_t pushesPerPusher = 3000;  // together more than the queue holds

        constexpr std::size_t frames = 600;
        std::array<std::vector<float>, 2> buffers { std::vector<float> (frames, 0.25f), std::vector<float> (frames, -0.25f) };
        std::array<float*, 2> channels { buffers[0].data(), buffers[1].data() };

        std::atomic<std::size_t> turn { 0 };
        std::array<std::size_t, numWorkers + numPushers> allocations {};
        std::vector<std::thread> threads;

        for (std::size_t w = 0; w < numWorkers; ++w)
        {
            threads.emplace_back ([&, w] {
                const ScopedAllocationCounter counter;
                for (std::size_t block = 0; block < blocksPerWorker; ++block)
                {
                    const auto myTurn = block * numWorkers + w;
                    while (turn.load() != myTurn)
                        std::this_thread::yield();

                    for (ParameterIndex i = 0; i < core.getNumParameters(); ++i)
                        core.setParameterValue (i, 0.01 * static_cast<double> (myTurn));
                    core.process (channels.data(), 2, channels.data(), 2, myTurn % 3 == 0 ? frames : 37);
                    turn.store (myTurn + 1);
                }
                allocations[w] = counter.count();
            });
        }

        for (std::size_t p = 0; p < numPushers; ++p)
        {
            threads.emplace_back ([&, p] {
                const ScopedAllocationCounter counter;
                for (std::size_t i = 0; i < pushesPerPusher; ++i)
                    core.setParameterValue (i % FakePatcher::numParameters, 0.001 * static_cast<double> (i));
                allocations[numWorkers + p] = counter.count();
            });
        }

        for (auto& thread : threads)
            thread.join();

        for (std::size_t t = 0; t < allocations.size(); ++t)
            EXPECT_EQ (allocations[t], 0u) << (t < numWorkers ? "audio worker " : "pusher ") << t;
        EXPECT_EQ (turn.load(), numWorkers * blocksPerWorker);
    }

    TEST (AllocationCounterTest, CountsOnlyThisThreadsAllocations)
    {
        const ScopedAllocationCounter counter;
        std::thread other ([] { std::vector<int> v (100); });
        other.join();
        const auto beforeOwn = counter.count();

        // Through a volatile pointer: a new-expression whose result goes unused may be elided (clang does).
        void* (*volatile allocate) (std::size_t) = &::operator new;
        void* own = allocate (sizeof (int));
        EXPECT_EQ (counter.count(), beforeOwn + 1);
        ::operator delete (own);
    }

    TEST (AllocationCounterTest, CountsMallocWhereTheBuildReplacesIt)
    {
        if (! ScopedAllocationCounter::countsCAllocations())
            GTEST_SKIP() << "a sanitizer or a C library other than glibc owns malloc here";

        // Through a volatile pointer, so that the pair is not optimised away.
        void* (*volatile allocateC) (std::size_t) = &std::malloc;
        const ScopedAllocationCounter counter;
        void* memory = allocateC (930);
        std::free (memory);
        EXPECT_EQ (counter.count(), 1u);
    }

} // namespace

} // namespace halcyra::test
