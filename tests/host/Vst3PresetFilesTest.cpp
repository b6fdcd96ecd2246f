#include "HostedInstance.h"
#include "PresetComparison.h"

#include <render/OfflineRenderer.h>
#include <render/RenderTool.h>
#include <render/TestSignal.h>

#include <gtest/gtest.h>

#include <sstream>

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

/// The .vstpreset a host writes when the user saves the instance's settings as a preset.
juce::MemoryBlock savePresetFile (juce::AudioPluginInstance& instance)
{
    struct Saver final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { file = client.getPreset(); }
        juce::MemoryBlock file;
    } saver;

    instance.getExtensions (saver);
    return saver.file;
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
// A preset the user saved in a host carries the wrapper's own data after the state, and the controller's
// state beside it: the renderer takes the settings from it all the same.
TEST (Vst3PresetFiles, APresetAHostSavedSetsTheRenderersParameters)
{
    const struct { const char* name; const char* id; const char* text; } settings[] {
        { "size", "Size", "83.0 %" }, { "pre delay", "pre_del", "120 ms" }, { "lowcut", "lowcut", "On" },
        { "gain", "himid_lev", "-6.0 dB" }
    };

    const auto hosted = loadBundle();
    ASSERT_NE (hosted, nullptr);
    for (const auto& setting : settings)
    {
        auto* parameter = findHostedParameter (*hosted, setting.name);
        ASSERT_NE (parameter, nullptr) << setting.name;
        parameter->setValueNotifyingHost (parameter->getValueForText (setting.text));
    }

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("halcyra-preset-test-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = savePresetFile (*hosted);
    ASSERT_TRUE (folder.getChildFile ("saved.vstpreset").replaceWithData (file.getData(), file.getSize()));

    std::ostringstream out, err;
    const auto status = halcyra::render::runRenderTool ({ "--preset-file", "saved.vstpreset", "--list-parameters" },
                                                        folder, out, err);
    folder.deleteRecursively();
    ASSERT_EQ (status, halcyra::render::exitSuccess) << err.str();

    // One line per parameter, its ID first and its value's text last.
    juce::StringArray lines;
    lines.addLines (juce::String (out.str()));
    for (const auto& setting : settings)
    {
        const auto line = std::find_if (lines.begin(), lines.end(), [&] (const juce::String& l) {
            return l.startsWith (juce::String (setting.id) + " ");
        });
        ASSERT_NE (line, lines.end()) << setting.id;
        EXPECT_TRUE (line->trimEnd().endsWith (setting.text)) << *line;
    }
}
} // namespace
