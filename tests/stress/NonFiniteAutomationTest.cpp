// A host that sends a NaN or an infinite normalised value (broken automation data, a bad controller
// mapping) must not poison the sound, nor leave a saved project that cannot be restored. (The framework's
// parameter stores what the host sent; the engine ignores it and the saved state replaces it.)

#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const float nonFiniteValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity() };
} // namespace

TEST (NonFiniteAutomation, EveryParameterKeepsAFiniteValueAndTheStateStillRestores)
{
    for (const auto written : nonFiniteValues)
    {
        PluginProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (written);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 50; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (channel, i, i == 0 ? 0.5f : 0.0f);

            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << "after " << written;
        }
        EXPECT_TRUE (std::isfinite (processor.getRt60())) << "after " << written;

        // Mark one setting, so that a refused restore shows.
        auto* mix = processor.parameters.getParameter ("mix");
        mix->setValueNotifyingHost (0.25f);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        PluginProcessor restored;
        restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        for (auto* parameter : restored.getParameters())
            EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (20) << " after " << written;
        EXPECT_FLOAT_EQ (restored.parameters.getParameter ("mix")->getValue(), 0.25f)
            << "the state saved after " << written << " was written is not restored";
    }
}
