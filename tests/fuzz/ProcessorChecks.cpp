/*
 * Checks a live processor in two ways, each calling fail at a violation: its parameter values
 * against their ranges, and its output for four blocks of noise against full scale.
 */
#include "ProcessorChecks.h"

#include "FuzzFailure.h"

#include <cmath>

namespace halcyra::fuzz
{

void checkParametersInRange (PluginProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            fail ("host parameter without a range", 0.0, parameter->getParameterIndex());

        const auto& range = ranged->getNormalisableRange();
        const auto real = processor.parameters.getRawParameterValue (ranged->getParameterID())->load();

        // Written as a negated test because comparisons with NaN are false: NaN fails here, while
        // real < start || real > end would let it pass.
        if (! (real >= range.start && real <= range.end))
            fail ("host parameter not finite or outside its range", real, parameter->getParameterIndex());
    }
}

void checkRendersBoundedAudio (PluginProcessor& processor, int blockSize)
{
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    juce::Random random { 1 };

    for (int block = 0; block < 4; ++block)
    {
        // The noise is refilled for each block because processBlock overwrites the buffer with its
        // output.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (const auto sample = buffer.getSample (channel, i); ! (std::abs (sample) <= 1.0f))
                    fail ("output sample not finite or outside [-1, 1]", sample, i);
    }
}

} // namespace halcyra::fuzz
