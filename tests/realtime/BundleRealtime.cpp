// The built VST 3 bundle in a host of its own, with every process() call from the first block after
// setProcessing (true) inside the real-time sanitizer's region. One scenario per run (the sanitizer stops at
// the first violation):   halcyra_realtime_bundle BUNDLE SCENARIO

#include "RealtimeRegion.h"

#include <Vst3Host.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
using halcyra::test::Vst3Host;
using Steinberg::Vst::ParamID;

struct Scenario
{
    const char* name;
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool randomLengths = false;    ///< each block 1 .. blockSize frames
    int automated = 0;             ///< parameters moved in every block, two points each (-1: all of them)
    bool bypassToggling = false;
    bool stateLoads = false;       ///< the message thread restores a state every 2 ms meanwhile
    bool secondAudioThread = false;
    bool converterOn = false;      ///< "ADC>DAC" switched on in the first block
};

const Scenario scenarios[] = {
    { "noise" },
    { "adc-dac", 48000.0, 512, false, 0, false, false, false, true },
    { "automation", 48000.0, 512, false, 4 },
    { "automation-all", 48000.0, 512, false, -1 },
    { "blocks-1", 48000.0, 1, false, 4 },
    { "blocks-37", 48000.0, 37, false, 4 },
    { "blocks-4096", 48000.0, 4096, false, 4 },
    { "blocks-random", 48000.0, 4096, true, 4 },
    { "rate-44100", 44100.0, 512, false, 4 },
    { "rate-192000", 192000.0, 512, false, 4 },
    { "bypass", 48000.0, 512, false, 4, true },
    { "state-loads", 48000.0, 512, false, 4, false, true },
    { "second-audio-thread", 48000.0, 512, false, 4, false, false, true },
    { "everything", 48000.0, 4096, true, -1, true, true, true, true },
};

/// xorshift32: noise, block lengths, offsets and values without any library call.
struct Random
{
    std::uint32_t state = 0x9e3779b9u;
    std::uint32_t next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double unit() noexcept { return next() * (1.0 / 4294967296.0); }
};

/// What the audio thread does with each block; only preallocated memory.
struct AudioRun
{
    AudioRun (Vst3Host& h, const Scenario& s) : host (h), scenario (s)
    {
        for (const auto& parameter : host.parameters())
            if ((parameter.flags & Steinberg::Vst::ParameterInfo::kCanAutomate) != 0 && parameter.id != host.bypassId())
                automatable.push_back (parameter.id);
        const auto count = scenario.automated < 0 ? automatable.size() : static_cast<std::size_t> (scenario.automated);
        automatable.resize (std::min (count, automatable.size()));
        converter = host.findParameter ("lowcut"); // the "ADC>DAC" switch
    }

    void runBlocks (long long first, long long last)
    {
        threadIds[first == 0 ? 0 : 1] = static_cast<long> (gettid());
        for (long long block = first; block < last; ++block)
        {
            const int frames = scenario.randomLengths ? 1 + static_cast<int> (random.next() % static_cast<std::uint32_t> (scenario.blockSize))
                                                      : scenario.blockSize;
            queueChanges (block, frames);
            for (int channel = 0; channel < Vst3Host::numChannels; ++channel)
                for (int i = 0; i < frames; ++i)
                    host.input (channel)[i] = static_cast<float> (random.unit() - 0.5);

            Steinberg::tresult result;
            {
                const halcyra::test::realtime::Region region { block };
                result = host.process (frames);
            }
            failed += result != Steinberg::kResultOk ? 1 : 0;
            for (int channel = 0; channel < Vst3Host::numChannels; ++channel)
                for (int i = 0; i < frames; ++i)
                    nonFinite += std::isfinite (host.output (channel)[i]) ? 0 : 1;
            ++blocksDone;
            // Against state loads, blocks come at the pace of an audio device, so that both overlap.
            if (scenario.stateLoads)
                std::this_thread::sleep_for (std::chrono::duration<double> (frames / scenario.sampleRate));
        }
    }

    void queueChanges (long long block, int frames)
    {
        if (block == 0 && scenario.converterOn && converter != Steinberg::Vst::kNoParamId)
            host.addChange (converter, 0, 1.0);
        for (const auto id : automatable)
            for (int point = 0; point < 2; ++point)
                host.addChange (id, static_cast<int> (random.next() % static_cast<std::uint32_t> (frames)), random.unit());
        if (scenario.bypassToggling && block % 10 == 5)
            host.addChange (host.bypassId(), 0, (block / 10) % 2 == 0 ? 1.0 : 0.0);
    }

    Vst3Host& host;
    const Scenario& scenario;
    std::vector<ParamID> automatable;
    ParamID converter;
    Random random;
    std::atomic<long long> blocksDone { 0 };
    long long failed = 0, nonFinite = 0;
    long threadIds[2] {}; ///< for reading a system call trace of the audio threads alone
};

int run (const std::string& bundle, const Scenario& scenario)
{
    Vst3Host host { bundle };
    if (! host.isLoaded() || ! host.setUp (scenario.sampleRate, scenario.blockSize))
    {
        std::fprintf (stderr, "cannot host %s: %s\n", bundle.c_str(), host.error().c_str());
        return 1;
    }

    // Two states for the message thread to alternate between: the current one and one with every
    // parameter moved. Only where loads are the scenario: a state load on this thread also calls every
    // parameter's listeners once, which a fresh instance has not had before its first block.
    std::vector<char> states[2];
    if (scenario.stateLoads)
    {
        states[0] = host.getState();
        states[1] = host.stateWithEveryParameterAt (0.3);
        host.setUp (scenario.sampleRate, scenario.blockSize); // processing starts again from here
    }

    AudioRun audio { host, scenario };
    const long long blocks = std::max (200LL, static_cast<long long> (scenario.sampleRate * 2.0 / scenario.blockSize));
    const long long firstThreadBlocks = scenario.secondAudioThread ? blocks / 2 : blocks;

    std::atomic<bool> firstThreadDone { false };
    int loads = 0;
    std::thread first ([&] {
        audio.runBlocks (0, firstThreadBlocks);
        firstThreadDone = true;
    });
    // The message thread's role while audio runs: state loads as fast as a preset browser would make them.
    while (scenario.stateLoads && ! firstThreadDone)
    {
        host.setState (states[++loads % 2]);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    first.join();
    if (scenario.secondAudioThread)
        std::thread ([&] { audio.runBlocks (firstThreadBlocks, blocks); }).join();
    host.stop();

    std::printf ("%s: %lld blocks checked, %d state loads, %lld failed calls, %lld non-finite samples; audio threads %ld %ld\n",
                 scenario.name, audio.blocksDone.load(), loads, audio.failed, audio.nonFinite, audio.threadIds[0], audio.threadIds[1]);
    return audio.failed == 0 && audio.nonFinite == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    halcyra::test::realtime::startChecks ("halcyra_realtime_bundle");
    if (argc == 3)
        for (const auto& scenario : scenarios)
            if (scenario.name == std::string (argv[2]))
            {
                halcyra::test::realtime::setScenario (scenario.name);
                return run (argv[1], scenario);
            }

    std::fprintf (stderr, "usage: %s BUNDLE SCENARIO; scenarios:", argv[0]);
    for (const auto& scenario : scenarios)
        std::fprintf (stderr, " %s", scenario.name);
    std::fprintf (stderr, "\n");
    return 2;
}
