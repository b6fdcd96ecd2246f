#include "editor/Box.h"
#include "editor/EditorFonts.h"
#include "editor/EditorPalette.h"
#include "editor/LayoutRounding.h"

Box::Box (juce::RangedAudioParameter& parameterToControl, juce::UndoManager* undoManager)
    : ParameterControl (parameterToControl, undoManager, 10)
{
}

void Box::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    updateFocusCorners();

    // The value text takes 99 % of the bottom half, centred in it.
    const auto valueHeight = 0.495f * h;
    nameLabel.setBounds (roundHalfToEven ({ 0.0f, 0.0f, w, 0.5f * h }));
    valueBox.setBounds (roundHalfToEven ({ 0.0f, 0.5f * h + 0.0025f * h, w, valueHeight }));
    nameLabel.setFont (EditorFonts::portable (0.45f * h));
    valueBox.setFont (EditorFonts::portable (0.99f * valueHeight));
}

void Box::paint (juce::Graphics& g)
{
    // Brackets in the dials' pointer colour, so focus looks the same on every control.
    g.setColour (EditorPalette::subdued);
    paintFocusCorners (g);
}
