// Cost per stereo sample of PluginProcessor::processBlock, and of one converter stage.
// Run with --benchmark_repetitions=N --benchmark_report_aggregates_only=true and read the medians.
//
// Silence after a tail against noise: a decaying tail reaches denormal range; with flush-to-zero around
// the block, silence must cost no more than about 1.1 times what noise costs.

#include <plugin/ConverterStage.h>
#include <plugin/PluginProcessor.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksIn60Seconds = static_cast<int> (60.0 * sampleRate) / blockSize;

void setParameter (PluginProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
}

/// One iteration: a fresh processor at low feedback, a second of loud noise (not timed), then 60 s of
/// either silence or noise (timed).
void processAfterLoudTail (benchmark::State& state, bool silence)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random { 42 };

    for (auto _ : state)
    {
        state.PauseTiming();
        PluginProcessor processor;
        setParameter (processor, "r_Feedback", 10.0f);
        setParameter (processor, "lowcut", state.range (0) != 0 ? 1.0f : 0.0f);
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        for (int block = 0; block < static_cast<int> (sampleRate) / blockSize; ++block)
        {
            fillWithNoise (buffer, random, 0.9f);
            processor.processBlock (buffer, midi);
        }
        state.ResumeTiming();

        for (int block = 0; block < blocksIn60Seconds; ++block)
        {
            if (silence)
                buffer.clear();
            else
                fillWithNoise (buffer, random, 0.5f);

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }

    state.SetItemsProcessed (state.iterations() * blocksIn60Seconds * blockSize);
}

void BM_SilenceAfterTail (benchmark::State& state) { processAfterLoudTail (state, true); }
void BM_NoiseAfterTail (benchmark::State& state) { processAfterLoudTail (state, false); }

// Argument: the "lowcut" switch (converter stages) off or on.
BENCHMARK (BM_SilenceAfterTail)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_NoiseAfterTail)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (2);

void BM_ConverterStage (benchmark::State& state)
{
    ConverterStage stage;
    stage.prepareAsDac (sampleRate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random { 7 };
    fillWithNoise (buffer, random, 0.5f);

    for (auto _ : state)
    {
        stage.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

BENCHMARK (BM_ConverterStage);
} // namespace

// The processor's parameter tree needs JUCE's message manager.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
