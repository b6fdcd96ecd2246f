// Engine host costs: a parameter change from one or several threads while an audio thread drains the queue,
// and one 512-frame block (float in and out, through the conversion buffers) with a number of changes queued.
// Run with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true and compare medians.

#include "engine/CoreObject.h"
#include "engine/NullPatcher.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
    using halcyra::CoreObject;
    using halcyra::MillisecondTime;
    using halcyra::ParameterIndex;
    using halcyra::SampleValue;

    constexpr std::size_t blockSize = 512;

    /// The least a patcher does for the host: four parameters in 0..1 that it stores and reports back, and
    /// stereo audio at half gain. What is measured is the host around it.
    class PassThroughPatcher final : public halcyra::NullPatcher
    {
    public:
        static constexpr ParameterIndex numParameters = 4;

        ParameterIndex getNumParameters() const override { return numParameters; }
        double getParameterValue (ParameterIndex index) const override { return index < numParameters ? values[index] : 0.0; }
        double constrainParameterValue (ParameterIndex index, double value) const override
        {
            return index < numParameters ? std::clamp (value, 0.0, 1.0) : value;
        }

        void setParameterValue (ParameterIndex index, double value, MillisecondTime) override
        {
            if (index >= numParameters)
                return;
            values[index] = value;
            link->notifyParameterValueChanged (index, value, false);
        }

        void processParameterEvent (ParameterIndex index, double value, MillisecondTime time) override
        {
            setParameterValue (index, value, time);
        }

        void setEngineAndPatcher (halcyra::EngineLink& engine) override { link = &engine; }
        std::size_t getNumInputChannels() const override { return 2; }
        std::size_t getNumOutputChannels() const override { return 2; }

        void process (const SampleValue* const* inputs, std::size_t numInputs,
                      SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) override
        {
            for (std::size_t channel = 0; channel < std::min (numInputs, numOutputs); ++channel)
                std::transform (inputs[channel], inputs[channel] + numFrames, outputs[channel], [] (SampleValue s) { return 0.5 * s; });
        }

    private:
        halcyra::EngineLink* link = nullptr;
        std::array<double, numParameters> values {};
    };

    /// A prepared CoreObject on the pass-through patcher, with stereo float buffers.
    struct Host
    {
        Host()
        {
            core.prepareToProcess (48000.0, blockSize);
            channels = { buffers[0].data(), buffers[1].data() };
            render();
        }

        void render() { core.process (channels.data(), 2, channels.data(), 2, blockSize); }

        CoreObject core { std::make_unique<PassThroughPatcher>() };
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

        const auto index = static_cast<ParameterIndex> (state.thread_index()) % PassThroughPatcher::numParameters;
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
                host.core.setParameterValue (static_cast<ParameterIndex> (i) % PassThroughPatcher::numParameters, 0.001 * i);

            const auto start = std::chrono::steady_clock::now();
            host.render();
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime (std::chrono::duration<double> (end - start).count());
        }
    }
    BENCHMARK (engineBlock)->Arg (0)->Arg (20)->Arg (256)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
