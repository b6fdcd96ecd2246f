// The full processor and the reverb core alone at the rates and block sizes hosts use, eight instances side
// by side, silence after the tail, and memory per instance. `ninja bench` runs it and prints a table of
// medians (see BenchSummary); Google Benchmark's own flags still apply.

#include "BenchSummary.h"

#include "plugin/HostParameter.h"
#include "plugin/PluginProcessor.h"
#include "reverb/ReverbDataRefs.h"
#include "reverb/gen_01.h"
#include "reverb/gen_02.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace halcyra::bench
{
namespace
{

constexpr int numChannels = 2;
constexpr double settleSeconds = 1.0;   // past the start-up glides of size and pre-delay
constexpr double tailGoneSeconds = 60.0; // far beyond the longest default tail

/// One second of seeded noise at -12 dBFS that the benchmarks cycle through, so no two blocks are alike.
class NoiseSource final
{
public:
    NoiseSource (double sampleRate, int framesPerBlock)
        : noise (numChannels, (int) sampleRate), blockSize (framesPerBlock)
    {
        juce::Random random (1);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (channel, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));
    }

    void fill (juce::AudioBuffer<float>& block)
    {
        if (position + blockSize > noise.getNumSamples())
            position = 0;

        for (int channel = 0; channel < numChannels; ++channel)
            block.copyFrom (channel, 0, noise, channel, position, blockSize);

        position += blockSize;
    }

private:
    juce::AudioBuffer<float> noise;
    int blockSize;
    int position = 0;
};

std::unique_ptr<juce::AudioProcessor> makePreparedProcessor (double sampleRate, int blockSize)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

/// A prepared processor with its own block, input and settled state; converting switches "ADC>DAC" on.
struct Instance
{
    Instance (double sampleRate, int blockSize, bool converting = false)
        : processor (makePreparedProcessor (sampleRate, blockSize)), block (numChannels, blockSize),
          noise (sampleRate, blockSize)
    {
        if (converting)
            for (auto* parameter : processor->getParameters())
                if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
                    withId != nullptr && withId->paramID == parameterId (halcyra::param::lowcut))
                    withId->setValueNotifyingHost (1.0f);

        render (settleSeconds * sampleRate / blockSize, true);
    }

    void render (double blocks, bool withNoise)
    {
        for (int i = 0; i < (int) blocks; ++i)
            renderBlock (withNoise);
    }

    void renderBlock (bool withNoise)
    {
        if (withNoise)
            noise.fill (block);
        else
            block.clear();

        processor->processBlock (block, midi);
    }

    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    NoiseSource noise;
};

/// Every run reports every counter (the CSV output insists); `ratio` is 0 where a run compares nothing.
void reportCounters (benchmark::State& state, double sampleRate, int frames, int instances, bool converting = false,
                     double ratio = 0.0)
{
    state.counters["rate"] = sampleRate;
    state.counters["frames"] = frames;
    state.counters["instances"] = instances;
    state.counters["converting"] = converting ? 1 : 0;
    state.counters["ratio"] = ratio;
}

void BM_Processor (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    Instance instance (sampleRate, blockSize, state.range (2) != 0);

    for (auto _ : state)
    {
        instance.renderBlock (true);
        benchmark::DoNotOptimize (instance.block.getReadPointer (0));
    }

    reportCounters (state, sampleRate, blockSize, 1, state.range (2) != 0);
}

/// The diffuser and the tank as the patch runs them, with the controls the default parameters give.
struct ReverbCore
{
    ReverbCore (double sampleRate, int blockSize)
        : in1 ((size_t) blockSize), in2 ((size_t) blockSize), wet1 ((size_t) blockSize), wet2 ((size_t) blockSize),
          estimate ((size_t) blockSize)
    {
        diffuser.dspSetup (sampleRate, true);
        tank.dspSetup (sampleRate, true);
        lfoTaps.prepare ((std::size_t) blockSize);

        juce::Random random (1);
        for (auto* channel : { &in1, &in2 })
            for (auto& x : *channel)
                x = 0.25 * (2.0 * random.nextDouble() - 1.0);

        for (int i = 0; i < (int) (settleSeconds * sampleRate / blockSize); ++i)
            process();
    }

