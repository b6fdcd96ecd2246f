#include "editor/DialGeometry.h"

#include <gtest/gtest.h>

namespace
{
// The dial area of an 80 x 95 dial: one unit wider on each side, one below the name label.
const juce::Rectangle<float> designArea { -1.0f, 24.75f, 82.0f, 49.5f };

TEST (DialGeometry, SizesFollowTheShorterSideOfTheArea)
{
    const auto geometry = DialGeometry::compute (designArea, 0.5f);
    EXPECT_FLOAT_EQ (geometry.centre.x, 40.0f);
    EXPECT_FLOAT_EQ (geometry.centre.y, 49.5f);
    EXPECT_FLOAT_EQ (geometry.radius, 24.75f);
    EXPECT_FLOAT_EQ (geometry.thickness, 2.475f);
    EXPECT_FLOAT_EQ (geometry.arcRadius, 22.275f);
}

TEST (DialGeometry, GapBetweenValueAndTrackClosesNearTheEnd)
{
    struct Case { float normValue; float pointerAngle; float trackStart; };
    const Case cases[] {
        { 0.0f,  3.6651917f, 3.8651917f },                           // full gap, empty value arc
        { 0.5f,  6.2831853f, 6.4831853f },                           // straight up, full gap
        { 0.98f, 8.7964554f, 8.7964554f + (8.9011793f - 8.7964554f) / 2.0f }, // gap halved
        { 1.0f,  8.9011793f, 8.9011793f },                           // empty track
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.normValue);
        const auto geometry = DialGeometry::compute (designArea, c.normValue);
        EXPECT_NEAR (geometry.pointerAngle, c.pointerAngle, 1.0e-5f);
        EXPECT_NEAR (geometry.trackStart, c.trackStart, 1.0e-5f);
        EXPECT_LE (geometry.trackStart, DialGeometry::endAngle);
    }
}

TEST (DialGeometry, TrackStartIsContinuousWhereTheGapStartsClosing)
{
    // The closing rule takes over at a + 0.2 = end - 0.2; both sides must meet there.
    const auto threshold = (DialGeometry::endAngle - 0.4f - DialGeometry::startAngle) / DialGeometry::travel;
    const auto below = DialGeometry::compute (designArea, threshold - 1.0e-4f);
    const auto above = DialGeometry::compute (designArea, threshold + 1.0e-4f);
    EXPECT_NEAR (above.trackStart - above.pointerAngle, 0.2f, 1.0e-3f);
    EXPECT_NEAR (below.trackStart - below.pointerAngle, 0.2f, 1.0e-3f);
}
}
