#include "BlockRendering.h"
#include "HostedInstance.h"
#include "Lv2Host.h"

#include <BufferChecks.h>
#include <ExpectedParameters.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <map>
#include <memory>

namespace
{
using namespace halcyra::test;

// A parameter's URI is the plug-in URI, a colon and the parameter's id, so "mix" is looked up and
// set under this prefix followed by mix.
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
        EXPECT_FLOAT_EQ (found->second.defaultValue, static_cast<float> (expected.defaultValue)) << expected.id;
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
    // One second of audio. The burst fills the buffer from one eighth to three eighths, which
    // leaves the last five eighths silent for the tail; at 48000 Hz that would be samples 6000 to
    // 17999.
    juce::AudioBuffer<float> input (2, static_cast<int> (hostSampleRate));
    input.clear();
    juce::AudioBuffer<float> burst (2, input.getNumSamples() / 4);
    // The fixed seed gives the same noise on every run.
    juce::Random random { 14 };
    fillWithNoise (burst, random, 0.4f);
    for (int channel = 0; channel < 2; ++channel)
    {
        input.setSample (channel, 100, 0.9f);
        // The second channel's click comes 300 samples later, at 4300 instead of 4000, so the
        // channels differ and swapped ones would show.
        input.setSample (channel, 4000 + channel * 300, -0.7f);
        input.copyFrom (channel, input.getNumSamples() / 8, burst, channel, 0, burst.getNumSamples());
    }
    return input;
}

/// A new instance of the LV2 bundle, with the settings to send in its first block; nullptr if it did not load.
std::unique_ptr<Lv2Host> loadLv2 (const std::vector<Setting>& settings = {})
{
    auto host = std::make_unique<Lv2Host> (HALCYRA_TEST_LV2_FOLDER, HALCYRA_LV2_URI, hostSampleRate, hostBlockSize);
    if (! host->isLoaded())
        return nullptr;
    for (const auto& setting : settings)
        host->setParameter (parameterPrefix + setting.id, setting.value);
    return host;
}

juce::AudioBuffer<float> renderLv2 (const juce::AudioBuffer<float>& input, int blockSize, const std::vector<Setting>& settings)
{
    const auto host = loadLv2 (settings);
    if (host == nullptr)
        return {};

    return renderInBlocks (input, blockSize, [&] (const float* const in[2], float* const out[2], int frames) {
        host->process (in, out, static_cast<std::uint32_t> (frames));
    });
}

// The id must be in the table, because the search result is dereferenced directly.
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
    // Both buffers must be equally long and not empty; the test asserts their lengths before it
    // calls this.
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

// What hosts do around the audio, in the order Ardour does it: before every export it deactivates and
// reactivates the instance; reopening a project instantiates, restores the state and activates.

/// Settings of a tail that rings for minutes, and the defaults, whose modulation runs at 0.2 Hz.
const std::vector<Setting> hostSettings[] = {
    {},
    { { "mix", 100.0f }, { "r_Feedback", 100.0f }, { "Size", 80.0f } },
};

juce::AudioBuffer<float> renderIn (Lv2Host& host, const juce::AudioBuffer<float>& input)
{
    return renderInBlocks (input, hostBlockSize, [&] (const float* const in[2], float* const out[2], int frames) {
        host.process (in, out, static_cast<std::uint32_t> (frames));
    });
}

/// A new instance given the original's saved state, as a host reopening a project does.
std::unique_ptr<Lv2Host> reopen (Lv2Host& original)
{
    auto host = loadLv2();
    if (host != nullptr)
    {
        host->deactivate();
        host->restoreState (original.saveState());
        host->activate();
    }
    return host;
}

TEST (Lv2Bundle, EachReactivationStartsSilentAndRendersTheSameAgain)
{
    const auto input = makeInput();
    juce::AudioBuffer<float> silence (2, static_cast<int> (hostSampleRate / 2));
    silence.clear();

    for (const auto& settings : hostSettings)
    {
        const auto host = loadLv2 (settings);
        ASSERT_NE (host, nullptr);

        const auto first = renderIn (*host, input);
        host->deactivate();
        host->activate();
        const auto afterTail = renderIn (*host, silence);
        host->deactivate();
        host->activate();
        const auto again = renderIn (*host, input);

        EXPECT_EQ (afterTail.getMagnitude (0, afterTail.getNumSamples()), 0.0f) << settings.size() << " settings";
        EXPECT_TRUE (bitIdentical (first, again)) << settings.size() << " settings";
    }
}

