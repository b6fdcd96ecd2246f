#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace halcyra::render
{

/// One energy-decay curve to draw: a level in dB per sample, from the impulse on.
struct PlotCurve
{
    juce::String label;
    juce::Colour colour;
    const std::vector<double>* levelsDb = nullptr;
};

/** Draws the curves over time, 0 to -80 dB on the vertical axis, up to where every curve has fallen below
    -80 dB on the horizontal one, with a grid, labelled axes and a legend.
*/
juce::Image drawDecayPlot (const std::vector<PlotCurve>& curves, double sampleRate, const juce::String& title,
                           int width = 900, int height = 520);

} // namespace halcyra::render
