#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

/** The state the host saves with its project: the parameter tree in JUCE's binary format, followed by
    the editor width and height as little-endian int32. There is no header or version field.

    The editor size lives in the tree's "editor" child ("width", "height"), written without undo records.
    Message thread only.
*/
namespace PluginState
{
constexpr int defaultEditorWidth = 640;
constexpr int defaultEditorHeight = 280;

/// The real value the sound is made with for a parameter ID, or nothing for an unknown ID. A host
/// parameter can hold a NaN that the engine refused; this is then the last good value the engine kept.
using PlayingValue = std::function<std::optional<double> (const juce::String& parameterID)>;

/// Appends the state to whatever destData already holds. A parameter holding a NaN or an infinity is
/// saved with the value it plays (playingValue), so the reopened project sounds the same.
void save (juce::AudioProcessorValueTreeState& parameters, const PlayingValue& playingValue, juce::MemoryBlock& destData);

/** Replaces the parameter state and clears the undo history, then stores the trailing size (0 for a
    missing or short integer). A blob that is not one complete tree of the state's type is ignored,
    leaving the current state as it was. A value that reads as a NaN or an infinity (a number, or a
    string such as "nan") leaves its parameter at the value it plays, and the rest is restored.
    Returns whether the tree was restored.
*/
bool restore (juce::AudioProcessorValueTreeState& parameters, const PlayingValue& playingValue,
              const void* data, int sizeInBytes);

/// The saved editor size (x = width, y = height), the defaults for a property never set.
juce::Point<int> getEditorSize (const juce::ValueTree& state);
void setEditorSize (juce::ValueTree& state, int width, int height);
} // namespace PluginState
