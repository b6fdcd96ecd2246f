/*
 * Exercises a Dial through simulated mouse and key input and compares what it shows with what the
 * bound parameter holds. Each test gets a new ParameterHost and an 80 x 95 dial on "free", which
 * starts at 0.25 and runs from 0 to 1, so its plain and normalised values agree. Tests that type
 * into the value box first put the dial in a focused window, then deliver posted messages after
 * opening the editor and after closing it.
 */
#include "EditorTestSupport.h"
#include "editor/Dial.h"

namespace
{
using namespace editor_test;

// The label helpers rely on the child order: name first, value box second.
juce::Label& nameLabelOf (juce::Component& control)  { return dynamic_cast<juce::Label&> (*control.getChildComponent (0)); }
juce::Label& valueBoxOf (juce::Component& control)   { return dynamic_cast<juce::Label&> (*control.getChildComponent (1)); }

// Member order matters: the dial refers to the host and the window to the dial, so they are built
// in that order and destroyed in reverse.
class DialTest : public testing::Test
{
protected:
    DialTest() { dial.setBounds (0, 0, 80, 95); }

    /** Typing needs the dial focused: a label whose editor loses the focus commits at once. */
    bool showFocused()
    {
        window = std::make_unique<RepaintProbe> (dial, dial.getBounds());
        return RepaintProbe::focus (dial);
    }

    // Reads the parameter side, so a test can tell a changed parameter from a dial that only
    // redrew itself.
    float freeValue() { return host.parameters.getRawParameterValue ("free")->load(); }

    ParameterHost host;
    Dial dial { host.parameter ("free"), &host.undoManager };
    juce::Point<float> centre { 40.0f, 50.0f };
    std::unique_ptr<RepaintProbe> window;
};

TEST_F (DialTest, LaysOutLabelsFontsAndDialAreaAtDesignSize)
{
    // A quarter of 95 is 23.75, rounded to 24; three quarters are 71.25, rounded to 71.
    EXPECT_EQ (nameLabelOf (dial).getBounds(), juce::Rectangle<int> (0, 0, 80, 24));
    EXPECT_EQ (valueBoxOf (dial).getBounds(), juce::Rectangle<int> (0, 71, 80, 24));
    // 0.7 of the rounded label height of 24.
    EXPECT_FLOAT_EQ (nameLabelOf (dial).getFont().getHeight(), 16.8f);
    EXPECT_FLOAT_EQ (valueBoxOf (dial).getFont().getHeight(), 16.8f);
    // The dial area keeps its fractions: its top is the unrounded quarter, 23.75, plus 1.
    EXPECT_EQ (dial.getDialArea(), juce::Rectangle<float> (-1.0f, 24.75f, 82.0f, 49.5f));
}

TEST_F (DialTest, RoundsLabelBoundsHalfToEven)
{
    dial.setSize (80, 50);  // quarter height 12.5 gives 12, three quarters 37.5 gives 38
    // Rounding halves upwards would give 13 here instead of 12.
    EXPECT_EQ (nameLabelOf (dial).getBounds(), juce::Rectangle<int> (0, 0, 80, 12));
    EXPECT_EQ (valueBoxOf (dial).getBounds(), juce::Rectangle<int> (0, 38, 80, 12));
}

TEST_F (DialTest, ShowsNameCutToElevenCharactersAndTheValueText)
{
    EXPECT_EQ (nameLabelOf (dial).getText(), "a free para");
    EXPECT_EQ (valueBoxOf (dial).getText(), host.parameter ("free").getCurrentValueAsText());
    EXPECT_FLOAT_EQ (dial.getNormValue(), 0.25f);
}

TEST_F (DialTest, DragMovesAHundredthPerPixelAndForgetsMovementPastTheEnds)
{
    host.parameter ("free").setValueNotifyingHost (0.5f);

    // 150 pixels would take 0.5 to 2.0; the value stops at 1.0 and the excess is dropped.
    drag (dial, centre, { 0.0f, -150.0f });
    EXPECT_FLOAT_EQ (dial.getNormValue(), 1.0f);
    EXPECT_FLOAT_EQ (freeValue(), 1.0f);

    // Were the excess kept, 50 pixels down would only bring 2.0 back to 1.5 and the dial would
    // still show 1.0.
    drag (dial, centre, { 0.0f, 50.0f });
    EXPECT_NEAR (dial.getNormValue(), 0.5f, 1.0e-5f);
    EXPECT_NEAR (freeValue(), 0.5f, 1.0e-5f);

    drag (dial, centre, { 200.0f, 0.0f });  // sideways does nothing
    EXPECT_NEAR (freeValue(), 0.5f, 1.0e-5f);

    // 100 pixels at a thousandth each add 0.1.
    drag (dial, centre, { 0.0f, -100.0f }, juce::ModifierKeys::shiftModifier);  // Shift: ten times finer
    EXPECT_NEAR (freeValue(), 0.6f, 1.0e-5f);
}

TEST_F (DialTest, DragIsOneHostGesture)
{
    // Counts gesture starts and ends apart from value changes, so several changes inside one
    // gesture can be told from several gestures.
    struct GestureCounter final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
        int begins = 0, ends = 0, changes = 0;
    } counter;

    host.parameter ("free").addListener (&counter);
    drag (dial, centre, { 0.0f, -40.0f });
    // The parameter keeps only a pointer to the listener, and the counter goes away before the
    // host does.
    host.parameter ("free").removeListener (&counter);

    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (counter.changes, 4);
}

