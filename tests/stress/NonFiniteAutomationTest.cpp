// A host that sends a NaN or an infinite normalised value (broken automation data, a bad controller
// mapping) must not leave a parameter without a value, nor a saved project that cannot be restored.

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
        for (auto* parameter : processor.getParameters())
        {
            parameter->setValueNotifyingHost (written);
            EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (20) << " after " << written;
        }

        // Mark one setting, so that a refused restore shows.
        auto* mix = processor.parameters.getParameter ("mix");
        mix->setValueNotifyingHost (0.25f);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        PluginProcessor restored;
        restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        EXPECT_FLOAT_EQ (restored.parameters.getParameter ("mix")->getValue(), 0.25f)
            << "the state saved after " << written << " was written is not restored";
    }
}
