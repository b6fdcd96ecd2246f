#pragma once
#include "editor/PluginEditor.h"
#include "editor/SharedLnf.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>

namespace editor_test
{
/** Runs the message loop for a while, so that timers, async updates and repaints happen. */
void runMessageLoop (int milliseconds);

/** Runs the message loop until `condition` holds, or gives up after `timeoutMs`; returns the condition.
    Tests wait on what they need rather than on a guess at how long a loaded machine takes. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 10000);

/** Runs the message loop until every message posted so far has been delivered. */
void deliverPostedMessages();

/** Records parameter changes in the state tree (and so in its undo history) now instead of on the
    tree's own timer, whose interval grows up to half a second while nothing changes. */
void recordParameterChanges (juce::AudioProcessorValueTreeState& parameters);

/** A mouse event from the main mouse source at `position` in `component`'s coordinates. */
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                             juce::ModifierKeys mods = {}, int numberOfClicks = 1);

/** Presses at `from`, drags in 10-pixel steps by `distance` and releases, as one gesture. */
void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> distance,
           juce::ModifierKeys mods = {});

/** The child (at any depth) with this component ID, cast to T; fails the test when absent. */
template <typename T>
T& findChild (juce::Component& parent, const juce::String& componentID)
{
    std::function<juce::Component* (juce::Component&)> search = [&] (juce::Component& c) -> juce::Component*
    {
        for (auto* child : c.getChildren())
        {
            if (child->getComponentID() == componentID)
                return child;

            if (auto* found = search (*child))
                return found;
        }
        return nullptr;
    };

    auto* typed = dynamic_cast<T*> (search (parent));

    if (typed == nullptr)
        throw std::runtime_error (("no child " + componentID).toStdString());

    return *typed;
}

/** A processor of test parameters for the controls: "free" (0...1, no steps, default 0.25),
    "unit" (0...1 in 0.01 steps, default 0.5) and "switch" (a bool, off). */
class ParameterHost final : public juce::AudioProcessor
{
public:
    ParameterHost();

    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *parameters.getParameter (id); }

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;
};

/** True when each colour channel is within `tolerance` (antialiased edges). */
bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 8);

/** A parent on the desktop that records how often, and where, it is asked to paint: a child's repaint
    paints the parent under it too, so this shows what the child invalidates. While it lives, the
    editor's look-and-feel is the default, so the child draws in the editor's face. */
class RepaintProbe final : public juce::Component
{
public:
    RepaintProbe (juce::Component& child, juce::Rectangle<int> childBounds);
    ~RepaintProbe() override;

    void paint (juce::Graphics& g) override;

    int paintCount = 0;
    juce::Rectangle<int> paintedArea; ///< union of the clip areas since the last reset
    void reset() { paintCount = 0; paintedArea = {}; }

    /** Gives `component` the keyboard focus; false when the display refuses it. */
    static bool focus (juce::Component& component);

private:
    // The framework caches laid-out text by font name and size, not by face: text drawn once in its
    // fallback face would come back garbled when the editor's face draws it, so tests use only one.
    juce::SharedResourcePointer<SharedLnf> lnf;
};

/** A real processor with an editor made through its own createEditor. */
class EditorFixture : public testing::Test
{
protected:
    std::unique_ptr<PluginEditor> openEditor();
    float value (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }

    PluginProcessor processor;
};
}
