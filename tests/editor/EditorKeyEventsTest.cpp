// Keys typed on a real keyboard, sent through the X server and translated by the framework's own
// window code, so that the key codes and modifiers are the ones a user's keystrokes produce.
#include "EditorTestSupport.h"
#include "XTestKeyboard.h"

namespace
{
using namespace editor_test;

/** Notes every key that reaches the component it listens to, before the component handles it. */
struct KeyRecorder final : public juce::KeyListener
{
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        keys.add (key);
        return false;
    }

    juce::String describe() const
    {
        juce::StringArray texts;
        for (const auto& key : keys)
            texts.add (key.getTextDescription() + " (code " + juce::String (key.getKeyCode()) + ")");

        return "keys that reached the editor: " + (texts.isEmpty() ? juce::String ("none") : texts.joinIntoString (", "));
    }

    juce::Array<juce::KeyPress> keys;
};

class EditorKeyEvents : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! canSendKeyEvents())
            GTEST_SKIP() << "no X display with the test extension";

        editor = openEditor();
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_TRUE (runMessageLoopUntil ([this] { return editor->isShowing(); }));
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    juce::Component& content() { return *editor->getChildComponent (0); }
    juce::Component& child (const char* id) { return findChild<juce::Component> (content(), id); }
    static juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

    /** Types the chord and runs the message loop until `arrived` holds; false when it never does. */
    static bool type (std::initializer_list<const char*> keys, const std::function<bool()>& arrived)
    {
        return sendKeyChord (keys) && runMessageLoopUntil (arrived, 5000);
    }

    /** The controls focus traversal visits, starting and ending at the mix dial, one chord per step. */
    std::vector<juce::Component*> traverse (std::initializer_list<const char*> keys)
    {
        std::vector<juce::Component*> visited;
        EXPECT_TRUE (RepaintProbe::focus (child ("mix")));

        for (int i = 0; i < 50; ++i)
        {
            auto* previous = focused();

            if (! type (keys, [&] { return focused() != previous; }) || focused() == nullptr)
            {
                ADD_FAILURE() << "the focus stayed put or left the editor after "
                              << (previous != nullptr ? previous->getComponentID() : juce::String ("nothing"));
                break;
            }

            visited.push_back (focused());

            if (visited.back() == &child ("mix"))
                break;
        }

        return visited;
    }

    KeyRecorder recorder;  // outlives the editor it may listen to
    std::unique_ptr<PluginEditor> editor;
};

TEST_F (EditorKeyEvents, CtrlZUndoesAndCtrlShiftZRedoes)
{
    auto& mix = child ("mix");
    ASSERT_TRUE (RepaintProbe::focus (mix));  // where the focus is after a click on the dial

    const auto before = value ("mix");
    drag (mix, { 40.0f, 50.0f }, { 0.0f, -30.0f });
    recordParameterChanges (processor.parameters);
    const auto after = value ("mix");
    ASSERT_NE (before, after);

    editor->addKeyListener (&recorder);

    ASSERT_TRUE (type ({ "Control_L", "z" }, [&] { return recorder.keys.size() == 1; })) << recorder.describe();
    EXPECT_FLOAT_EQ (value ("mix"), before) << recorder.describe();

    ASSERT_TRUE (type ({ "Control_L", "Shift_L", "z" }, [&] { return recorder.keys.size() == 2; })) << recorder.describe();
    EXPECT_FLOAT_EQ (value ("mix"), after) << recorder.describe();
}

// Tab after the donation link and Shift+Tab from the input level box once landed on a dial that is
// attached to an audible parameter but never shown.
TEST_F (EditorKeyEvents, TabAndShiftTabCycleThroughEveryControlOnScreenAndNoOther)
{
    const auto idsOf = [] (const std::vector<juce::Component*>& components)
    {
        juce::StringArray ids;
        for (auto* c : components)
            ids.add (c->getComponentID());

        ids.sort (false);
        return ids.joinIntoString (" ");
    };

    std::vector<juce::Component*> onScreen;
    for (auto* c : content().getChildren())
        if (c->getWantsKeyboardFocus() && ! c->getBounds().isEmpty())
            onScreen.push_back (c);

    for (const auto& keys : { std::initializer_list<const char*> { "Tab" },
                              std::initializer_list<const char*> { "Shift_L", "Tab" } })
    {
        SCOPED_TRACE (keys.size() == 1 ? "Tab" : "Shift+Tab");
        const auto visited = traverse (keys);

        for (auto* c : visited)
            EXPECT_FALSE (c->getBounds().isEmpty()) << "focused without a place: " << c->getComponentID();

        // Each control once per round.
        EXPECT_EQ (idsOf (visited), idsOf (onScreen));
    }
}
}
