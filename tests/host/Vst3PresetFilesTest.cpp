#include "HostedInstance.h"
#include "PresetComparison.h"

#include <render/OfflineRenderer.h>
#include <render/TestSignal.h>

#include <gtest/gtest.h>

namespace
{
using namespace halcyra::test;

const juce::File presetFolder (testPath ("HALCYRA_TEST_VST3_PRESETS", HALCYRA_TEST_VST3_PRESETS));

/// What halcyra-render renders of its impulse through the processor: a second of settling, then the
/// impulse and one second of its tail.
juce::AudioBuffer<float> renderImpulse (juce::AudioProcessor& processor)
{
    const auto impulse = std::make_shared<const juce::AudioBuffer<float>> (halcyra::render::makeImpulse());
    halcyra::render::RenderSettings settings;
    settings.tailSeconds = 1.0;

    juce::AudioBuffer<float> output (2, 0);
    const auto sink = [&output] (const juce::AudioBuffer<float>& block, int start, int numSamples)
    {
        const auto end = output.getNumSamples();
        output.setSize (2, end + numSamples, true);
        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, end, block, channel, start, numSamples);
        return true;
    };

    halcyra::render::RenderSummary summary;
    const auto result = halcyra::render::renderThrough (
        processor, halcyra::render::makeBufferInput (impulse, hostSampleRate), settings, sink, summary);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    return output;
}

/// Loads a .vstpreset as a host's preset browser does, through the instance's VST 3 extensions.
bool loadPresetFile (juce::AudioPluginInstance& instance, const juce::MemoryBlock& file)
{
    struct Loader final : juce::ExtensionsVisitor
    {
        explicit Loader (const juce::MemoryBlock& data) : file (data) {}
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (file); }

        const juce::MemoryBlock& file;
        bool loaded = false;
    } loader (file);

    instance.getExtensions (loader);
    return loader.loaded;
}

TEST (Vst3PresetFiles, OneFilePerFactoryPresetUnderItsName)
{
    juce::StringArray expected, found;

    for (const auto& preset : FactoryPresets::getAll())
        expected.add (juce::String (preset.name) + ".vstpreset");

    for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, false))
        found.add (file.getFileName());

    expected.sort (true);
    found.sort (true);
    EXPECT_EQ (found, expected);
}

juce::MemoryBlock readPresetFile (const FactoryPresets::Preset& preset)
{
    juce::MemoryBlock file;
    EXPECT_TRUE (presetFolder.getChildFile (juce::String (preset.name) + ".vstpreset").loadFileAsData (file));
    return file;
}

// As a host's preset browser loads a file: through the bundle's own component and controller.
TEST (Vst3PresetFiles, EachSetsEveryParameterToItsRowsValueThroughTheBundle)
{
    for (const auto& preset : FactoryPresets::getAll())
    {
        SCOPED_TRACE (preset.name);
        const auto hosted = loadBundle();
        ASSERT_NE (hosted, nullptr);
        const auto expected = makeProcessorWithPreset (preset);

        // Every parameter away from the preset's value first, so that one the file failed to set would show.
        for (auto* parameter : expected->getParameters())
            if (auto* hostedParameter = findHostedParameter (*hosted, parameter->getName (100)))
                hostedParameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);

        ASSERT_TRUE (loadPresetFile (*hosted, readPresetFile (preset)));

        for (auto* parameter : expected->getParameters())
        {
            const auto name = parameter->getName (100);
            auto* hostedParameter = findHostedParameter (*hosted, name);
            ASSERT_NE (hostedParameter, nullptr) << name;
            EXPECT_EQ (hostedParameter->getValue(), parameter->getValue()) << name;
        }
    }
}

// From a fresh instance, as the renderer starts. (A value a host set earlier has been through its normalised
// form, which can move a skewed parameter by a float step that a preset leaving it alone keeps: such an
// instance sounds the same far below hearing, but not bit for bit.)
TEST (Vst3PresetFiles, EachPlaysThroughTheBundleAsTheRendererPlaysThePreset)
{
    for (const auto& preset : FactoryPresets::getAll())
    {
        SCOPED_TRACE (preset.name);
        const auto hosted = loadBundle();
        ASSERT_NE (hosted, nullptr);
        ASSERT_TRUE (loadPresetFile (*hosted, readPresetFile (preset)));

        EXPECT_TRUE (soundsTheSame (renderImpulse (*hosted), renderImpulse (*makeProcessorWithPreset (preset)),
                                    usesConverter (preset)));
    }
}
} // namespace
