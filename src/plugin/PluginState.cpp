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

/// The parameter's current real value, or its default when it holds no finite value.
double finiteValueOf (const juce::RangedAudioParameter& parameter)
{
    const auto current = parameter.convertFrom0to1 (parameter.getValue());
    return std::isfinite (current) ? current : parameter.convertFrom0to1 (parameter.getDefaultValue());
}

/** Replaces every NaN or infinity with what the parameter holds now (or its default), so that restoring
    leaves that parameter as it is: such a value would reach the host parameter unclamped, and refusing
    the whole project for one broken value would lose every other setting. A live parameter can hold one
    when a host sends a non-finite normalised value, so saving replaces them too. */
void replaceNonFiniteValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto i = tree.getNumChildren(); --i >= 0;)
    {
        auto entry = tree.getChild (i);
        const auto& value = entry.getProperty (valueProperty);

        if (! value.isDouble() || std::isfinite (static_cast<double> (value)))
            continue;

        if (auto* parameter = parameters.getParameter (entry.getProperty (idProperty).toString()))
            entry.setProperty (valueProperty, finiteValueOf (*parameter), nullptr);
        else
            tree.removeChild (i, nullptr);
    }
}
} // namespace

namespace PluginState
{
void save (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream { destData, true };

    // copyState first writes every parameter's latest value into the tree, which the tree's own timer
    // would otherwise do only up to a tenth of a second later.
    auto state = parameters.copyState();
    replaceNonFiniteValues (state, parameters);
    state.writeToStream (stream);

    const auto size = getEditorSize (parameters.state);
    stream.writeInt (size.x);
    stream.writeInt (size.y);
}

bool restore (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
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

    replaceNonFiniteValues (tree, parameters);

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
