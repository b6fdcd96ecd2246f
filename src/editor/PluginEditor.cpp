#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"

PluginEditor::PluginEditor (PluginProcessor& processor,
                            juce::AudioProcessorValueTreeState&,
                            juce::UndoManager* undoManagerToUse)
    : juce::AudioProcessorEditor (processor),
      undoManager (undoManagerToUse)
{
    setSize (640, 280);
}

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff141414));
}
