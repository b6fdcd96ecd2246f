#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include "editor/ValueTextBox.h"

/** What `Dial` and `Box` share: a name label, a value text that doubles as inline editor, and the editing
    gestures. Vertical drags move the normalised position by 0.01 per pixel (0.001 with Shift) with the
    pointer hidden and unbounded; arrow keys add `step` (`fineStep` with Shift) in parameter units; a
    double-click returns to the default; '-', '.' and digits open the inline editor. Every change goes
    through a ParameterAttachment, so the host sees gestures and each one is a single undo step. */
class ParameterControl : public juce::Component
{
public:
    using TextBox = ValueTextBox;

    ~ParameterControl() override = default;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override { repaint(); }  // focus changes the drawing
    void focusLost (FocusChangeType) override   { repaint(); }

    /** Dial position in the parameter's normalised range, 0...1. */
    float getNormValue() const noexcept { return normValue; }

    float step = 1.0f;     ///< arrow-key step, parameter units
    float fineStep = 0.1f; ///< Shift+arrow-key step, parameter units

protected:
    /** Builds the control for `parameter`, showing at most `maxNameLength` characters of its name. */
    ParameterControl (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager, int maxNameLength);

    /** Rebuilds the focus brackets: two 5-unit arms at each corner of the bounds shrunk by 0.75. */
    void updateFocusCorners();

    /** Strokes the focus brackets in the current colour while the control or a child holds the focus. */
    void paintFocusCorners (juce::Graphics& g) const;

    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    float normValue = 0.0f;
    juce::Point<float> lastMousePos;
    juce::Path focusCorners;
    juce::Label nameLabel;
    TextBox valueBox;

private:
    void parameterValueChanged (float newValue);
    void commitTypedValue();
    void showCurrentValueText();
    float denormalisedValue() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterControl)
};
