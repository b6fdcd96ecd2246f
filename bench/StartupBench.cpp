// What a VST 3 bundle costs before it makes a sound: the time from asking JUCE's VST 3 hosting for an
// instance to the end of its first processed block, and the resident memory of one and of several
// instances, each prepared and past its first block, and again after some noise has gone through every
// instance. One bundle and one rate per process, so that every
// figure starts from the same clean process:
//
//   halcyra_startup_bench [--bundle=BUNDLE] [--rate=HZ] [--instances=N]
//
// The bundle defaults to the Halcyra.vst3 this build made; 48 kHz, 512-frame stereo blocks, 8 instances.
// The first instance's time includes loading the module. Resident memory is read on Linux only.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#if JUCE_LINUX
 #include <unistd.h>
#endif

namespace
{
constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr double noiseSeconds = 2.0;

struct Options
{
    juce::File bundle { HALCYRA_BENCH_BUNDLE };
    double sampleRate = 48000.0;
    int instances = 8;
};

Options parseOptions (int argc, char** argv)
{
    Options options;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        const auto value = argument.fromFirstOccurrenceOf ("=", false, false);

        if (argument.startsWith ("--bundle="))
            options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (argument.startsWith ("--rate="))
            options.sampleRate = juce::jmax (8000.0, value.getDoubleValue());
        else if (argument.startsWith ("--instances="))
            options.instances = juce::jmax (1, value.getIntValue());
        else
            std::fprintf (stderr, "ignoring unknown option %s\n", argv[i]);
    }

    return options;
}

/// Resident bytes of this process; 0 where the system does not tell.
double residentMegabytes()
{
#if JUCE_LINUX
    std::ifstream statm ("/proc/self/statm");
    std::size_t totalPages = 0, residentPages = 0;
    statm >> totalPages >> residentPages;
    return (double) residentPages * (double) ::sysconf (_SC_PAGESIZE) / 1.0e6;
#else
    return 0.0;
#endif
}

int run (const Options& options)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, options.bundle.getFullPathName());

    if (types.isEmpty())
    {
        std::printf ("no loadable bundle at %s\n", options.bundle.getFullPathName().toRawUTF8());
        return 1;
    }

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    std::vector<double> startMs;
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    const auto baseline = residentMegabytes();

    std::printf ("%s at %.0f Hz, %d-frame blocks; resident memory before loading: %.1f MB\n",
                 types.getFirst()->name.toRawUTF8(), options.sampleRate, blockSize, baseline);
    std::printf ("  %-9s %26s %20s %22s\n", "instance", "ms to first block", "resident MB", "added MB per instance");

    for (int i = 0; i < options.instances; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types.getFirst(), options.sampleRate, blockSize, error);

        if (instance == nullptr)
        {
            std::printf ("could not create an instance: %s\n", error.toRawUTF8());
            return 1;
        }

        instance->setPlayConfigDetails (numChannels, numChannels, options.sampleRate, blockSize);
        instance->prepareToPlay (options.sampleRate, blockSize);
        block.clear();
        instance->processBlock (block, midi);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;

        instances.push_back (std::move (instance));
        startMs.push_back (elapsed.count());
        const auto resident = residentMegabytes();
        std::printf ("  %-9d %26.2f %20.1f %22.1f\n", i + 1, elapsed.count(), resident, (resident - baseline) / (i + 1));
    }

    if (startMs.size() > 1)
    {
        std::sort (startMs.begin() + 1, startMs.end());
        std::printf ("median ms to first block of instances 2 to %d: %.2f\n", options.instances,
                     startMs[1 + (startMs.size() - 1) / 2]);
    }

    // Lines a plug-in allocates but leaves untouched until sound reaches them only count once they have.
    juce::Random random (1);
    for (int b = 0; b < (int) (noiseSeconds * options.sampleRate) / blockSize; ++b)
    {
        for (auto& instance : instances)
        {
            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (channel, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));

            instance->processBlock (block, midi);
        }
    }

    const auto resident = residentMegabytes();
    std::printf ("after %.0f s of noise through each: %.1f MB resident, %.1f MB added per instance\n", noiseSeconds,
                 resident, (resident - baseline) / (double) instances.size());

    for (auto& instance : instances)
        instance->releaseResources();

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    return run (parseOptions (argc, argv));
}
