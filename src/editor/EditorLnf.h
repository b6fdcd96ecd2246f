#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's look-and-feel: the framework's dark V4 scheme with the embedded typeface as the default
    sans-serif face and a corner resizer in the editor's own style. If the build carries no typeface, the
    framework's default face stays in use. */
class EditorLnf final : public juce::LookAndFeel_V4
{
public:
    EditorLnf();

    /** The typeface the module carries, or nullptr when it was built without one or cannot read it. */
    static juce::Typeface::Ptr createEmbeddedTypeface();

    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorLnf)
};
