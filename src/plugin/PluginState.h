#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The state the host saves with its project: the parameter tree in JUCE's binary format, followed by
    the editor width and height as little-endian int32. There is no header or version field.

    The editor size lives in the tree's "editor" child ("width", "height"), written without undo records.
    Message thread only.
*/
namespace PluginState
{
constexpr int defaultEditorWidth = 640;
constexpr int defaultEditorHeight = 280;

/// Appends the state to whatever destData already holds.
void save (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData);

/// Replaces the parameter state and clears the undo history, then stores the trailing size (0 for a
/// missing or short integer). A blob that is not one complete tree of the state's type with finite
/// parameter values is ignored, leaving the current state as it was. Returns whether it was restored.
bool restore (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes);

/// The saved editor size (x = width, y = height), the defaults for a property never set.
juce::Point<int> getEditorSize (const juce::ValueTree& state);
void setEditorSize (juce::ValueTree& state, int width, int height);
} // namespace PluginState
