#pragma once
#include <cmath>
#include <juce_graphics/juce_graphics.h>

/** Rounds each coordinate to the nearest integer separately, half-way cases to the even neighbour
    (12.5 gives 12), so layouts come out the same on every platform. */
inline juce::Rectangle<int> roundHalfToEven (juce::Rectangle<float> area) noexcept
{
    const auto round = [] (float v) { return (int) std::nearbyint (v); };
    return { round (area.getX()), round (area.getY()), round (area.getWidth()), round (area.getHeight()) };
}
