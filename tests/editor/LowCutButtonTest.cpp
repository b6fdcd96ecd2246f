/*
 * Exercises the button against a real parameter and undo manager, calling its mouse and key
 * handlers directly and reading the result back from the parameter, the icon's bounds and the
 * pixels drawn. Snapshots are enough for colour and geometry; the focus test also puts the button
 * in a desktop window, as keyboard focus needs one.
 */
#include "EditorTestSupport.h"
#include "editor/LowCutButton.h"
#include "editor/SharedLnf.h"

namespace
{
using namespace editor_test;

class LowCutButtonTest : public testing::Test
{
protected:
    LowCutButtonTest() { button.setBounds (0, 0, 142, 20); }

    bool switchOn() { return host.parameters.getRawParameterValue ("switch")->load() > 0.5f; }

    /** Bounds of the pixels drawn in `colour` in a snapshot of the button. */
    juce::Rectangle<int> areaDrawnIn (juce::Colour colour)
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds());
        juce::Rectangle<int> area;

        // Exact equality leaves out antialiased edge pixels, so the area is the box around the
        // fully inked ones, and empty when there are none.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

        return area;
    }

    const juce::SharedResourcePointer<SharedLnf> lnf;  // the editor's face (see RepaintProbe)
    // Declared before the button, which is built from its parameter and undo manager, so the host
    // also outlives it.
    ParameterHost host;
    LowCutButton button { host.parameter ("switch"), &host.undoManager };
};

TEST_F (LowCutButtonTest, IconFillsTheHeightCentredOnTheButton)
{
    const auto icon = button.getIcon().getBounds();
    EXPECT_NEAR (icon.getHeight(), 20.0f, 1.0e-3f);
    EXPECT_NEAR (icon.getWidth(), 31.9f, 0.1f);
    EXPECT_NEAR (icon.getCentreX(), 71.0f, 1.0e-3f);
}

TEST_F (LowCutButtonTest, EachPressTogglesAndShrinksTheIconUntilRelease)
{
    const auto fitted = button.getIcon().getBounds();

    button.mouseDown (mouseEvent (button, { 70.0f, 10.0f }));
    // The switch has already changed before mouseUp: the press toggles, and the release just
    // restores the icon's size.
    EXPECT_TRUE (switchOn());
    EXPECT_TRUE (button.getIsOn());
    // A height of 20 shrinks to 19 about the same centre, 71, half of the button's 142 pixels.
    EXPECT_NEAR (button.getIcon().getBounds().getHeight(), 0.95f * fitted.getHeight(), 1.0e-3f);
    EXPECT_NEAR (button.getIcon().getBounds().getCentreX(), 71.0f, 1.0e-3f);

    button.mouseUp (mouseEvent (button, { 70.0f, 10.0f }));
    EXPECT_NEAR (button.getIcon().getBounds().getHeight(), fitted.getHeight(), 1.0e-3f);
    // Writes the first press into the tree before the second one. Otherwise the value could return
    // to off before the tree saw it change, leaving nothing to undo.
    recordParameterChanges (host.parameters);

    button.mouseDown (mouseEvent (button, { 70.0f, 10.0f }));
    button.mouseUp (mouseEvent (button, { 70.0f, 10.0f }));
    EXPECT_FALSE (switchOn());
    recordParameterChanges (host.parameters);

    // Two presses, two undo steps.
    host.undoManager.undo();
    EXPECT_TRUE (switchOn());
    EXPECT_TRUE (host.undoManager.canUndo());
}

TEST_F (LowCutButtonTest, ReturnTogglesOnlyWithoutShiftCtrlOrAlt)
{
    struct Case { juce::ModifierKeys mods; bool used; };
    // The refused combinations come first and must leave the switch off; the plain key then turns
    // it on.
    const Case cases[] {
        { juce::ModifierKeys::ctrlModifier, false }, { juce::ModifierKeys::shiftModifier, false },
        { juce::ModifierKeys::altModifier, false },  { {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mods.getRawFlags());
        const auto wasOn = switchOn();
        EXPECT_EQ (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, c.mods, 0)), c.used);
        EXPECT_EQ (switchOn(), c.used ? ! wasOn : wasOn);
    }

    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
}

TEST_F (LowCutButtonTest, HostAutomationColoursTheIconWithTheAccent)
{
    EXPECT_FALSE (areaDrawnIn (juce::Colour (0xff666666)).isEmpty());
    EXPECT_TRUE (areaDrawnIn (juce::Colour (0xff6dd4ff)).isEmpty());

    host.parameter ("switch").setValueNotifyingHost (1.0f);
    // No message loop runs in between, so the button has to take the change synchronously.
    EXPECT_TRUE (button.getIsOn());

    // The icon sits in the middle; the caption stays grey at the left.
    const auto accent = areaDrawnIn (juce::Colour (0xff6dd4ff));
    // The icon is about 31.9 wide around 71, so it spans roughly 55 to 87; the limits leave about
    // a pixel on either side.
    EXPECT_GE (accent.getX(), 54);
    EXPECT_LE (accent.getRight(), 88);
    EXPECT_FALSE (areaDrawnIn (juce::Colour (0xff666666)).isEmpty());
}

TEST_F (LowCutButtonTest, FocusLightensTheOffColour)
{
    EXPECT_EQ (button.findColour (LowCutButton::focusedOffColourId), juce::Colour (0xff848484));

    RepaintProbe window (button, { 0, 0, 142, 20 });
    ASSERT_TRUE (RepaintProbe::focus (button));

    // The icon's inner pixels turn lighter; the caption keeps its grey.
    EXPECT_GE (areaDrawnIn (juce::Colour (0xff848484)).getWidth(), 20);
    EXPECT_FALSE (areaDrawnIn (juce::Colour (0xff666666)).isEmpty());
}
}
