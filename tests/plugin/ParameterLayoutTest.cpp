/*
 * Checks a processor's host parameters from three sides: against the fixed table of expected rows,
 * against the descriptors of the patch they drive, and through the conversions between values and
 * text. The table tests go by position, while the patch tests look parameters up by ID. The text
 * functions are also called directly, with values chosen at the edges of their rounding.
 */
#include "ExpectedParameters.h"

#include <patcher/reverbpatch.h>
#include <plugin/ParameterAttributes.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace halcyra::test;

TEST (ParameterLayout, HostSeesTwentyParametersInOrderWithTheirRangesDefaultsAndTexts)
{
    PluginProcessor processor;
    const auto& hostParameters = processor.getParameters();
    // Stops the test on a wrong count, since the loop below indexes the host list by table row.
    ASSERT_EQ (hostParameters.size(), static_cast<int> (numExpectedParameters));

    for (size_t i = 0; i < numExpectedParameters; ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[static_cast<int> (i)]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), expected.id);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_TRUE (parameter->getLabel().isEmpty());
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.skew, expected.skew);

        // The parameter keeps its default normalised, so it is converted back to a real value
        // first; the tolerance covers rounding on the way through the skew.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue, 1.0e-4f);
        // The value tree state holds the real value separately from the parameter's normalised
        // one, so both are checked.
        EXPECT_NEAR (processor.parameters.getRawParameterValue (expected.id)->load(), expected.defaultValue, 1.0e-4f);
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 100), expected.defaultText);
    }
}

/// The patch parameter with the given ID, or the invalid index.
halcyra::ParameterIndex findPatchParameter (const halcyra::reverbpatch& patch, const juce::String& id)
{
    for (halcyra::ParameterIndex index = 0; index < patch.getNumParameters(); ++index)
        if (id == juce::String (patch.getParameterId (index)))
            return index;
    return halcyra::invalidParameterIndex;
}

// The host forwards real values unchanged, so each host parameter must span exactly the patch parameter's
// range, and every value the host can hold must pass the patch's constraint as it is.
TEST (ParameterLayout, EachHostParameterSpansItsPatchParameterAndHoldsOnlyValuesThePatchKeeps)
{
    PluginProcessor processor;
    const halcyra::reverbpatch patch;
    // One counter for each patch index. After the loop a 0 marks a patch parameter without a host
    // parameter and a 2 marks one that is claimed twice.
    std::vector<int> hostParametersPerPatchParameter (patch.getNumParameters(), 0);

    for (auto* hostParameter : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hostParameter);
        ASSERT_NE (parameter, nullptr);
        SCOPED_TRACE (parameter->getParameterID());

        // Looked up by ID, so the host's order and the patch's order may differ.
        const auto index = findPatchParameter (patch, parameter->getParameterID());
        ASSERT_NE (index, halcyra::invalidParameterIndex);
        ++hostParametersPerPatchParameter[index];

        halcyra::ParameterDescriptor descriptor;
        patch.getParameterInfo (index, descriptor);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr, descriptor.steps == 2)
            << "a two-step patch parameter is a switch on the host";

        // Compared exactly: an end that is off by a rounding error could lie outside the patch's
        // range and be changed by its constraint.
        EXPECT_EQ (parameter->convertFrom0to1 (0.0f), static_cast<float> (descriptor.min));
        EXPECT_EQ (parameter->convertFrom0to1 (1.0f), static_cast<float> (descriptor.max));

        for (int step = 0; step <= 64; ++step)
        {
            // The 65 positions include both ends. The conversion also snaps to the parameter's
            // interval: step 1 of "mix" is 1.5625, which becomes 1.56, and the patch must keep
            // that value as it is.
            const auto value = parameter->convertFrom0to1 (static_cast<float> (step) / 64.0f);
            EXPECT_EQ (patch.constrainParameterValue (index, value), static_cast<double> (value)) << step;
        }
    }

    EXPECT_EQ (hostParametersPerPatchParameter, std::vector<int> (patch.getNumParameters(), 1))
        << "every patch parameter has exactly one host parameter";
}

TEST (ParameterLayout, FloatParametersStepInHundredthsAndTheSwitchIsABool)
{
    PluginProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        SCOPED_TRACE (ranged->getParameterID());

        // "lowcut" is the switch and "low_cut" the frequency; the IDs differ only by the
        // underscore.
        if (ranged->getParameterID() == "lowcut")
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr);
        else
            EXPECT_FLOAT_EQ (ranged->getNormalisableRange().interval, 0.01f);
    }
}

