#pragma once
#include "editor/ParameterControl.h"

/** Compact numeric control: the parameter's name on top and its value text below, no dial. It paints no
    background, so whatever lies beneath it (the level lamps) shows through. */
class Box final : public ParameterControl
{
public:
    Box (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Box)
};