TEST_F (DialTest, DoubleClickReturnsToTheDefault)
{
    // Moves off the default first, so that the double click has something to undo.
    host.parameter ("free").setValueNotifyingHost (0.9f);
    dial.mouseDoubleClick (mouseEvent (dial, centre, {}, 2));
    EXPECT_FLOAT_EQ (freeValue(), 0.25f);
    EXPECT_EQ (valueBoxOf (dial).getText(), host.parameter ("free").getCurrentValueAsText());
}

TEST_F (DialTest, ArrowKeysAddTheStepOrTheFineStepWithShift)
{
    Dial unitDial { host.parameter ("unit"), &host.undoManager };
    auto unit = [&] { return host.parameters.getRawParameterValue ("unit")->load(); };
    unitDial.fineStep = 0.1f;

    // The cases build on each other and must stay in this order: from 0.5 the value goes to 0.4,
    // 0.5, 1.0, 1.0 and 0.0.
    struct Case { juce::KeyPress key; float expected; };
    const Case cases[] {
        { juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0), 0.4f },
        { juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0),   0.5f },
        { juce::KeyPress (juce::KeyPress::upKey),                                         1.0f }, // a step of 1 jumps to the top
        { juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0),    1.0f }, // other modifiers ignored, clamped
        { juce::KeyPress (juce::KeyPress::downKey),                                       0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getTextDescription());
        EXPECT_TRUE (unitDial.keyPressed (c.key));
        EXPECT_NEAR (unit(), c.expected, 1.0e-6f);
    }
}

TEST_F (DialTest, KeysOutsideNumbersAndArrowsGoToTheParent)
{
    // '/' is the neighbour of both '.' and '0' in ASCII. Returning false is what lets JUCE offer
    // the key to the parent, and a refused key must not open the editor either.
    for (const auto key : { juce::KeyPress ('/', {}, '/'), juce::KeyPress ('A', {}, 'a'),
                            juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0), juce::KeyPress (juce::KeyPress::tabKey) })
    {
        SCOPED_TRACE (key.getTextDescription());
        EXPECT_FALSE (dial.keyPressed (key));
        EXPECT_FALSE (valueBoxOf (dial).isBeingEdited());
    }
}

TEST_F (DialTest, DigitOpensTheEditorWithThatKeyAndReturnCommitsThroughTheParser)
{
    // The opener and the typed text together form the entry: '0' and ".75" give "0.75", while '5'
    // is committed alone.
    struct Case { char opener; const char* typed; float expected; };
    const Case cases[] {
        { '.', "4", 0.4f },
        { '0', ".75", 0.75f },
        { '5', "", 1.0f },   // parsed as 5, clamped to the top
        { '-', "3", 0.0f },  // parsed as -3, clamped to the bottom
    };

    ASSERT_TRUE (showFocused());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opener);
        ASSERT_TRUE (dial.keyPressed (juce::KeyPress (c.opener, {}, (juce::juce_wchar) c.opener)));
        deliverPostedMessages();  // let the editor settle its opening text before typing on

        // Fetched anew in each round, since the label creates an editor when editing starts and
        // deletes it when editing ends.
        auto* editor = valueBoxOf (dial).getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getText(), juce::String::charToString ((juce::juce_wchar) c.opener));

        editor->insertTextAtCaret (c.typed);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        deliverPostedMessages();  // the text editor reports Return asynchronously

        EXPECT_FALSE (valueBoxOf (dial).isBeingEdited());
        EXPECT_FLOAT_EQ (freeValue(), c.expected);
        // The box shows the parameter's own text, not the typed one: after "5" it shows the text
        // for 1.0.
        EXPECT_EQ (valueBoxOf (dial).getText(), host.parameter ("free").getCurrentValueAsText());
    }
}

TEST_F (DialTest, InlineEditorTakesAtMostFiveCharactersOfASignedDecimal)
{
    ASSERT_TRUE (showFocused());

    for (const auto opener : { '-', '.', '0' })
    {
        ASSERT_TRUE (dial.keyPressed (juce::KeyPress (opener, {}, (juce::juce_wchar) opener)));
        deliverPostedMessages();
        auto* editor = valueBoxOf (dial).getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);

        // The filter drops 'a', '/', the space and 'b', leaving 1234567; with the opener already
        // there, only 1234 fits into five characters.
        editor->insertTextAtCaret ("a1/2 b34567");
        EXPECT_EQ (editor->getText(), juce::String::charToString (opener) + "1234");
        // Escape closes the editor without a commit, so the next opener starts a new one.
        editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        deliverPostedMessages();
        EXPECT_FALSE (valueBoxOf (dial).isBeingEdited());
    }
}

TEST_F (DialTest, EscapeDiscardsTheTypedValue)
{
    ASSERT_TRUE (showFocused());
    // If committed, 9 would be clamped to 1.0, so a value still at 0.25 shows that nothing was
    // written.
    dial.keyPressed (juce::KeyPress ('9', {}, '9'));
    valueBoxOf (dial).getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    deliverPostedMessages();
    EXPECT_FALSE (valueBoxOf (dial).isBeingEdited());
    EXPECT_FLOAT_EQ (freeValue(), 0.25f);
}

TEST_F (DialTest, FollowsHostAutomation)
{
    // No messages are delivered before the checks, so the dial has to follow within the
    // notification itself.
    host.parameter ("free").setValueNotifyingHost (0.75f);
    EXPECT_FLOAT_EQ (dial.getNormValue(), 0.75f);
    EXPECT_EQ (valueBoxOf (dial).getText(), host.parameter ("free").getCurrentValueAsText());
}
}
