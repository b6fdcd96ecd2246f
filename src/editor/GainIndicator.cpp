/*
 * A timer triggers repaints, and each paint reads the level source afresh and maps the value to a
 * colour, so no level is stored between frames.
 */
#include "editor/GainIndicator.h"
#include "editor/EditorPalette.h"

namespace
{
    constexpr float silenceLevel = 0.001f;  // -60 dB
    constexpr float hotLevel = 0.1259f;     // about -18 dB
}

GainIndicator::GainIndicator (LevelSource levelSource)
    : level (std::move (levelSource))
{
    startTimer (66);
}

void GainIndicator::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto inset = 0.1f * w;

    g.setColour (colourForLevel (level()));
    // The inset depends on the width alone, so a 100 x 10 component would get a height of 10 - 20;
    // the clamp makes it 0.
    g.fillEllipse (inset, inset, juce::jmax (0.8f * w, 0.0f), juce::jmax ((float) getHeight() - 2.0f * inset, 0.0f));
}

juce::Colour GainIndicator::colourForLevel (float v) noexcept
{
    if (v < silenceLevel)
        return EditorPalette::levelSilent;

    if (v < hotLevel)
        return EditorPalette::levelGreen.interpolatedWith (EditorPalette::levelYellow, v / hotLevel);

    // Starts at pure yellow, where the green blend ends; 0.563 is about half way to red.
    if (v < 1.0f)
        return EditorPalette::levelYellow.interpolatedWith (EditorPalette::levelRed, (v - hotLevel) / (1.0f - hotLevel));

    return EditorPalette::levelRed;  // also NaN, which fails every comparison above
}

void GainIndicator::timerCallback()
{
    repaint();
}
