#pragma once
#include <juce_graphics/juce_graphics.h>

/** Fonts of the editor. None names a typeface, so all render in the look-and-feel's default sans-serif face.
    Dial texts use the framework's portable metrics; every other text keeps the legacy metrics its sizes
    were chosen with. */
namespace EditorFonts
{
    inline juce::Font portable (float height)
    {
        return juce::Font (juce::FontOptions (height));
    }

    inline juce::Font legacy (float height, bool bold = false)
    {
        return juce::Font (juce::FontOptions (height, bold ? juce::Font::bold : juce::Font::plain)
                               .withMetricsKind (juce::TypefaceMetricsKind::legacy));
    }
}
