/*
 * Drives JUCE components from test code: it pumps the message loop, fakes mouse gestures and
 * counts paints. Waiting rests on one chain: runMessageLoop dispatches for a fixed time,
 * runMessageLoopUntil repeats it in short slices, and the marker, focus and first-paint waits go
 * through that. Mouse gestures skip the loop and call the component's handlers directly, so their
 * effects can be checked at once. These helpers belong on the message thread, since they run its
 * dispatch loop themselves.
 */
#include "EditorTestSupport.h"

namespace editor_test
{
void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    // The condition is tested before the clock, so one that already holds returns without
    // dispatching anything.
    while (! condition() && juce::Time::getMillisecondCounter() < giveUpAt)
        runMessageLoop (5);

    // Asked again so that a change in the last slice still counts. The condition therefore runs at
    // least twice per call and must not have side effects.
    return condition();
}

void deliverPostedMessages()
{
    // The queue is first in, first out: once this marker arrives, everything posted before it has too.
    auto delivered = std::make_shared<bool> (false);
    // The flag is shared and captured by value, so a marker that arrives after the timeout still
    // writes to live memory.
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    EXPECT_TRUE (runMessageLoopUntil ([&] { return *delivered; })) << "posted messages never arrived";
}

void recordParameterChanges (juce::AudioProcessorValueTreeState& parameters)
{
    // Copying the state writes pending parameter values into the tree first.
    parameters.copyState();
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                             juce::ModifierKeys mods, int numberOfClicks)
{
    const auto now = juce::Time::getCurrentTime();
    // The position is passed as the mouse-down position too, so getDistanceFromDragStart() is zero
    // even in mid-drag. A control under test has to work from positions it remembers itself.
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, position, now, numberOfClicks, false };
}

void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> distance,
           juce::ModifierKeys mods)
{
    component.mouseDown (mouseEvent (component, from, mods));

    // A 30-pixel drag makes 3 moves. A 4-pixel one rounds to 0 and is raised to 1, so that
    // mouseDrag is still called.
    const auto steps = juce::jmax (1, juce::roundToInt (distance.getDistanceFromOrigin() / 10.0f));

    // Positions are computed from the start rather than accumulated, so the last move lands on the
    // release point.
    for (int i = 1; i <= steps; ++i)
        component.mouseDrag (mouseEvent (component, from + distance * ((float) i / (float) steps), mods));

    component.mouseUp (mouseEvent (component, from + distance, mods));
}

ParameterHost::ParameterHost()
    : parameters (*this, &undoManager, "Parameters",
                  { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "free", 1 }, "a free parameter",
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f),
                    std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "unit", 1 }, "unit",
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f), 0.5f),
                    std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "switch", 1 }, "switch", false) })
{
}

bool isNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance
        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
        && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;
}

bool RepaintProbe::focus (juce::Component& component)
{
    component.grabKeyboardFocus();
    return runMessageLoopUntil ([&] { return component.hasKeyboardFocus (false); });
}

RepaintProbe::RepaintProbe (juce::Component& child, juce::Rectangle<int> childBounds)
{
    // The window is at least 200 by 100: a child at (40, 30, 10, 10) leaves plenty of parent
    // around it, where a repaint that strays outside the child would show.
    setBounds (childBounds.getUnion ({ 0, 0, 200, 100 }));
    addAndMakeVisible (child);
    child.setBounds (childBounds);
    addToDesktop (0);
    setVisible (true);
    // A new window is painted more than once while the display settles: counting starts after its first
    // paint, once no other has followed for a while (a child on a timer may never let it rest).
    EXPECT_TRUE (runMessageLoopUntil ([this] { return paintCount > 0; })) << "the window was never painted";
    const auto settleUntil = juce::Time::getMillisecondCounter() + 2000;
    for (auto seen = -1; seen != paintCount && juce::Time::getMillisecondCounter() < settleUntil;)
    {
        seen = paintCount;
        runMessageLoop (150);
    }
    reset();
}

RepaintProbe::~RepaintProbe()
{
    // The lnf member is released before the Component base is destroyed, so the window is taken
    // down here while the look-and-feel still exists.
    removeFromDesktop();
}

void RepaintProbe::paint (juce::Graphics& g)
{
    ++paintCount;
    paintedArea = paintedArea.isEmpty() ? g.getClipBounds() : paintedArea.getUnion (g.getClipBounds());
}

std::unique_ptr<PluginEditor> EditorFixture::openEditor()
{
    auto* editor = dynamic_cast<PluginEditor*> (processor.createEditor());
    // ASSERT_NE cannot be used in a function that returns a value, so a failed cast is recorded
    // and null goes back to the caller.
    EXPECT_NE (editor, nullptr);
    return std::unique_ptr<PluginEditor> (editor);
}
}
