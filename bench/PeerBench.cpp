// Halcyra's bundle against its peers' VST 3 bundles, all hosted side by side through JUCE's VST 3 hosting:
// 48 kHz, 512-frame stereo blocks of seeded noise, the instances taking turns round after round so that
// the machine's load falls on all of them alike. Each plug-in runs twice: active, on noise, and idle, on
// digital silence after 2 s of noise and idleLeadInSeconds of silence (Halcyra sleeps by then). Prints the
// median cost of each and the ratios, idle against active among them.
//
//   halcyra_peer_bench [--peers=DIR] [--halcyra=BUNDLE] [--rounds=N] [--blocks=N] [--in-process]
//
// DIR holds the peers' bundles (default: ~/.cache/halcyra-peers/plugins/vst3, where the set-up of the
// Dragonfly peers puts them); peers that are not there are skipped, and said so. --blocks=1 interleaves
// the instances block by block, as a host's graph runs its inserts. --in-process adds the processor linked
// into this program, unhosted, to the turns: it tells the cost of the VST 3 hosting apart from what the
// turns themselves cost (an instance finds the data it left in the caches pushed out by the others). Being
// one more instance in the turns, it makes the other figures not comparable to a run without it.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
/// Silence an idle contender has had before its turns are timed: past every tail at the default settings.
constexpr double idleLeadInSeconds = 40.0;

struct Options
{
    juce::File peers = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                           .getChildFile (".cache/halcyra-peers/plugins/vst3");
    juce::File halcyra { HALCYRA_BENCH_BUNDLE };
    int rounds = 31;
    int blocksPerRound = 200;
    bool inProcess = false;
};

Options parseOptions (int argc, char** argv)
{
    Options options;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        const auto value = argument.fromFirstOccurrenceOf ("=", false, false);

        if (argument.startsWith ("--peers="))
            options.peers = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (argument.startsWith ("--halcyra="))
            options.halcyra = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (argument.startsWith ("--rounds="))
            options.rounds = juce::jmax (1, value.getIntValue());
        else if (argument.startsWith ("--blocks="))
            options.blocksPerRound = juce::jmax (1, value.getIntValue());
        else if (argument == "--in-process")
            options.inProcess = true;
        else
            std::fprintf (stderr, "ignoring unknown option %s\n", argv[i]);
    }

    return options;
}

/// One hosted instance with its own block and a cursor into the shared noise.
struct Contender
{
    juce::String name;
    std::unique_ptr<juce::AudioProcessor> instance;
    juce::AudioBuffer<float> block { numChannels, blockSize };
    juce::MidiBuffer midi;
    int noisePosition = 0;
    bool idle = false; ///< renders digital silence after its warm-up
    std::vector<double> nanosecondsPerSample;

    ~Contender()
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    void render (const juce::AudioBuffer<float>& noise, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            if (noisePosition + blockSize > noise.getNumSamples())
                noisePosition = 0;

            for (int channel = 0; channel < numChannels; ++channel)
            {
                if (idle)
                    block.clear (channel, 0, blockSize);
                else
                    block.copyFrom (channel, 0, noise, channel, noisePosition, blockSize);
            }

            noisePosition += blockSize;
            instance->processBlock (block, midi);
        }
    }

    double median() const
    {
        auto sorted = nanosecondsPerSample;
        std::sort (sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

/// One plug-in's two instances: on noise, and on silence.
struct ActiveAndIdle
{
    Contender* active = nullptr;
    Contender* idle = nullptr;
};

std::vector<ActiveAndIdle> contendersInPairs (ActiveAndIdle halcyra, ActiveAndIdle converting, const std::vector<ActiveAndIdle>& peers)
{
    std::vector<ActiveAndIdle> pairs { halcyra, converting };
    pairs.insert (pairs.end(), peers.begin(), peers.end());
    return pairs;
}

/// Stereo in and out at the benchmark's rate and block size, as every contender runs.
std::unique_ptr<juce::AudioProcessor> prepared (std::unique_ptr<juce::AudioProcessor> instance)
{
    if (instance != nullptr)
    {
        instance->setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);
    }

    return instance;
}

std::unique_ptr<juce::AudioProcessor> load (const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
        return nullptr;

    juce::String error;
    return prepared (format.createInstanceFromDescription (*types.getFirst(), sampleRate, blockSize, error));
}

/// One second of noise at -12 dBFS, the same for every contender.
juce::AudioBuffer<float> makeNoise()
{
    juce::AudioBuffer<float> noise (numChannels, (int) sampleRate);
    juce::Random random (1);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (channel, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));

    return noise;
}

bool switchOn (juce::AudioProcessor& instance, const juce::String& parameterName)
{
    for (auto* parameter : instance.getParameters())
    {
        if (parameter->getName (100) == parameterName)
        {
            parameter->setValueNotifyingHost (1.0f);
            return true;
        }
    }

    return false;
}

/// The contender's median over the reference's, with a label.
void printRatio (const char* label, const Contender& numerator, const Contender& denominator, int decimals = 2)
{
    std::printf ("  %-52s %6.*f x\n", label, decimals, numerator.median() / denominator.median());
}

