/*
 * Swaps the default sans-serif face for the embedded typeface during construction and draws the
 * resize corner. A null typeface, as returned when no font is compiled in, leaves the inherited
 * face in place.
 */
#include "editor/EditorLnf.h"
#include "editor/EditorPalette.h"
#include "EditorResources.h"

EditorLnf::EditorLnf()
{
    if (auto typeface = createEmbeddedTypeface())
        setDefaultSansSerifTypeface (typeface);
}

juce::Typeface::Ptr EditorLnf::createEmbeddedTypeface()
{
   #if HALCYRA_HAS_EMBEDDED_FONT
    return juce::Typeface::createSystemTypefaceFor (EditorResources::EditorTypeface_font,
                                                    EditorResources::EditorTypeface_fontSize);
   #else
    return nullptr;
   #endif
}

void EditorLnf::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool)
{
    const auto width = (float) w;
    const auto height = (float) h;
    const auto thickness = juce::jmin (width, height) * 0.07f;

    g.setColour (isMouseOver ? EditorPalette::accent : EditorPalette::resizer);

    // Four pairs of diagonal strokes running just past the bottom-right corner, so their ends are cut clean.
    for (float i = 0.0f; i < 1.0f; i += 0.3f)
    {
        // In a 20 x 20 corner, i = 0.3 draws from (6, 21) to (21, 6), and the second stroke is
        // shifted by the thickness, 1.4.
        g.drawLine (width * i, height + 1.0f, width + 1.0f, height * i, thickness);
        g.drawLine (width * i + thickness, height + 1.0f, width + 1.0f, height * i + thickness, thickness);
    }
}
