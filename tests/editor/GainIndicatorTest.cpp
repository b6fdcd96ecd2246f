/*
 * Checks the lamp in three stages: the pure mapping from level to colour, the disc drawn from it
 * in a snapshot, and the timer repaints seen from a real window. The first two need no message
 * loop; the last one does, because the timer fires from it.
 */
#include "EditorTestSupport.h"
#include "editor/GainIndicator.h"

#include <limits>

namespace
{
using namespace editor_test;

TEST (GainIndicator, ColourFollowsTheLevelThresholds)
{
    const juce::Colour grey (0xff555555), green (0xff008000), yellow (0xffffff00), red (0xffff0000);

    struct Case { float level; juce::Colour expected; };
    // The blend towards yellow is measured from 0, not from 0.001, so the first green already
    // holds 0.001 / 0.1259, about 0.8 %, of yellow. Above 0.1259 the blend restarts: 0.5 gives
    // 0.3741 / 0.8741, about 43 % of the way to red.
    const Case cases[] {
        { 0.0f, grey },
        { 0.000999f, grey },
        { -1.0f, grey },
        { 0.001f, green.interpolatedWith (yellow, 0.001f / 0.1259f) },
        { 0.1258f, green.interpolatedWith (yellow, 0.1258f / 0.1259f) },
        { 0.1259f, yellow },
        { 0.5f, yellow.interpolatedWith (red, (0.5f - 0.1259f) / 0.8741f) },
        { 1.0f, red },
        { 4.0f, red },
        { std::numeric_limits<float>::quiet_NaN(), red },
        { std::numeric_limits<float>::infinity(), red },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        EXPECT_EQ (GainIndicator::colourForLevel (c.level), c.expected);
    }

    // Near the thresholds the colours are close to the pure ones.
    EXPECT_LE (std::abs (GainIndicator::colourForLevel (0.001f).getRed() - green.getRed()), 2);
    EXPECT_GE (GainIndicator::colourForLevel (0.1258f).getRed(), 254);
}

TEST (GainIndicator, DrawsADiscOfEightTenthsOfTheSide)
{
    GainIndicator lamp ([] { return 0.5f; });
    lamp.setBounds (0, 0, 10, 10);
    const auto image = lamp.createComponentSnapshot (lamp.getLocalBounds());
    const auto colour = GainIndicator::colourForLevel (0.5f);

    EXPECT_EQ (image.getPixelAt (5, 5), colour);
    EXPECT_EQ (image.getPixelAt (2, 5), colour);
    EXPECT_EQ (image.getPixelAt (0, 5).getAlpha(), 0);  // outside the disc at (1, 1, 8, 8)
    EXPECT_EQ (image.getPixelAt (9, 5).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha() < 128, true);  // the disc's corner is outside the circle
}

TEST (GainIndicator, RepaintsItsOwnBoundsOnItsTimer)
{
    float level = 0.0f;
    GainIndicator lamp ([&] { return level; });
    RepaintProbe window (lamp, { 40, 30, 10, 10 });

    // The level never changes here, so the paints come from the timer alone.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return window.paintCount >= 3; }));
    EXPECT_TRUE (juce::Rectangle<int> (40, 30, 10, 10).contains (window.paintedArea));
}
}
