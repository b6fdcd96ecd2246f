/*
 * Opens the plug-in editor on a real processor and checks its content component: where the
 * children sit, how they stack, and how they answer keys and parameter changes. Children are
 * looked up by component ID, which for the controls is also the parameter ID, so a test can set or
 * read the parameter and compare it with the control. The placement table holds the expected
 * design rectangles, which the layout test scales to several editor sizes. Only the focus test
 * puts the editor on the desktop.
 */
#include "EditorTestSupport.h"
#include "editor/ParameterControl.h"

namespace
{
using namespace editor_test;

struct Placement { const char* id; int x, y, w, h; };

// Design rectangles on the 640 x 280 canvas.
const Placement placements[] {
    { "mix",          30,  30,  80, 95 }, { "pre_del",    130,  30,  80, 95 }, { "r_Feedback", 230,  30, 80, 95 },
    { "Size",        330,  30,  80, 95 }, { "lfo1_rate",  430,  30,  80, 95 }, { "lfo1_bw",    530,  30, 80, 95 },
    { "apf_g",        30, 155,  80, 95 }, { "r_Damp",     130, 155,  80, 95 }, { "xover",      230, 155, 80, 95 },
    { "himidfq",     330, 155,  80, 95 }, { "high_cut",   430, 155,  80, 95 }, { "low_cut",    530, 155, 80, 95 },
    { "preq_level",   30,   3,  80, 25 }, { "post_level", 130,   3,  80, 25 }, { "lowcut",     430,   3, 142, 20 },
    { "rt60",        256,   3, 142, 20 }, { "himid_qf",   330, 252,  39, 25 }, { "himid_lev",  371, 252, 39, 25 },
    { "bass_mult",   230, 252,  80, 25 }, { "inputLevel",  35,  11,  10, 10 }, { "outputLevel", 135, 11, 10, 10 },
    { "donate",      433, 258, 142, 17 }, { "version",    587, 258,  45, 17 },
};

// The editor belongs to this class and not to the fixture base, so it is destroyed before the
// processor it was opened on.
class EditorContentTest : public EditorFixture
{
protected:
    // The content has to stay the editor's first child for these lookups to work.
    juce::Component& content() { return *editor->getChildComponent (0); }
    juce::Component& child (const char* id) { return findChild<juce::Component> (content(), id); }

