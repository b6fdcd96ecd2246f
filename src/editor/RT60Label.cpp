#include "editor/RT60Label.h"
#include "editor/CaptionText.h"
#include "editor/EditorFonts.h"
#include "editor/EditorPalette.h"

namespace
{
    const juce::String infinityText { "Infinity" };
}

RT60Label::RT60Label (Rt60Source rt60Source)
    : rt60 (std::move (rt60Source))
{
    valueText = formatRt60 (rt60());
    repaint();
    startTimer (200);
}

juce::String RT60Label::formatRt60 (double seconds)
{
    return seconds > 500.0 ? infinityText : juce::String (seconds, 2) + " sec";
}

void RT60Label::timerCallback()
{
    auto text = formatRt60 (rt60());

    if (text != valueText)
    {
        valueText = std::move (text);
        repaint();
    }
}

void RT60Label::resized()
{
    fontHeight = 0.8f * (float) getHeight();
}

void RT60Label::paint (juce::Graphics& g)
{
    // Both texts run wider than their halves in the embedded face and are narrowed to fit, which
    // left them touching: each gives up half a word space at the middle.
    const auto bounds = getLocalBounds().toFloat();
    const auto middle = bounds.getWidth() * 0.5f;
    const auto halfGap = 0.125f * fontHeight;
    const auto caption = bounds.withWidth (middle - halfGap);
    const auto value = bounds.withTrimmedLeft (middle + halfGap);

    g.setColour (EditorPalette::subdued);
    g.setFont (EditorFonts::portable (fontHeight));
    drawCaption (g, "reverb time:", caption);

    g.setColour (valueText == infinityText ? EditorPalette::accent : EditorPalette::valueText);
    g.setFont (EditorFonts::portable (fontHeight, true));
    drawCaption (g, valueText, value);
}
