// Engine host costs: a parameter change from one or several threads while an audio thread drains the queue,
// and one 512-frame block (float in and out, through the conversion buffers) with a number of changes queued.
// Run with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true and compare medians.

#include "FakePatcher.h"

#include "engine/CoreObject.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
    using halcyra::CoreObject;
    using halcyra::test::FakePatcher;

    constexpr std::size_t blockSize = 512;

    /// A prepared CoreObject on the pass-through fake, with stereo float buffers.
    struct Host
    {
        Host()
        {
            fake().recording = false;
            core.prepareToProcess (48000.0, blockSize);
            channels = { buffers[0].data(), buffers[1].data() };
            render();
        }

        FakePatcher& fake() { return static_cast<FakePatcher&> (core.getEngine().getPatcher()); }
        void render() { core.process (channels.data(), 2, channels.data(), 2, blockSize); }

        CoreObject core;
        std::array<std::vector<float>, 2> buffers { std::vector<float> (blockSize, 0.1f), std::vector<float> (blockSize, -0.1f) };
        std::array<float*, 2> channels {};
    };

    /// Renders blocks on a thread of its own, as the host's audio thread would, until stopped.
    class AudioThread
    {
    public:
        explicit AudioThread (Host& hostToDrive)
            : host (hostToDrive), thread ([this] {
                  while (! stop)
                      host.render();
              })
        {
        }

        ~AudioThread()
        {
            stop = true;
            thread.join();
        }

    private:
        Host& host;
        std::atomic<bool> stop { false };
        std::thread thread;
    };

    Host& sharedHost()
    {
        static Host host;
        return host;
    }

    void setParameterValue (benchmark::State& state)
    {
        auto& host = sharedHost();
        std::unique_ptr<AudioThread> audio;
        if (state.thread_index() == 0)
            audio = std::make_unique<AudioThread> (host);

        const auto index = static_cast<halcyra::ParameterIndex> (state.thread_index()) % FakePatcher::numParameters;
        double value = 0.0;
        for (auto _ : state)
        {
            host.core.setParameterValue (index, value);
            value = value < 1.0 ? value + 0.001 : 0.0;
        }

        state.SetItemsProcessed (state.iterations());
    }
    BENCHMARK (setParameterValue)->Threads (1)->Threads (4)->UseRealTime();

    void engineBlock (benchmark::State& state)
    {
        Host host;
        const auto queued = static_cast<int> (state.range (0));

        for (auto _ : state)
        {
            for (int i = 0; i < queued; ++i)
                host.core.setParameterValue (static_cast<halcyra::ParameterIndex> (i) % FakePatcher::numParameters, 0.001 * i);

            const auto start = std::chrono::steady_clock::now();
            host.render();
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime (std::chrono::duration<double> (end - start).count());
        }
    }
    BENCHMARK (engineBlock)->Arg (0)->Arg (20)->Arg (256)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
