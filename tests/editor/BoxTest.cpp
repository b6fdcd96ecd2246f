/*
 * Puts a Box on the test parameter "free" and checks where its two child labels land, then how
 * gestures and typed text move the parameter. The second test is one running sequence, so the
 * order of its gestures matters.
 */
#include "EditorTestSupport.h"
#include "editor/Box.h"

namespace
{
using namespace editor_test;

juce::Label& childLabel (juce::Component& control, int index)
{
    return dynamic_cast<juce::Label&> (*control.getChildComponent (index));
}

TEST (Box, LaysOutHalvesRoundedHalfToEvenWithLegacyFonts)
{
    ParameterHost host;
    Box box { host.parameter ("free"), &host.undoManager };

    for (const auto width : { 80, 39 })
    {
        SCOPED_TRACE (width);
        box.setBounds (0, 0, width, 25);

        // Top half 12.5 rounds to 12; the value text sits at 12.5625 with height 12.375.
        EXPECT_EQ (childLabel (box, 0).getBounds(), juce::Rectangle<int> (0, 0, width, 12));
        // 12.5625 rounds to 13 and 12.375 to 12, so the value label covers rows 13 to 24 and row
        // 12 stays free.
        EXPECT_EQ (childLabel (box, 1).getBounds(), juce::Rectangle<int> (0, 13, width, 12));
        EXPECT_FLOAT_EQ (childLabel (box, 0).getFont().getHeight(), 11.25f);
        EXPECT_FLOAT_EQ (childLabel (box, 1).getFont().getHeight(), 12.25125f);
        EXPECT_EQ (childLabel (box, 1).getFont().getMetricsKind(), juce::TypefaceMetricsKind::portable);
    }
}

TEST (Box, EditsLikeADialWithTheNameCutToTenCharacters)
{
    ParameterHost host;
    Box box { host.parameter ("free"), &host.undoManager };
    box.setBounds (0, 0, 80, 25);
    const auto free = [&] { return host.parameters.getRawParameterValue ("free")->load(); };

    EXPECT_EQ (childLabel (box, 0).getText(), "a free par");

    // 20 pixels upwards add 0.2 to the default 0.25, which is 0.01 per pixel.
    drag (box, { 40.0f, 12.0f }, { 0.0f, -20.0f });
    EXPECT_NEAR (free(), 0.45f, 1.0e-5f);

    box.mouseDoubleClick (mouseEvent (box, { 40.0f, 12.0f }, {}, 2));
    EXPECT_FLOAT_EQ (free(), 0.25f);

    EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_FLOAT_EQ (free(), 1.0f);

    RepaintProbe window (box, box.getBounds());
    ASSERT_TRUE (RepaintProbe::focus (box));
    // The typed point both opens the editor and starts its text, so the "5" below completes ".5".
    ASSERT_TRUE (box.keyPressed (juce::KeyPress ('.', {}, '.')));
    deliverPostedMessages();  // let the editor settle its opening text before typing on
    auto* editor = childLabel (box, 1).getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->insertTextAtCaret ("5");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverPostedMessages();
    EXPECT_FLOAT_EQ (free(), 0.5f);

    // '/' sits between '.' and '0' in ASCII, so a range check starting at '.' would wrongly take
    // it.
    EXPECT_FALSE (box.keyPressed (juce::KeyPress ('/', {}, '/')));
}
}
