#pragma once
#include <juce_graphics/juce_graphics.h>

/** Draws one line of text left-justified and vertically centred in `area` with the current font and
    colour. Text too wide is first narrowed (down to 75 %), as the framework's labels do, and only then
    cut with an ellipsis: the embedded face runs wider than the one the layout was drawn for. */
inline void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    g.drawFittedText (text, area.toNearestInt(), juce::Justification::centredLeft, 1, 0.75f);
}
