#include "editor/DialGeometry.h"

DialGeometry DialGeometry::compute (juce::Rectangle<float> area, float normValue) noexcept
{
    DialGeometry geometry;
    geometry.centre = area.getCentre();
    geometry.radius = 0.5f * juce::jmin (area.getWidth(), area.getHeight());
    geometry.thickness = 0.1f * geometry.radius;
    geometry.arcRadius = geometry.radius - geometry.thickness;

    const auto angle = normValue * travel + startAngle;
    geometry.pointerAngle = angle;

    // A 0.2 rad gap separates value arc and track; over the last 0.4 rad of travel it closes smoothly so
    // that the track never starts beyond the end.
    constexpr float gap = 0.2f;
    constexpr float closingSpan = 0.4f;
    const auto trackStart = angle + gap >= endAngle - gap
                              ? angle + (endAngle - angle) / closingSpan * gap
                              : angle + gap;
    geometry.trackStart = juce::jlimit (startAngle, endAngle, trackStart);
    return geometry;
}
