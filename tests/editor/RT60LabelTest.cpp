#include "EditorTestSupport.h"
#include "editor/RT60Label.h"
#include "editor/SharedLnf.h"

namespace
{
using namespace editor_test;

TEST (RT60Label, FormatsSecondsWithTwoDecimalsAndInfinityAbove500)
{
    struct Case { double seconds; const char* text; };
    const Case cases[] {
        { 0.0, "0.00 sec" }, { 0.85, "0.85 sec" }, { 2.5, "2.50 sec" }, { 12.0, "12.00 sec" },
        { 500.0, "500.00 sec" }, { 500.01, "Infinity" }, { 1.0e9, "Infinity" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (RT60Label::formatRt60 (c.seconds), c.text) << c.seconds;
}

TEST (RT60Label, RepaintsOnlyWhenTheTextChanges)
{
    double rt60 = 2.501;
    RT60Label label ([&] { return rt60; });
    RepaintProbe window (label, { 0, 0, 142, 20 });
    EXPECT_EQ (label.getValueText(), "2.50 sec");

    rt60 = 2.504;
    runMessageLoop (500);
    EXPECT_EQ (window.paintCount, 0);

    rt60 = 2.6;
    EXPECT_TRUE (runMessageLoopUntil ([&] { return window.paintCount >= 1; }));
    EXPECT_EQ (label.getValueText(), "2.60 sec");
}

TEST (RT60Label, CaptionLeftValueRightInfinityInTheAccent)
{
    const juce::SharedResourcePointer<SharedLnf> lnf;  // the editor's face (see RepaintProbe)
    double rt60 = 600.0;
    RT60Label label ([&] { return rt60; });
    label.setBounds (0, 0, 142, 20);

    const auto image = label.createComponentSnapshot (label.getLocalBounds());
    int accentLeft = 0, accentRight = 0, captionLeft = 0, captionRight = 0;

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 142; ++x)
        {
            // Mostly covered pixels of either colour: thin faces leave few pixels wholly covered.
            const auto pixel = image.getPixelAt (x, y);
            const auto ink = pixel.getAlpha() >= 128 ? pixel.withAlpha ((juce::uint8) 255) : juce::Colour();
            auto& accentCount = x < 71 ? accentLeft : accentRight;
            auto& captionCount = x < 71 ? captionLeft : captionRight;
            accentCount += isNear (ink, juce::Colour (0xff6dd4ff)) ? 1 : 0;
            captionCount += isNear (ink, juce::Colour (0xff666666)) ? 1 : 0;
        }

    EXPECT_EQ (accentLeft, 0);
    EXPECT_GT (accentRight, 10);
    EXPECT_GT (captionLeft, 10);
    EXPECT_EQ (captionRight, 0);
}

/** Columns of clear space between the caption's last ink and the value's first ink, told apart by
    their colours (negative when they overlap). */
int gapBetweenCaptionAndValue (const juce::Image& image)
{
    int lastCaption = -1, firstValue = image.getWidth();

    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (pixel.getAlpha() < 32)
                continue;

            // Caption 0xff666666, value 0xffa0a0a0: halfway between on the red channel.
            if (pixel.getRed() < 0x83)
                lastCaption = juce::jmax (lastCaption, x);
            else
                firstValue = juce::jmin (firstValue, x);
        }

    return firstValue - lastCaption - 1;
}

using RT60LabelInEditor = EditorFixture;

// Both texts run wider than their halves in the embedded face, and narrowed to fit they met.
TEST_F (RT60LabelInEditor, CaptionAndValueKeepAGapAtEverySize)
{
    const auto editor = openEditor();

    for (const auto& size : { juce::Point<int> (320, 140), juce::Point<int> (640, 280), juce::Point<int> (1280, 560) })
    {
        editor->setSize (size.x, size.y);
        auto& label = findChild<RT60Label> (*editor, "rt60");
        const auto gap = gapBetweenCaptionAndValue (label.createComponentSnapshot (label.getLocalBounds()));
        // A fifth of the height is a quarter of the font height, about a word space.
        EXPECT_GE (gap, label.getHeight() / 5) << "at " << size.toString();
    }
}
}
