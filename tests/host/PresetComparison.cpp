/*
 * Sets up a processor from a preset's serialised state and judges whether two renders match. The
 * preset's converter setting picks the measure, exact equality or an RMS limit. Mismatched sizes
 * and near silence fail before samples are compared.
 */
#include "PresetComparison.h"

#include <BufferChecks.h>

#include <algorithm>
#include <cmath>

namespace halcyra::test
{
std::unique_ptr<juce::AudioProcessor> makeProcessorWithPreset (const FactoryPresets::Preset& preset)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    const auto state = FactoryPresets::makeState (preset);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    return processor;
}

bool usesConverter (const FactoryPresets::Preset& preset)
{
    const auto& ids = FactoryPresets::parameterIds;
    // An ID's position in the list is also its index into the preset's values, so the ID must be
    // listed.
    const auto column = std::find_if (ids.begin(), ids.end(), [] (const char* id) { return juce::String (id) == "lowcut"; });
    return preset.values[(size_t) (column - ids.begin())] > 0.5f;
}

::testing::AssertionResult soundsTheSame (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                                          bool converterOn)
{
    if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() != b.getNumChannels())
        return ::testing::AssertionFailure() << "lengths differ: " << a.getNumSamples() << " and " << b.getNumSamples();

    // Two silent renders would match, so a peak below 0.001 in the first one fails. Empty buffers
    // stop here too, before the RMS divides by their length.
    if (a.getMagnitude (0, a.getNumSamples()) < 1.0e-3f)
        return ::testing::AssertionFailure() << "nearly silent";

    double sum = 0.0;
    int firstDifference = -1;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const auto difference = (double) a.getSample (channel, i) - b.getSample (channel, i);
            sum += difference * difference;
            // Channels run one after another, so a difference at 500 on the left and 200 on the
            // right reports 200.
            if (difference != 0.0 && (firstDifference < 0 || i < firstDifference))
                firstDifference = i;
        }

    const auto rms = std::sqrt (sum / (a.getNumChannels() * (double) a.getNumSamples()));

    if (converterOn ? rms < 1.0e-3 : bitIdentical (a, b))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "differs by " << rms << " RMS from sample " << firstDifference << " on";
}
} // namespace halcyra::test
