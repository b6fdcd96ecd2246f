/*
 * Turns mouse, arrow-key and typed input into parameter changes and keeps the name and value
 * labels current. normValue is the working position in 0...1: gestures modify it or start from it,
 * denormalisedValue() converts it to a legal parameter value, and the attachment sends that on.
 * Changes from elsewhere come back through parameterValueChanged(), which resets normValue to
 * match. A drag depends on the order mouseDown, mouseDrag, mouseUp, because the first opens the
 * gesture and the last closes it.
 */
#include "editor/ParameterControl.h"
#include "editor/EditorPalette.h"

ParameterControl::ParameterControl (juce::RangedAudioParameter& parameterToControl,
                                    juce::UndoManager* undoManager,
                                    int maxNameLength)
    : parameter (parameterToControl),
      attachment (parameterToControl, [this] (float value) { parameterValueChanged (value); }, undoManager)
{
    setComponentID (parameter.getParameterID());

    valueBox.setJustificationType (juce::Justification::centred);
    // Clicks pass through both labels, so a drag can start on the text as well; the inline editor
    // is opened from keyPressed() instead.
    valueBox.setInterceptsMouseClicks (false, false);
    valueBox.setColour (juce::Label::outlineWhenEditingColourId, EditorPalette::transparentWhite);

    setWantsKeyboardFocus (true);
    setRepaintsOnMouseActivity (true);

    nameLabel.setColour (juce::Label::textColourId, EditorPalette::valueText);
    nameLabel.setText (parameter.getName (maxNameLength), juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setInterceptsMouseClicks (false, false);

    valueBox.setColour (juce::Label::textColourId, EditorPalette::valueText);
    valueBox.setColour (juce::Label::textWhenEditingColourId, EditorPalette::valueText);
    valueBox.onTextChange = [this] { commitTypedValue(); };

    addAndMakeVisible (nameLabel);
    addAndMakeVisible (valueBox);

    // Comes last because the callback writes to normValue and valueBox, filling in the first value
    // text.
    attachment.sendInitialUpdate();
}

void ParameterControl::mouseDown (const juce::MouseEvent& event)
{
    attachment.beginGesture();
    event.source.enableUnboundedMouseMovement (true, false);
    lastMousePos = event.position;
}

void ParameterControl::mouseDrag (const juce::MouseEvent& event)
{
    // Screen y grows downwards, so moving up is positive: 20 pixels up add 0.2, or 0.02 with
    // Shift.
    auto delta = (lastMousePos.y - event.position.y) * 0.01f;

    if (event.mods.isShiftDown())
        delta *= 0.1f;

    // Only the value sent to the parameter is snapped here, not normValue, so small moves can add
    // up to the next step of a stepped parameter.
    normValue = juce::jlimit (0.0f, 1.0f, normValue + delta);
    attachment.setValueAsPartOfGesture (denormalisedValue());
    showCurrentValueText();
    lastMousePos = event.position;
}

void ParameterControl::mouseUp (const juce::MouseEvent& event)
{
    attachment.endGesture();
    event.source.enableUnboundedMouseMovement (false);
    // The unbounded drag may have carried the pointer far off, so it is put back where the press
    // began.
    juce::Desktop::setMousePosition (localPointToGlobal (event.mouseDownPosition).roundToInt());
}

void ParameterControl::mouseDoubleClick (const juce::MouseEvent&)
{
    // The default is already normalised, hence the conversion before it is sent.
    normValue = parameter.getDefaultValue();
    attachment.setValueAsCompleteGesture (denormalisedValue());
    showCurrentValueText();
}

bool ParameterControl::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == '-' || code == '.' || juce::isPositiveAndNotGreaterThan (code - '0', 9))
    {
        // Must be set before showEditor(), because ValueTextBox::editorShown() replaces the
        // editor's content with it; this way the key that opened the editor becomes the first
        // character.
        valueBox.pendingText = juce::String::charToString (key.getTextCharacter());
        valueBox.showEditor();
        return true;
    }

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // With the default steps, Up takes a value of 20 to 21, or to 20.1 with Shift, before
        // snapping.
        const auto increment = key.getModifiers().isShiftDown() ? fineStep : step;
        const auto direction = code == juce::KeyPress::upKey ? 1.0f : -1.0f;

        // Left unclamped: the range's normalisation clamps it.
        attachment.setValueAsCompleteGesture (denormalisedValue() + direction * increment);
        return true;
    }

    return false;
}

void ParameterControl::updateFocusCorners()
{
    focusCorners.clear();

    // Half the 1.5 stroke width, so the outer edge of the brackets lies on the component's bounds
    // instead of being clipped.
    const auto frame = getLocalBounds().toFloat().reduced (0.75f);
    // Clockwise from the top left; the order has to match the quarter turns in the loop, where
    // index k is turned k times.
    const juce::Point<float> corners[] { frame.getTopLeft(), frame.getTopRight(),
                                         frame.getBottomRight(), frame.getBottomLeft() };
    constexpr float arm = 5.0f;

    for (int k = 0; k < 4; ++k)
    {
        const auto corner = corners[k];
        juce::Path bracket;
        bracket.startNewSubPath (corner.x, corner.y + arm);
        bracket.lineTo (corner);
        bracket.lineTo (corner.x + arm, corner.y);

        // Each corner turns the top-left bracket a further quarter turn so its arms point inwards.
        focusCorners.addPath (bracket, juce::AffineTransform::rotation ((float) k * juce::MathConstants<float>::halfPi,
                                                                       corner.x, corner.y));
    }
}

void ParameterControl::paintFocusCorners (juce::Graphics& g) const
{
    if (hasKeyboardFocus (true))
        g.strokePath (focusCorners, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered,
                                                          juce::PathStrokeType::butt));
}

void ParameterControl::parameterValueChanged (float newValue)
{
    // newValue is in parameter units and is snapped before being normalised, so the position shown
    // is one the parameter can hold.
    normValue = parameter.convertTo0to1 (parameter.getNormalisableRange().snapToLegalValue (newValue));
    showCurrentValueText();
    repaint();
}

void ParameterControl::commitTypedValue()
{
    // The parsed text is a normalised value, so the clamp moves an entry beyond either end onto
    // that end.
    const auto typed = parameter.getValueForText (valueBox.getText());
    attachment.setValueAsCompleteGesture (parameter.getNormalisableRange().snapToLegalValue (
        parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, typed))));
    // Needed even if the value stays the same, since no callback would then replace the typed text
    // with the parameter's own formatting.
    showCurrentValueText();
}

void ParameterControl::showCurrentValueText()
{
    // Without notification, as onTextChange would otherwise call commitTypedValue() and commit the
    // displayed text as if it had been typed.
    valueBox.setText (parameter.getCurrentValueAsText(), juce::dontSendNotification);
}

float ParameterControl::denormalisedValue() const
{
    return parameter.getNormalisableRange().snapToLegalValue (
        parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normValue)));
}
