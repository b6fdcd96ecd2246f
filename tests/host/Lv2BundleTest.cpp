#include "BlockRendering.h"
#include "HostedInstance.h"
#include "Lv2Host.h"

#include <BufferChecks.h>
#include <plugin/ExpectedParameters.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <map>

namespace
{
using namespace halcyra::test;

const std::string parameterPrefix = HALCYRA_LV2_URI ":";

TEST (Lv2Bundle, DeclaresTheHostParametersWithTheirNamesRangesAndDefaults)
{
    Lv2Host host (HALCYRA_TEST_LV2_FOLDER, HALCYRA_LV2_URI, hostSampleRate, hostBlockSize);
    ASSERT_TRUE (host.isLoaded());
    EXPECT_EQ (host.getName(), "Halcyra");

    std::map<std::string, Lv2Parameter> declared;
    for (const auto& parameter : host.getParameters())
        declared.emplace (parameter.uri, parameter);
    ASSERT_EQ (declared.size(), numExpectedParameters);

    for (const auto& expected : expectedParameters)
    {
        const auto found = declared.find (parameterPrefix + expected.id);
        ASSERT_NE (found, declared.end()) << expected.id;
        EXPECT_EQ (found->second.label, expected.name) << expected.id;
        EXPECT_FLOAT_EQ (found->second.minimum, expected.start) << expected.id;
        EXPECT_FLOAT_EQ (found->second.maximum, expected.end) << expected.id;
        EXPECT_FLOAT_EQ (found->second.defaultValue, expected.defaultValue) << expected.id;
    }
}

/// A parameter with a linear range, set to a real value.
struct Setting
{
    const char* id;
    float value;
};

/// Clicks, then a noise burst, then silence for the tail: the same input for both formats.
juce::AudioBuffer<float> makeInput()
{
    juce::AudioBuffer<float> input (2, static_cast<int> (hostSampleRate));
    input.clear();
    juce::AudioBuffer<float> burst (2, input.getNumSamples() / 4);
    juce::Random random { 14 };
    fillWithNoise (burst, random, 0.4f);
    for (int channel = 0; channel < 2; ++channel)
    {
        input.setSample (channel, 100, 0.9f);
        input.setSample (channel, 4000 + channel * 300, -0.7f);
        input.copyFrom (channel, input.getNumSamples() / 8, burst, channel, 0, burst.getNumSamples());
    }
    return input;
}

juce::AudioBuffer<float> renderLv2 (const juce::AudioBuffer<float>& input, int blockSize, const std::vector<Setting>& settings)
{
    Lv2Host host (HALCYRA_TEST_LV2_FOLDER, HALCYRA_LV2_URI, hostSampleRate, hostBlockSize);
    if (! host.isLoaded())
        return {};
    for (const auto& setting : settings)
        host.setParameter (parameterPrefix + setting.id, setting.value);

    return renderInBlocks (input, blockSize, [&] (const float* const in[2], float* const out[2], int frames) {
        host.process (in, out, static_cast<std::uint32_t> (frames));
    });
}

const ExpectedParameter& expectedParameter (const char* id)
{
    return *std::find_if (std::begin (expectedParameters), std::end (expectedParameters),
                          [id] (const auto& p) { return juce::String (p.id) == id; });
}

juce::AudioBuffer<float> renderVst3 (const juce::AudioBuffer<float>& input, int blockSize, const std::vector<Setting>& settings)
{
    auto instance = loadBundle();
    if (instance == nullptr)
        return {};
    for (const auto& setting : settings)
    {
        // The LV2 wrapper normalises a real value over the parameter's range in float, exactly like this
        // for a linear range; the VST 3 side then receives the same normalised value.
        const auto& expected = expectedParameter (setting.id);
        if (auto* parameter = findHostedParameter (*instance, expected.name))
            parameter->setValueNotifyingHost ((setting.value - expected.start) / (expected.end - expected.start));
    }

    return renderInBlocks (input, blockSize, processBlocksOf (*instance, blockSize));
}

/// Root-mean-square of the sample-by-sample difference over both channels.
double rmsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double sum = 0.0;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            sum += juce::square ((double) a.getSample (channel, i) - b.getSample (channel, i));
    return std::sqrt (sum / (2.0 * a.getNumSamples()));
}

TEST (Lv2Bundle, RendersBitForBitWhatTheVst3BundleRenders)
{
    const struct
    {
        int blockSize;
        std::vector<Setting> settings;
        bool converter;
    } cases[] = {
        { hostBlockSize, {}, false },
        { hostBlockSize, { { "mix", 100.0f }, { "Size", 80.0f }, { "pre_del", 35.0f }, { "r_Damp", 30.0f } }, false },
        { 100, { { "mix", 35.0f }, { "apf_g", 7.5f }, { "bass_mult", 1.5f } }, false },
        { 1, { { "mix", 60.0f } }, false },
        { 100, { { "lowcut", 1.0f }, { "mix", 35.0f } }, true },
    };

    const auto input = makeInput();
    for (const auto& c : cases)
    {
        const auto lv2 = renderLv2 (input, c.blockSize, c.settings);
        const auto vst3 = renderVst3 (input, c.blockSize, c.settings);
        ASSERT_EQ (lv2.getNumSamples(), input.getNumSamples()) << "the LV2 bundle did not load";
        ASSERT_EQ (vst3.getNumSamples(), input.getNumSamples()) << "the VST 3 bundle did not load";
        ASSERT_GT (lv2.getMagnitude (0, input.getNumSamples()), 0.01f) << "block size " << c.blockSize;

        if (c.converter)
        {
            // The converter's dither and cutoff wobble come from a generator seeded anew in every
            // instance, so no two instances agree bit for bit; what differs is noise at the 13-bit level
            // (about -75 dBFS here), while a setting the LV2 side missed would differ by the signal itself.
            EXPECT_LT (rmsDifference (lv2, vst3), 1.0e-3) << "block size " << c.blockSize;
            EXPECT_GT (rmsDifference (lv2, vst3), 0.0) << "the converter's noise is expected to differ";
        }
        else
        {
            EXPECT_TRUE (bitIdentical (lv2, vst3)) << "block size " << c.blockSize << ", " << c.settings.size() << " settings";
        }
    }
}
} // namespace
