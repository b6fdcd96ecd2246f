#include "PluginState.h"

#include "BinaryTreeScan.h"

#include <cmath>

namespace
{
const juce::Identifier editorType { "editor" };
const juce::Identifier widthProperty { "width" };
const juce::Identifier heightProperty { "height" };
const juce::Identifier valueProperty { "value" };

/// A NaN or infinity in a project would reach the host parameter unclamped.
bool hasOnlyFiniteValues (const juce::ValueTree& tree)
{
    for (const auto& child : tree)
    {
        const auto& value = child.getProperty (valueProperty);

        if (value.isDouble() && ! std::isfinite (static_cast<double> (value)))
            return false;
    }

    return true;
}
} // namespace

namespace PluginState
{
void save (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream { destData, true };

    // copyState first writes every parameter's latest value into the tree, which the tree's own timer
    // would otherwise do only up to a tenth of a second later.
    parameters.copyState().writeToStream (stream);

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
    const auto tree = juce::ValueTree::readFromStream (stream);

    if (! tree.hasType (parameters.state.getType()) || ! hasOnlyFiniteValues (tree))
        return false;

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