    std::unique_ptr<PluginEditor> editor = openEditor();
};

TEST_F (EditorContentTest, PlacesEveryControlByTheDesignTableScaledAndTruncated)
{
    for (const auto size : { juce::Point<int> (640, 280), juce::Point<int> (320, 140), juce::Point<int> (1280, 560),
                             juce::Point<int> (1000, 437) })
    {
        editor->setSize (size.x, size.y);
        // The axes scale separately: 1000 x 437 gives 1.5625 across but about 1.5607 down, so mix
        // becomes 46, 46, 125, 148.
        const auto sx = (float) size.x / 640.0f, sy = (float) size.y / 280.0f;

        for (const auto& p : placements)
        {
            SCOPED_TRACE (juce::String (p.id) + " at " + size.toString());
            // Position and size are each truncated on their own; the right and bottom edges are
            // not scaled themselves.
            const juce::Rectangle<int> expected ((int) ((float) p.x * sx), (int) ((float) p.y * sy),
                                                 (int) ((float) p.w * sx), (int) ((float) p.h * sy));
            EXPECT_EQ (child (p.id).getBounds(), expected);
        }
    }

    // Written out by hand as a check on the formula above: half of 95 is 47.5, which truncates to
    // 47, where rounding half to even would give 48.
    editor->setSize (320, 140);
    EXPECT_EQ (child ("mix").getBounds(), juce::Rectangle<int> (15, 15, 40, 47));
}

TEST_F (EditorContentTest, ChildrenStackInTheirFixedOrder)
{
    // JUCE paints later children over earlier ones and offers them the mouse first, so the lamps
    // at the back lie under their level boxes. The list also holds r_InGain, which the placement
    // table leaves out.
    const juce::StringArray backToFront {
        "inputLevel", "outputLevel", "rt60", "low_cut", "post_level", "preq_level", "r_Feedback", "r_InGain",
        "lfo1_rate", "r_Damp", "mix", "pre_del", "Size", "himid_lev", "himidfq", "high_cut", "lfo1_bw", "version",
        "donate", "xover", "himid_qf", "apf_g", "bass_mult", "lowcut" };

    juce::StringArray actual;
    for (auto* c : content().getChildren())
        actual.add (c->getComponentID());

    EXPECT_EQ (actual, backToFront);
}

TEST_F (EditorContentTest, LampsShowThroughTheLevelBoxesWhichTakeTheMouse)
{
    for (const auto& [lamp, box] : { std::pair ("inputLevel", "preq_level"), std::pair ("outputLevel", "post_level") })
    {
        SCOPED_TRACE (lamp);
        // The input lamp's centre is (40, 16) in design units, inside the level box that spans 30
        // to 110 across and 3 to 28 down.
        const auto centre = child (lamp).getBounds().getCentre();
        EXPECT_EQ (content().getComponentAt (centre), &child (box));
        EXPECT_TRUE (child (lamp).isVisible());
    }
}

TEST_F (EditorContentTest, InGainDialIsAttachedButHasNoPlaceAndNoFocus)
{
    auto& inGain = findChild<ParameterControl> (content(), "r_InGain");
    EXPECT_TRUE (inGain.getBounds().isEmpty());
    // With focus allowed, Tab could land on a control the user cannot see, and arrow keys would
    // then change its parameter.
    EXPECT_FALSE (inGain.getWantsKeyboardFocus());
    EXPECT_FLOAT_EQ (inGain.getNormValue(), 0.7f);

    // The dial still follows its parameter although it has no area on screen.
    processor.parameters.getParameter ("r_InGain")->setValueNotifyingHost (0.2f);
    EXPECT_FLOAT_EQ (inGain.getNormValue(), 0.2f);
}

TEST_F (EditorContentTest, ShiftArrowStepsFollowTheTable)
{
    // Where the fine step is 1, Shift changes nothing, because the plain step is 1 as well.
    struct Case { const char* id; float fineStep; };
    const Case cases[] {
        { "mix", 1.0f }, { "pre_del", 1.0f }, { "r_Feedback", 1.0f }, { "Size", 1.0f }, { "lfo1_rate", 0.1f },
        { "lfo1_bw", 0.1f }, { "apf_g", 1.0f }, { "r_Damp", 1.0f }, { "xover", 0.1f }, { "himidfq", 1.0f },
        { "high_cut", 1.0f }, { "low_cut", 1.0f }, { "preq_level", 1.0f }, { "post_level", 1.0f },
        { "himid_qf", 0.1f }, { "himid_lev", 1.0f }, { "bass_mult", 0.1f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& control = findChild<ParameterControl> (content(), c.id);
        EXPECT_FLOAT_EQ (control.fineStep, c.fineStep);
        EXPECT_FLOAT_EQ (control.step, 1.0f);

        // The parameters start at different values, so the step is measured as a difference. Each
        // must start at least one fine step below its top, or clamping would shorten the move.
        const auto before = value (c.id);
        control.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0));
        EXPECT_NEAR (value (c.id) - before, c.fineStep, 1.0e-3f);
    }
}

TEST_F (EditorContentTest, VersionLabelAndDonationLink)
{
    auto& version = findChild<juce::Label> (content(), "version");
    // The leading space is part of the label's text.
    EXPECT_EQ (version.getText(), " v1.2");
    EXPECT_FLOAT_EQ (version.getFont().getHeight(), 14.0f);
    EXPECT_TRUE (version.getFont().isBold());
    EXPECT_EQ (version.findColour (juce::Label::textColourId), juce::Colour (0xff808080));

    auto& link = findChild<juce::HyperlinkButton> (content(), "donate");
    EXPECT_EQ (link.getButtonText(), "donate to support development");
    // Passing false leaves any query parameters out of the compared address.
    EXPECT_EQ (link.getURL().toString (false), HALCYRA_DONATION_URL);
    EXPECT_EQ (link.findColour (juce::HyperlinkButton::textColourId), juce::Colour (0xffadd8e6));
}

TEST_F (EditorContentTest, TabFromTheContentItselfGoesToTheMixDial)
{
    // JUCE gives keyboard focus only to components that are showing, so the editor needs a window,
    // and the message loop some time to bring it up.
    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessageLoop (100);

    ASSERT_TRUE (RepaintProbe::focus (content()));

    // Sent with Shift to show that backward traversal from the content also starts at the mix
    // dial.
    EXPECT_TRUE (content().keyPressed (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (child ("mix").hasKeyboardFocus (false));

    // From a control, Tab is left to the framework's focus traversal.
    EXPECT_FALSE (content().keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    // Both must refuse the key: JUCE moves the focus on Tab only when no component on the way up
    // has used it. The content takes Tab only while it has the focus itself, and by now the mix
    // dial has it.
    EXPECT_FALSE (child ("mix").keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    editor->removeFromDesktop();
}
}
