#include "PluginState.h"

#include "BinaryTreeScan.h"

#include <cmath>

namespace
{
const juce::Identifier editorType { "editor" };
const juce::Identifier widthProperty { "width" };
const juce::Identifier heightProperty { "height" };
const juce::Identifier valueProperty { "value" };

const juce::Identifier idProperty { "id" };

/// What the parameter plays: the engine's value, else the parameter's own if finite, else its default.
double playedValueOf (const juce::RangedAudioParameter& parameter, const PluginState::PlayingValue& playingValue)
{
    if (const auto playing = playingValue (parameter.paramID); playing.has_value() && std::isfinite (*playing))
        return *playing;

    const auto current = parameter.convertFrom0to1 (parameter.getValue());
    return std::isfinite (current) ? current : parameter.convertFrom0to1 (parameter.getDefaultValue());
}

/** Replaces every value that reads as a NaN or an infinity (the framework reads strings such as "nan"
    as such) with what its parameter plays, so that restoring leaves that parameter as it sounds: such a
    value would reach the host parameter unclamped, and refusing the whole project for one broken value
    would lose every other setting. A live parameter can hold one when a host sends a non-finite
    normalised value, so saving replaces them too. */
void replaceNonFiniteValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters,
                             const PluginState::PlayingValue& playingValue)
{
    for (auto i = tree.getNumChildren(); --i >= 0;)
    {
        auto entry = tree.getChild (i);

        if (! entry.hasProperty (valueProperty) || std::isfinite (static_cast<double> (entry.getProperty (valueProperty))))
            continue;

        if (auto* parameter = parameters.getParameter (entry.getProperty (idProperty).toString()))
            entry.setProperty (valueProperty, playedValueOf (*parameter, playingValue), nullptr);
        else
            tree.removeChild (i, nullptr);
    }
}
} // namespace

namespace PluginState
{
void save (juce::AudioProcessorValueTreeState& parameters, const PlayingValue& playingValue, juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream { destData, true };

    // copyState first writes every parameter's latest value into the tree, which the tree's own timer
    // would otherwise do only up to a tenth of a second later.
    auto state = parameters.copyState();
    replaceNonFiniteValues (state, parameters, playingValue);
    state.writeToStream (stream);

    const auto size = getEditorSize (parameters.state);
    stream.writeInt (size.x);
    stream.writeInt (size.y);
}

bool restore (juce::AudioProcessorValueTreeState& parameters, const PlayingValue& playingValue,
              const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return false;

    const auto size = static_cast<size_t> (sizeInBytes);

    if (! findBinaryTreeSize (data, size).has_value())
        return false;

    juce::MemoryInputStream stream { data, size, false };
    auto tree = juce::ValueTree::readFromStream (stream);

    if (! tree.hasType (parameters.state.getType()))
        return false;

    replaceNonFiniteValues (tree, parameters, playingValue);

    // Takes the state's lock and clears the undo history; every value that changes reaches the
    // parameter listeners.
    parameters.replaceState (tree);

    const auto width = stream.readInt();
    const auto height = stream.readInt();
    setEditorSize (parameters.state, width, height);
    return true;
}

juce::Point<int> getEditorSize (const juce::ValueTree& state)
{
    const auto editor = state.getChildWithName (editorType);
    return { static_cast<int> (editor.getProperty (widthProperty, defaultEditorWidth)),
             static_cast<int> (editor.getProperty (heightProperty, defaultEditorHeight)) };
}

void setEditorSize (juce::ValueTree& state, int width, int height)
{
    auto editor = state.getOrCreateChildWithName (editorType, nullptr);
    editor.setProperty (widthProperty, width, nullptr);
    editor.setProperty (heightProperty, height, nullptr);
}
} // namespace PluginState
