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
            const auto pixel = image.getPixelAt (x, y);
            auto& accentCount = x < 71 ? accentLeft : accentRight;
            auto& captionCount = x < 71 ? captionLeft : captionRight;
            accentCount += pixel == juce::Colour (0xff6dd4ff) ? 1 : 0;
            captionCount += pixel == juce::Colour (0xff666666) ? 1 : 0;
        }

    EXPECT_EQ (accentLeft, 0);
    EXPECT_GT (accentRight, 10);
    EXPECT_GT (captionLeft, 10);
    EXPECT_EQ (captionRight, 0);
}
}