    void process() noexcept
    {
        const auto n = in1.size();
        const auto controls = DiffuserControls::atDefaultParameters();
        lfoTaps.compute (diffuser.getKernel(), diffuser.getLfoPhasor(), refs.getCosineTable(), controls.lfoRate,
                         controls.lfoDepthMs, n);
        diffuser.process (in1.data(), in2.data(), controls, wet1.data(), wet2.data(), n, &lfoTaps);
        tank.process (wet1.data(), wet2.data(), TankControls::atDefaultParameters(), wet1.data(), wet2.data(),
                      estimate.data(), n, &lfoTaps);
    }

    ReverbDataRefs refs;
    gen_02 diffuser { refs };
    gen_01 tank { refs };
    LfoTapBlock lfoTaps;
    std::vector<double> in1, in2, wet1, wet2, estimate;
};

void BM_ReverbCore (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    const juce::ScopedNoDenormals noDenormals; // as the processor scopes it around the core
    ReverbCore core (sampleRate, blockSize);

    for (auto _ : state)
    {
        core.process();
        benchmark::DoNotOptimize (core.wet1.data());
    }

    reportCounters (state, sampleRate, blockSize, 1);
}

void BM_EightInstances (benchmark::State& state)
{
    constexpr int count = 8;
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    std::vector<std::unique_ptr<Instance>> instances;

    for (int i = 0; i < count; ++i)
        instances.push_back (std::make_unique<Instance> (sampleRate, blockSize));

    for (auto _ : state)
        for (auto& instance : instances)
        {
            instance->renderBlock (true);
            benchmark::DoNotOptimize (instance->block.getReadPointer (0));
        }

    reportCounters (state, sampleRate, blockSize, count);
}

/** Eight instances against one alone, in alternating slices of the same number of blocks timed pair by pair:
    the ratio of each pair's times is what eight instances cost each other, and load elsewhere on the machine
    moves it far less than it moves two benchmarks run seconds apart. The one alone first renders unmeasured
    blocks, long enough for all it reads back to have been written since the eight ran.
*/
void BM_EightInstancesAgainstOne (benchmark::State& state)
{
    constexpr int count = 8, warmUpBlocks = 32, measuredBlocks = 64;
    using Clock = std::chrono::steady_clock;
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    Instance alone (sampleRate, blockSize);
    std::vector<std::unique_ptr<Instance>> instances;

    for (int i = 0; i < count; ++i)
        instances.push_back (std::make_unique<Instance> (sampleRate, blockSize));

    std::vector<double> ratios;
    for (auto _ : state)
    {
        alone.render (warmUpBlocks, true);
        const auto start = Clock::now();
        alone.render (measuredBlocks, true);
        const auto aloneDone = Clock::now();
        for (int round = 0; round < measuredBlocks / count; ++round)
            for (auto& instance : instances)
                instance->renderBlock (true);
        const auto eightDone = Clock::now();

        // An iteration's time is one round's, each of the eight rendering a block, as BM_EightInstances times it.
        const std::chrono::duration<double> eightTime = eightDone - aloneDone;
        state.SetIterationTime (eightTime.count() * count / measuredBlocks);
        ratios.push_back (eightTime / (aloneDone - start));
    }

    std::nth_element (ratios.begin(), ratios.begin() + (std::ptrdiff_t) ratios.size() / 2, ratios.end());
    reportCounters (state, sampleRate, blockSize, count, false, ratios.empty() ? 0.0 : ratios[ratios.size() / 2]);
}

/// Reverb cores taking turns block by block, as BM_EightInstances runs processors: what the cores alone cost
/// each other (together their lines outgrow the private caches), against BM_ReverbCore's one.
void BM_ReverbCoresSideBySide (benchmark::State& state)
{
    const auto count = (int) state.range (2);
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    const juce::ScopedNoDenormals noDenormals;
    std::vector<std::unique_ptr<ReverbCore>> cores;

    for (int i = 0; i < count; ++i)
        cores.push_back (std::make_unique<ReverbCore> (sampleRate, blockSize));

    for (auto _ : state)
        for (auto& core : cores)
        {
            core->process();
            benchmark::DoNotOptimize (core->wet1.data());
        }

    reportCounters (state, sampleRate, blockSize, count);
}

