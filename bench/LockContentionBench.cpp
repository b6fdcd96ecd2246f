// How long the audio thread's process() calls take while the message thread loads states, against the same
// without loads: the built bundle in the SDK-only test host, blocks of 512 at 48 kHz at a device's pace,
// four parameters automated in every block (so each block takes the parameter listener locks a state load
// takes too). Quiet and loading stretches alternate; the distribution of each is printed in microseconds.
//
//   halcyra_lock_contention_bench [--seconds=60] [--loads-per-second=100] [--bundle=PATH]
// Pin it (taskset -c 2,3) on a shared machine; the ratios between the two conditions are what to read.

#include <Vst3Host.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using halcyra::test::Vst3Host;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int stretches = 6; ///< alternating quiet and loading stretches, three each

struct Options
{
    double seconds = 60.0;
    double loadsPerSecond = 100.0;
    std::string bundle = HALCYRA_BENCH_BUNDLE;
};

Options parse (int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const auto value = argument.substr (argument.find ('=') + 1);
        if (argument.rfind ("--seconds=", 0) == 0)
            options.seconds = std::atof (value.c_str());
        else if (argument.rfind ("--loads-per-second=", 0) == 0)
            options.loadsPerSecond = std::atof (value.c_str());
        else if (argument.rfind ("--bundle=", 0) == 0)
            options.bundle = value;
    }
    return options;
}

void printDistribution (const char* name, std::vector<double> micros, int loads)
{
    std::sort (micros.begin(), micros.end());
    const auto at = [&] (double quantile) { return micros[static_cast<std::size_t> (quantile * (micros.size() - 1))]; };
    std::printf ("%-14s %8zu blocks %6d loads  median %7.1f  p99 %7.1f  p99.9 %7.1f  p99.99 %7.1f  max %8.1f us\n",
                 name, micros.size(), loads, at (0.5), at (0.99), at (0.999), at (0.9999), micros.back());
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);
    Vst3Host host { options.bundle };
    if (! host.isLoaded() || ! host.setUp (sampleRate, blockSize))
    {
        std::fprintf (stderr, "cannot host %s: %s\n", options.bundle.c_str(), host.error().c_str());
        return 1;
    }

    // Two states to alternate between: the defaults and every parameter moved.
    const std::vector<char> states[] = { host.getState(), host.stateWithEveryParameterAt (0.3) };

    std::vector<Steinberg::Vst::ParamID> automated;
    for (const auto* title : { "mix", "Size", "r_Feedback", "pre_del" })
        automated.push_back (host.findParameter (title));

    const auto blockPeriod = std::chrono::duration<double> (blockSize / sampleRate);
    const auto blocksPerStretch = static_cast<std::size_t> (options.seconds / stretches / blockPeriod.count());
    std::vector<double> quiet, loading;
    quiet.reserve (blocksPerStretch * stretches / 2);
    loading.reserve (blocksPerStretch * stretches / 2);
    int loads = 0;

    for (int stretch = 0; stretch < stretches; ++stretch)
    {
        const bool withLoads = stretch % 2 == 1;
        auto& durations = withLoads ? loading : quiet;
        std::atomic<bool> running { true };

        std::thread audio ([&] {
            std::uint32_t noise = 0x12345678u;
            const auto start = Clock::now();
            for (std::size_t block = 0; block < blocksPerStretch; ++block)
            {
                for (int channel = 0; channel < Vst3Host::numChannels; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
                        host.input (channel)[i] = static_cast<float> (noise * (1.0 / 4294967296.0) - 0.5);
                    }
                for (std::size_t k = 0; k < automated.size(); ++k)
                    host.addChange (automated[k], 0, 0.5 + 0.4 * ((block + k) % 7) / 7.0);

                const auto before = Clock::now();
                host.process (blockSize);
                durations.push_back (std::chrono::duration<double, std::micro> (Clock::now() - before).count());
                std::this_thread::sleep_until (start + (block + 1) * std::chrono::duration_cast<Clock::duration> (blockPeriod));
            }
            running = false;
        });

        // The message thread's role: a preset browser stepping through presets.
        const auto loadPeriod = std::chrono::duration<double> (1.0 / options.loadsPerSecond);
        const auto start = Clock::now();
        for (int k = 1; withLoads && running; ++k)
        {
            host.setState (states[static_cast<std::size_t> (loads++ % 2)]);
            std::this_thread::sleep_until (start + k * std::chrono::duration_cast<Clock::duration> (loadPeriod));
        }
        audio.join();
    }

    std::printf ("process() of %d frames at %.0f Hz, %.0f s in %d alternating stretches:\n", blockSize, sampleRate,
                 options.seconds, stretches);
    printDistribution ("without loads", quiet, 0);
    printDistribution ("with loads", loading, loads);
    return 0;
}
