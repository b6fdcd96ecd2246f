#include "editor/PluginEditor.h"
#include "editor/EditorPalette.h"
#include "editor/WineRendering.h"
#include "plugin/PluginProcessor.h"

namespace
{
    constexpr int defaultWidth = EditorContent::designWidth;
    constexpr int defaultHeight = EditorContent::designHeight;
    constexpr int minimumWidth = defaultWidth / 2, maximumWidth = defaultWidth * 2;
    constexpr int minimumHeight = defaultHeight / 2, maximumHeight = defaultHeight * 2;
}

PluginEditor::PluginEditor (PluginProcessor& processorToEdit,
                            juce::AudioProcessorValueTreeState& parameters,
                            juce::UndoManager* undoManagerToUse)
    : juce::AudioProcessorEditor (processorToEdit),
      undoManager (undoManagerToUse),
      content (parameters, undoManagerToUse, processorToEdit)
{
    setResizable (true, true);

    // Straight on the constrainer: the editor's own setResizeLimits would apply the limits to the
    // still empty bounds and store that size before the stored one is read.
    getConstrainer()->setFixedAspectRatio ((double) defaultWidth / (double) defaultHeight);
    getConstrainer()->setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    // Each dimension is checked on its own; a pair off the aspect ratio is applied as it is.
    const auto storedSize = processorToEdit.getEditorSize();
    auto width = storedSize.x;
    auto height = storedSize.y;

    if (width < minimumWidth || width > maximumWidth)
        width = defaultWidth;

    if (height < minimumHeight || height > maximumHeight)
        height = defaultHeight;

    setSize (width, height);
    addAndMakeVisible (content);
}

// The window the editor ends up in is known only once the host has embedded it.
void PluginEditor::parentHierarchyChanged()
{
    useSoftwareRendererUnderWine (*this);
}

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (EditorPalette::background);
}

bool PluginEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();

    // Either case: on Linux Ctrl+Z arrives as 'z', and only Ctrl+Shift+Z as 'Z'.
    if ((code == 'Z' || code == 'z') && mods.isCtrlDown())
    {
        if (mods.isShiftDown())
            undoManager->redo();
        else
            undoManager->undo();

        return true;  // taken even with nothing to undo, so hosts do not act on it as well
    }

    return false;
}

void PluginEditor::resized()
{
    content.setBounds (getLocalBounds());

    static_cast<PluginProcessor&> (processor).setEditorSize (getWidth(), getHeight());
}