int run (const Options& options)
{
    std::vector<std::unique_ptr<Contender>> contenders;

    const auto addInstance = [&contenders] (const juce::String& name, std::unique_ptr<juce::AudioProcessor> instance) {
        contenders.push_back (std::make_unique<Contender>());
        contenders.back()->name = name;
        contenders.back()->instance = std::move (instance);
        return contenders.back().get();
    };

    // Every plug-in twice: active, and idle.
    const auto add = [&addInstance] (const juce::String& name, const juce::File& bundle) -> ActiveAndIdle {
        auto active = bundle.exists() ? load (bundle) : nullptr;
        auto idle = active != nullptr ? load (bundle) : nullptr;

        if (idle == nullptr)
        {
            std::printf ("skipping %s: no loadable bundle at %s\n", name.toRawUTF8(), bundle.getFullPathName().toRawUTF8());
            return {};
        }

        auto* activeContender = addInstance (name, std::move (active));
        auto* idleContender = addInstance (name + ", idle", std::move (idle));
        idleContender->idle = true;
        return { activeContender, idleContender };
    };

    const auto halcyra = add ("Halcyra", options.halcyra);
    const auto converting = add ("Halcyra, ADC>DAC on", options.halcyra);

    if (halcyra.active == nullptr || converting.active == nullptr)
        return 1;

    const auto* inProcess = options.inProcess
                                ? addInstance ("Halcyra in process", prepared (std::unique_ptr<juce::AudioProcessor> (createPluginFilter())))
                                : nullptr;

    if (! switchOn (*converting.active->instance, "lowcut") || ! switchOn (*converting.idle->instance, "lowcut"))
    {
        std::printf ("Halcyra has no \"lowcut\" parameter\n");
        return 1;
    }

    if (! options.peers.isDirectory())
        std::printf ("skipping the peers: no folder %s (build them with the Dragonfly set-up script, or pass --peers=DIR)\n",
                     options.peers.getFullPathName().toRawUTF8());

    const struct { const char* name; const char* bundle; } peerBundles[] = {
        { "Dragonfly Hall", "DragonflyHallReverb.vst3" },
        { "Dragonfly Room", "DragonflyRoomReverb.vst3" },
        { "Dragonfly Plate", "DragonflyPlateReverb.vst3" },
    };
    std::vector<ActiveAndIdle> peers;

    if (options.peers.isDirectory())
        for (const auto& peer : peerBundles)
            if (const auto pair = add (peer.name, options.peers.getChildFile (peer.bundle)); pair.active != nullptr)
                peers.push_back (pair);

    const auto noise = makeNoise();

    // Past start-up glides and into a full tail; the idle ones on into silence.
    for (auto& c : contenders)
    {
        const auto idle = std::exchange (c->idle, false);
        c->render (noise, (int) (2.0 * sampleRate / blockSize));
        c->idle = idle;

        if (idle)
            c->render (noise, (int) (idleLeadInSeconds * sampleRate / blockSize));
    }

    // A new order every round (the same in every run), so that each contender runs after each of the others
    // in some rounds and finds the caches as any of them leaves them: rotating one order would put the same
    // contender before it in every round.
    std::vector<Contender*> order;
    for (auto& c : contenders)
        order.push_back (c.get());
    std::mt19937 shuffler (1);

    for (int round = 0; round < options.rounds; ++round)
    {
        std::shuffle (order.begin(), order.end(), shuffler);

        for (auto* contender : order)
        {
            auto& c = *contender;
            const auto start = std::chrono::steady_clock::now();
            c.render (noise, options.blocksPerRound);
            const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
            c.nanosecondsPerSample.push_back (elapsed.count() / ((double) options.blocksPerRound * blockSize));
        }
    }

    std::printf ("\n%d rounds of %d blocks of %d stereo frames at %.0f Hz, medians:\n", options.rounds,
                 options.blocksPerRound, blockSize, sampleRate);
    std::printf ("  %-24s %18s %12s\n", "", "ns / stereo sample", "x real time");

    for (const auto& c : contenders)
        std::printf ("  %-24s %18.1f %12.1f\n", c->name.toRawUTF8(), c->median(), 1.0e9 / sampleRate / c->median());

    std::printf ("\n");
    printRatio ("Halcyra, ADC>DAC on against off", *converting.active, *halcyra.active);

    if (inProcess != nullptr)
        printRatio ("Halcyra hosted against in process", *halcyra.active, *inProcess);

    for (const auto& peer : peers)
    {
        const auto label = "Halcyra faster than " + peer.active->name;
        printRatio (label.toRawUTF8(), *peer.active, *halcyra.active);
    }

    for (const auto& peer : peers)
    {
        const auto label = "Halcyra with ADC>DAC faster than " + peer.active->name;
        printRatio (label.toRawUTF8(), *peer.active, *converting.active);
    }

    std::printf ("\n");
    for (const auto& pair : contendersInPairs (halcyra, converting, peers))
    {
        const auto label = pair.active->name + ", idle against active";
        printRatio (label.toRawUTF8(), *pair.idle, *pair.active, 3);
    }

    if (peers.empty())
        std::printf ("  (no peers measured)\n");

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // As hosts do: denormals flushed on the audio thread for every plug-in alike.
    juce::FloatVectorOperations::disableDenormalisedNumberSupport();
    return run (parseOptions (argc, argv));
}