TEST (Lv2Bundle, AnOfflineRenderStartsAsAFreshInstancesDoesAfterAnyLivePlay)
{
    // Ardour runs the instance live from the reactivation after one export until the next export, which
    // it renders freewheeling.
    const auto input = makeInput();
    const auto offline = [&] (Lv2Host& host) {
        host.setFreeWheeling (true);
        auto output = renderIn (host, input);
        host.setFreeWheeling (false);
        return output;
    };

    const auto fresh = loadLv2();
    const auto played = loadLv2();
    ASSERT_TRUE (fresh != nullptr && played != nullptr);
    const auto reference = offline (*fresh);

    for (const auto liveSamples : { 0, 30000, 77777 })
    {
        juce::AudioBuffer<float> live (2, liveSamples);
        live.clear();
        renderIn (*played, live);
        EXPECT_TRUE (bitIdentical (reference, offline (*played))) << liveSamples << " live samples before";
        played->deactivate();
        played->activate();
    }
}

TEST (Lv2Bundle, AReopenedProjectRendersAsTheOriginalDid)
{
    const auto input = makeInput();

    for (const auto& settings : hostSettings)
    {
        const auto original = loadLv2 (settings);
        ASSERT_NE (original, nullptr);
        const auto rendered = renderIn (*original, input);

        const auto reopened = reopen (*original);
        ASSERT_NE (reopened, nullptr);
        EXPECT_TRUE (bitIdentical (rendered, renderIn (*reopened, input))) << settings.size() << " settings";
    }
}

TEST (Lv2Bundle, TellsTheHostTheValuesItPlays)
{
    juce::AudioBuffer<float> block (2, hostBlockSize);
    block.clear();
    const auto runBlock = [&] (Lv2Host& host) {
        juce::AudioBuffer<float> output (2, hostBlockSize);
        const float* in[] = { block.getReadPointer (0), block.getReadPointer (1) };
        float* out[] = { output.getWritePointer (0), output.getWritePointer (1) };
        host.process (in, out, hostBlockSize);
    };
    const std::map<std::string, float> changed { { "mix", 100.0f }, { "r_Feedback", 90.0f }, { "low_cut", 35.0f } };
    const auto expectReported = [&] (const Lv2Host& host, bool withChanges, const char* when) {
        const auto& reported = host.getReportedValues();
        EXPECT_EQ (reported.size(), numExpectedParameters) << when;
        for (const auto& expected : expectedParameters)
        {
            const auto found = reported.find (parameterPrefix + expected.id);
            ASSERT_NE (found, reported.end()) << expected.id << " " << when;
            const auto change = changed.find (expected.id);
            const auto value = withChanges && change != changed.end() ? change->second : expected.defaultValue;
            EXPECT_NEAR (found->second, value, 1.0e-5f * (expected.end - expected.start)) << expected.id << " " << when;
        }
    };

    const auto host = loadLv2();
    ASSERT_NE (host, nullptr);
    runBlock (*host);
    expectReported (*host, false, "on insert");

    for (const auto& [id, value] : changed)
        host->setParameter (parameterPrefix + id, value);
    runBlock (*host);
    host->requestParameters();
    runBlock (*host);
    expectReported (*host, true, "asked after a change");

    const auto reopened = reopen (*host);
    ASSERT_NE (reopened, nullptr);
    runBlock (*reopened);
    expectReported (*reopened, true, "after a state restore");
}

// Left in silence, both bundles fall asleep after the tail and wake on the sound that follows: through
// LV2 the same as through VST 3, bit for bit.
TEST (Lv2Bundle, SleepsAndWakesAsTheVst3BundleDoes)
{
    const auto sound = makeInput();
    const auto silentSamples = (int) (10.0 * hostSampleRate);
    juce::AudioBuffer<float> input (2, 2 * sound.getNumSamples() + silentSamples);
    input.clear();
    for (int channel = 0; channel < 2; ++channel)
    {
        input.copyFrom (channel, 0, sound, channel, 0, sound.getNumSamples());
        input.copyFrom (channel, sound.getNumSamples() + silentSamples, sound, channel, 0, sound.getNumSamples());
    }

    const std::vector<Setting> shortTail { { "mix", 100.0f }, { "r_Feedback", 0.0f }, { "Size", 0.0f } };
    const auto lv2 = renderLv2 (input, hostBlockSize, shortTail);
    const auto vst3 = renderVst3 (input, hostBlockSize, shortTail);
    ASSERT_EQ (lv2.getNumSamples(), input.getNumSamples()) << "the LV2 bundle did not load";
    ASSERT_EQ (vst3.getNumSamples(), input.getNumSamples()) << "the VST 3 bundle did not load";

    // Exact zeros while asleep, up to the block the sound wakes it in.
    const auto soundAgain = sound.getNumSamples() + silentSamples, wakingBlock = soundAgain / hostBlockSize * hostBlockSize;
    EXPECT_EQ (lv2.getMagnitude (wakingBlock - (int) hostSampleRate, (int) hostSampleRate), 0.0f);
    EXPECT_GT (lv2.getMagnitude (soundAgain, sound.getNumSamples()), 0.01f);
    EXPECT_TRUE (bitIdentical (lv2, vst3));
}
} // namespace