/** Silence long after the input stopped: asleep, the idle cost; never sleeping, what the reverb costs on
    silence (as much as on noise, unless a denormal slow-down stalls it).
*/
template <bool sleeps>
void BM_SilenceAfterTail (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    Instance instance (sampleRate, blockSize);
    dynamic_cast<PluginProcessor&> (*instance.processor).setIdleSleepEnabled (sleeps);
    instance.render (tailGoneSeconds * sampleRate / blockSize, false);

    for (auto _ : state)
    {
        instance.renderBlock (false);
        benchmark::DoNotOptimize (instance.block.getReadPointer (0));
    }

    reportCounters (state, sampleRate, blockSize, 1);
}

// The third argument switches "ADC>DAC" on.
BENCHMARK (BM_Processor)->ArgsProduct ({ { 44100, 48000, 96000 }, { 32, 128, 512, 2048 }, { 0 } });
BENCHMARK (BM_Processor)->Args ({ 48000, 512, 1 });
BENCHMARK (BM_ReverbCore)->ArgsProduct ({ { 44100, 48000, 96000 }, { 32, 128, 512, 2048 } });
BENCHMARK (BM_EightInstances)->Args ({ 48000, 512 });
// A fixed count: an iteration renders 160 blocks, which takes far longer than the one round it reports.
BENCHMARK (BM_EightInstancesAgainstOne)->Args ({ 48000, 512 })->UseManualTime()->Iterations (40);
BENCHMARK (BM_ReverbCoresSideBySide)->ArgsProduct ({ { 48000 }, { 512 }, { 2, 4, 8 } });
BENCHMARK_TEMPLATE (BM_SilenceAfterTail, true)->Args ({ 48000, 512 });
BENCHMARK_TEMPLATE (BM_SilenceAfterTail, false)->Args ({ 48000, 512 });

std::size_t readResidentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    std::size_t totalPages = 0, residentPages = 0;
    statm >> totalPages >> residentPages;
    return residentPages * (std::size_t) ::sysconf (_SC_PAGESIZE);
}

/** Resident memory eight fresh processors add after prepareToPlay, per processor. Measured before any
    benchmark runs, and with every instance kept alive, so no freed memory is reused.
*/
std::vector<MemoryFigure> measureMemoryPerInstance (std::vector<std::unique_ptr<juce::AudioProcessor>>& keep)
{
    constexpr int count = 8;
    makePreparedProcessor (48000.0, 512); // the first instance also builds JUCE's shared singletons
    std::vector<MemoryFigure> figures;

    for (const auto sampleRate : { 48000.0, 96000.0 })
    {
        const auto before = readResidentBytes();
        for (int i = 0; i < count; ++i)
            keep.push_back (makePreparedProcessor (sampleRate, 512));
        figures.push_back ({ sampleRate, (double) (readResidentBytes() - before) / count });
    }

    return figures;
}

} // namespace
} // namespace halcyra::bench

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::unique_ptr<juce::AudioProcessor>> measured;
    halcyra::bench::BenchSummary summary (halcyra::bench::measureMemoryPerInstance (measured));
    measured.clear();

    // Defaults first, so that flags given on the command line override them.
    std::vector<char*> args { argv[0] };
    std::string repetitions = "--benchmark_repetitions=5", aggregates = "--benchmark_report_aggregates_only=true",
                minTime = "--benchmark_min_time=0.2";
    args.insert (args.end(), { repetitions.data(), aggregates.data(), minTime.data() });
    args.insert (args.end(), argv + 1, argv + argc);
    auto count = (int) args.size();

    benchmark::Initialize (&count, args.data());
    if (benchmark::ReportUnrecognizedArguments (count, args.data()))
        return 1;

    benchmark::RunSpecifiedBenchmarks (&summary);
    benchmark::Shutdown();
    return 0;
}
