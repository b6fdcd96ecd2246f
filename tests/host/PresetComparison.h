#pragma once

#include <plugin/FactoryPresets.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace halcyra::test
{
/// A processor as halcyra-render --preset NAME sets it up: fresh, with the state of the table's values.
std::unique_ptr<juce::AudioProcessor> makeProcessorWithPreset (const FactoryPresets::Preset& preset);

/// Whether the preset switches the converter emulation on, whose dither no two instances share.
bool usesConverter (const FactoryPresets::Preset& preset);

/** Bit for bit, except with the converter on: its dither and cutoff wobble come from a generator seeded
    anew in every instance, so two instances differ by noise at the 13-bit level (below 1e-3 RMS here),
    while a setting one side missed would differ by the signal itself.
*/
::testing::AssertionResult soundsTheSame (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                                          bool converterOn);
} // namespace halcyra::test
