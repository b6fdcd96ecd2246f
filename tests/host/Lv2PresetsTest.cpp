#include "BlockRendering.h"
#include "HostedInstance.h"
#include "Lv2Host.h"
#include "PresetComparison.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace halcyra::test;

const auto lv2Folder = testPath ("HALCYRA_TEST_LV2_FOLDER", HALCYRA_TEST_LV2_FOLDER);

/// A second of silence, as the renderer settles the glides from start-up values before its input (a host
/// restores a preset into a running instance, the renderer into a fresh one), then an impulse and a second
/// and a half of its tail.
juce::AudioBuffer<float> makeImpulseInput()
{
    const auto impulseAt = static_cast<int> (hostSampleRate);
    juce::AudioBuffer<float> input (2, impulseAt + static_cast<int> (1.5 * hostSampleRate));
    input.clear();
    input.setSample (0, impulseAt, 1.0f);
    input.setSample (1, impulseAt, 1.0f);
    return input;
}

std::map<std::string, std::string> listPresetsByLabel (const Lv2Host& host)
{
    std::map<std::string, std::string> uris;
    for (const auto& preset : host.getPresets())
        uris.emplace (preset.label, preset.uri);
    return uris;
}

TEST (Lv2Presets, TheBundleListsEveryFactoryPresetUnderItsName)
{
    Lv2Host host (lv2Folder, HALCYRA_LV2_URI, hostSampleRate, hostBlockSize);
    ASSERT_TRUE (host.isLoaded());
    const auto listed = listPresetsByLabel (host);

    for (const auto& preset : FactoryPresets::getAll())
        EXPECT_EQ (listed.count (preset.name), 1u) << preset.name;

    // The factory's, and the one program JUCE's wrapper lists for every plug-in.
    EXPECT_EQ (listed.size(), FactoryPresets::getAll().size() + 1);
}

// As a host's preset menu applies one: lilv restores the preset's state through the plug-in's state
// interface. The result must sound as the renderer sounds with the table's values.
TEST (Lv2Presets, EachAppliedPresetPlaysAsTheRendererDoesWithItsValues)
{
    const auto input = makeImpulseInput();

    for (const auto& preset : FactoryPresets::getAll())
    {
        SCOPED_TRACE (preset.name);
        Lv2Host host (lv2Folder, HALCYRA_LV2_URI, hostSampleRate, hostBlockSize);
        ASSERT_TRUE (host.isLoaded());
        const auto uris = listPresetsByLabel (host);
        ASSERT_EQ (uris.count (preset.name), 1u);
        ASSERT_TRUE (host.applyPreset (uris.at (preset.name)));

        const auto lv2 = renderInBlocks (input, hostBlockSize, [&] (const float* const in[2], float* const out[2], int frames) {
            host.process (in, out, static_cast<std::uint32_t> (frames));
        });

        const auto expected = makeProcessorWithPreset (preset);
        expected->setPlayConfigDetails (2, 2, hostSampleRate, hostBlockSize);
        expected->prepareToPlay (hostSampleRate, hostBlockSize);
        const auto direct = renderInBlocks (input, hostBlockSize, processBlocksOf (*expected, hostBlockSize));

        EXPECT_TRUE (soundsTheSame (lv2, direct, usesConverter (preset)));
    }
}
} // namespace
