/*
 * Switches one parameter by mouse or Return and draws its state. Input does not set isOn itself:
 * toggle writes through the attachment, whose callback stores the state and repaints, so changes
 * from the host take the same path. Resizing and mouse presses transform the icon path in place,
 * and paint just fills it.
 */
#include "editor/LowCutButton.h"
#include "editor/CaptionText.h"
#include "editor/EditorFonts.h"
#include "editor/EditorPalette.h"
#include "EditorResources.h"

namespace
{
    juce::Colour lightened (juce::Colour colour)
    {
        // Cuts each channel's distance to 255 by a fifth: 55 becomes 95, while 255 stays put.
        const auto towardsWhite = [] (juce::uint8 c) { return (juce::uint8) (255.0f - (255.0f - (float) c) * 0.8f); };
        return juce::Colour (towardsWhite (colour.getRed()), towardsWhite (colour.getGreen()),
                             towardsWhite (colour.getBlue()), colour.getAlpha());
    }

    juce::Path loadIconOutline()
    {
        // Only the outline is used: the document's own fill and size are ignored.
        if (auto drawable = juce::Drawable::createFromImageData (EditorResources::LowCutIcon_svg,
                                                                 EditorResources::LowCutIcon_svgSize))
            return drawable->getOutlineAsPath();

        // With an empty path the fit is skipped and only the caption shows.
        return {};
    }
}

LowCutButton::LowCutButton (juce::RangedAudioParameter& parameterToControl, juce::UndoManager* undoManager)
    : attachment (parameterToControl, [this] (float value) { parameterValueChanged (value); }, undoManager)
{
    setComponentID (parameterToControl.getParameterID());
    setWantsKeyboardFocus (true);
    setRepaintsOnMouseActivity (true);

    setColour (onColourId, EditorPalette::accent);
    setColour (offColourId, EditorPalette::subdued);
    // Reads the off colour back, so it must follow the line that sets it.
    setColour (focusedOffColourId, lightened (findColour (offColourId)));

    icon = loadIconOutline();
    // The attachment does not report the current value when constructed; without this call isOn
    // would stay false until the parameter next changed.
    attachment.sendInitialUpdate();
}

void LowCutButton::mouseDown (const juce::MouseEvent&)
{
    toggle();

    // Pressed look: the icon sinks to 95 % about its centre until release.
    const auto centre = iconArea.getCentre();
    icon.applyTransform (juce::AffineTransform::scale (0.95f, 0.95f, centre.x, centre.y));
    repaint();
}

void LowCutButton::mouseUp (const juce::MouseEvent&)
{
    // The fit measures the outline's present bounds, so it undoes the press scaling without a
    // stored original.
    fitIconToArea();
    repaint();
}

void LowCutButton::paint (juce::Graphics& g)
{
    // On takes precedence, so focus alters the colour only while the switch is off.
    const auto colourId = isOn ? onColourId : (hasKeyboardFocus (true) ? focusedOffColourId : offColourId);
    g.setColour (findColour (colourId));
    g.fillPath (icon);

    g.setColour (EditorPalette::subdued);
    g.setFont (EditorFonts::portable (fontHeight, true));
    drawCaption (g, "ADC>DAC", getLocalBounds().toFloat().withWidth ((float) getWidth() * 0.5f));
}

bool LowCutButton::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (key.getKeyCode() == juce::KeyPress::returnKey
        && ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()))
    {
        toggle();
        return true;
    }

    // Unhandled keys, including Return with one of those modifiers, go on to the parent component.
    return false;
}

void LowCutButton::resized()
{
    iconArea = getLocalBounds().toFloat();
    fontHeight = 0.8f * (float) getHeight();
    // Must come after iconArea is updated, since the fit reads it.
    fitIconToArea();
}

void LowCutButton::parameterValueChanged (float newValue)
{
    isOn = ! juce::exactlyEqual (newValue, 0.0f);  // NaN counts as on
    repaint();
}

void LowCutButton::toggle()
{
    // Works from the last value reported to the callback, so anything other than zero switches to
    // 0.
    attachment.setValueAsCompleteGesture (isOn ? 0.0f : 1.0f);
}

void LowCutButton::fitIconToArea()
{
    // A zero-sized fit would collapse the outline for good.
    if (! icon.isEmpty() && ! iconArea.isEmpty())
        icon.applyTransform (icon.getTransformToScaleToFit (iconArea, true, juce::Justification::centred));
}
