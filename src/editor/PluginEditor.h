#pragma once
#include "editor/EditorContent.h"
#include "editor/SharedLnf.h"

class PluginProcessor;

/** The plug-in window: a fixed-proportion 640 x 280 canvas that scales between half and double size,
    reopening at the size stored in the processor's state. Ctrl+Z undoes and Ctrl+Shift+Z redoes. */
class PluginEditor final : public juce::AudioProcessorEditor
{
public:
    PluginEditor (PluginProcessor& processor,
                  juce::AudioProcessorValueTreeState& parameters,
                  juce::UndoManager* undoManager);

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    juce::UndoManager* undoManager;
    EditorContent content;
    juce::SharedResourcePointer<SharedLnf> sharedLnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