TEST (ParameterLayout, SkewMapsHalfwayToTheSquareOfThePosition)
{
    PluginProcessor processor;
    auto* decay = processor.parameters.getParameter ("r_Feedback");

    // skew 0.5: p = 0.5 maps to start + (end - start) * 0.5^2.
    EXPECT_NEAR (decay->convertFrom0to1 (0.5f), 25.0f, 0.01f);
}

TEST (ParameterLayout, TypedTextIsReadBackAsItsLeadingNumber)
{
    PluginProcessor processor;
    const struct { const char* id; const char* text; float value; } cases[] = {
        { "mix", "42.5 %", 42.5f },
        { "pre_del", "150 ms", 150.0f },
        { "high_cut", "1200 hz", 1200.0f },
        { "himid_lev", "-6.5 dB", -6.5f },
        { "lfo1_rate", "1.25", 1.25f },
    };

    for (const auto& c : cases)
    {
        auto* parameter = processor.parameters.getParameter (c.id);
        // Parsing text yields a normalised value, which is converted back before comparing. "150
        // ms" must come out as 150, with the unit ignored.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValueForText (c.text)), c.value, 0.01f) << c.id;
    }
}

struct TextCase
{
    juce::String (*toText) (float, int);
    float value;
    const char* text;
};

TEST (ParameterAttributes, ValueTextsFollowTheirRoundingRules)
{
    // For positive values the number of decimals depends on the rounded value: 9.999 % rounds to
    // 10 and so shows one decimal, and 99.96 % becomes "100 %". Negative percentages keep two
    // decimals at any of the sizes listed. Decibels go by magnitude, with one decimal below 10 and
    // none from there on, and a small negative value keeps its sign as "-0.0 dB".
    const TextCase cases[] = {
        { ParameterAttributes::percentText, 5.25f, "5.25 %" },
        { ParameterAttributes::percentText, 50.0f, "50.0 %" },
        { ParameterAttributes::percentText, 99.96f, "100 %" },
        { ParameterAttributes::percentText, 9.999f, "10.0 %" },
        { ParameterAttributes::percentText, -100.0f, "-100.00 %" },
        { ParameterAttributes::percentText, -50.0f, "-50.00 %" },
        { ParameterAttributes::percentText, 100.0f, "100 %" },
        { ParameterAttributes::millisecondsText, 20.0f, "20.0 ms" },
        { ParameterAttributes::millisecondsText, 150.3f, "150 ms" },
        { ParameterAttributes::millisecondsText, 99.94f, "99.9 ms" },
        { ParameterAttributes::hertzText, 1000.0f, "1000 hz" },
        { ParameterAttributes::hertzText, 16000.0f, "16000 hz" },
        { ParameterAttributes::hertzText, 45.25f, "45.3 hz" },
        { ParameterAttributes::decibelText, -0.06f, "-0.1 dB" },
        { ParameterAttributes::decibelText, -0.04f, "-0.0 dB" },
        { ParameterAttributes::decibelText, 0.04f, "0.0 dB" },
        { ParameterAttributes::decibelText, 9.96f, "10 dB" },
        { ParameterAttributes::decibelText, -9.94f, "-9.9 dB" },
        { ParameterAttributes::decibelText, -18.0f, "-18 dB" },
    };

    // The length argument of 3 must not shorten the text: "-100.00 %" has nine characters and is
    // expected whole.
    for (const auto& c : cases)
        EXPECT_EQ (c.toText (c.value, 3), c.text) << c.value;
}

TEST (ParameterAttributes, SharedAttributesCarryTheirTextFunctions)
{
    // The rows hold references, so the attribute objects must outlive the table.
    const struct { const juce::AudioParameterFloatAttributes& attributes; float value; const char* text; } cases[] = {
        { ParameterAttributes::percent(), 5.25f, "5.25 %" },
        { ParameterAttributes::milliseconds(), 20.0f, "20.0 ms" },
        { ParameterAttributes::hertz(), 1000.0f, "1000 hz" },
        { ParameterAttributes::decibel(), -18.0f, "-18 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.attributes.getStringFromValueFunction() (c.value, 100), c.text);

    // Equal addresses show that repeated calls hand out one shared object.
    EXPECT_EQ (&ParameterAttributes::percent(), &ParameterAttributes::percent());
}
} // namespace
