#pragma once
#include "editor/ParameterControl.h"

/** Rotary control for one continuous parameter: name on top, a 300-degree arc with a pointer in the
    middle, value text below. Editing is that of every ParameterControl. */
class Dial final : public ParameterControl
{
public:
    enum ColourIds
    {
        valueColourId   = 0, ///< value arc
        trackColourId   = 1, ///< track beyond the value
        pointerColourId = 2  ///< pointer and focus brackets
    };

    Dial (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Where the arcs and the pointer are drawn. */
    juce::Rectangle<float> getDialArea() const noexcept { return dialArea; }

private:
    juce::Rectangle<float> dialArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dial)
};
