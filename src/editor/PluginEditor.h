#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

/** The plug-in window: a fixed-proportion 640 x 280 canvas that scales between half and double size. */
class PluginEditor final : public juce::AudioProcessorEditor
{
public:
    PluginEditor (PluginProcessor& processor,
                  juce::AudioProcessorValueTreeState& parameters,
                  juce::UndoManager* undoManager);

    void paint (juce::Graphics& g) override;

private:
    juce::UndoManager* undoManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
