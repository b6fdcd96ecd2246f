#pragma once
#include <juce_graphics/juce_graphics.h>

/** Where a dial draws its arcs and pointer for a given position. Angles are in radians, clockwise from
    12 o'clock; the travel runs 300 degrees from 210 degrees (7 o'clock) to 510 (5 o'clock). */
struct DialGeometry
{
    static constexpr float startAngle = 3.6651917f;
    static constexpr float travel     = 5.2359877f;
    static constexpr float endAngle   = 8.9011793f;

    /** Geometry inside `area` for the position `normValue` (0...1). */
    static DialGeometry compute (juce::Rectangle<float> area, float normValue) noexcept;

    juce::Point<float> centre;
    float radius = 0.0f;       ///< r: the pointer's reach
    float thickness = 0.0f;    ///< t: stroke width of both arcs
    float arcRadius = 0.0f;    ///< R = r - t
    float pointerAngle = 0.0f; ///< end of the value arc
    float trackStart = 0.0f;   ///< start of the track beyond the value
};
