#pragma once

#include "BufferChecks.h"

#include <plugin/PluginProcessor.h>

#include <functional>

namespace halcyra::test
{
constexpr double testSampleRate = 48000.0;
constexpr int testBlockSize = 512;

/// Sets a host parameter to a real (denormalised) value the way the editor or a host would.
void setParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float realValue);
/// The host parameter's current real value.
float getParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& id);

/// Prepares the processor for stereo in and out (or mono in with monoInput) at the test rate and block size.
void prepareProcessor (PluginProcessor& processor, bool monoInput = false);

/// Runs numBlocks blocks; fill writes each block's input (block index, buffer) before it is processed.
/// Returns the output of all blocks one after the other.
juce::AudioBuffer<float> processBlocks (PluginProcessor& processor, int numBlocks,
                                        const std::function<void (int, juce::AudioBuffer<float>&)>& fill);
} // namespace halcyra::test
