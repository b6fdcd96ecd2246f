#include "AllocationCounter.h"
#include "FakePatcher.h"

#include "engine/CoreObject.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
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

    TEST (AllocationCounterTest, CountsOnlyThisThreadsAllocations)
    {
        const ScopedAllocationCounter counter;
        std::thread other ([] { std::vector<int> v (100); });
        other.join();
        const auto beforeOwn = counter.count();

        auto own = std::make_unique<int> (3);
        EXPECT_EQ (counter.count(), beforeOwn + 1);
    }

} // namespace

} // namespace halcyra::test
