/*
 * Lays out and draws a rotary control. Resizing places the name above and the value below and
 * stores the area between them; painting turns that area and the current normalised value into
 * angles and radii through DialGeometry, so nothing about the arcs is kept between paints. Layout
 * must therefore have run before a paint can show a dial.
 */
#include "editor/Dial.h"
#include "editor/DialGeometry.h"
#include "editor/EditorFonts.h"
#include "editor/EditorPalette.h"
#include "editor/LayoutRounding.h"

Dial::Dial (juce::RangedAudioParameter& parameterToControl, juce::UndoManager* undoManager)
    : ParameterControl (parameterToControl, undoManager, 11)
{
    setColour (valueColourId, EditorPalette::accent);
    setColour (trackColourId, EditorPalette::dialTrack);
    setColour (pointerColourId, EditorPalette::subdued);
}

void Dial::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    updateFocusCorners();

    nameLabel.setBounds (roundHalfToEven ({ 0.0f, 0.0f, w, 0.25f * h }));
    valueBox.setBounds (roundHalfToEven ({ 0.0f, 0.75f * h, w, 0.25f * h }));
    // Uses the label's rounded height, so the bounds must be set first: a height of 24 gives a
    // font of 16.8.
    nameLabel.setFont (EditorFonts::portable (0.7f * (float) nameLabel.getHeight()));
    valueBox.setFont (EditorFonts::portable (0.7f * (float) valueBox.getHeight()));

    // One unit wider than the dial on each side, one unit below the name label.
    dialArea = { -1.0f, 0.25f * h + 1.0f, juce::jmax (w + 2.0f, 0.0f), juce::jmax (0.5f * h + 2.0f, 0.0f) };
}

void Dial::paint (juce::Graphics& g)
{
    // At 0.5 the pointer angle is about 6.283, straight up, and the track starts at 6.483. At 0
    // the value arc is empty, at 1 the track is.
    const auto geometry = DialGeometry::compute (dialArea, normValue);
    const auto cx = geometry.centre.x;
    const auto cy = geometry.centre.y;
    const auto t = geometry.thickness;
    // Butt ends stop exactly at the computed angles; round ones would eat into the gap between the
    // arcs.
    const juce::PathStrokeType stroke (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path track;
    track.addCentredArc (cx, cy, geometry.arcRadius, geometry.arcRadius, 0.0f,
                         geometry.trackStart, DialGeometry::endAngle, true);
    g.setColour (findColour (trackColourId));
    g.strokePath (track, stroke);

    juce::Path valueArc;
    valueArc.addCentredArc (cx, cy, geometry.arcRadius, geometry.arcRadius, 0.0f,
                            DialGeometry::startAngle, geometry.pointerAngle, true);
    g.setColour (findColour (valueColourId));
    g.strokePath (valueArc, stroke);

    // Upright, the pointer runs from 0.75 t below the centre to 0.45 t inside the radius, with round ends.
    const auto pointerLength = geometry.radius + 0.3f * t;
    juce::Path pointer;
    pointer.addRoundedRectangle (cx - 0.75f * t, cy + 0.75f * t - pointerLength, 1.5f * t, pointerLength, 0.75f * t);
    // Rotates about the dial's centre, not the pointer's own, so the lower end swings to the
    // opposite side.
    pointer.applyTransform (juce::AffineTransform::rotation (geometry.pointerAngle, cx, cy));
    g.setColour (findColour (pointerColourId));
    g.fillPath (pointer);

    paintFocusCorners (g);
}
