#pragma once
#include <juce_graphics/juce_graphics.h>

/** Fonts of the editor. None names a typeface, so all render in the look-and-feel's default sans-serif face.

    Every text uses the framework's portable metrics, which size glyphs alike on every platform. The
    framework's legacy metrics come from the platform's own font tables (hhea on Linux and macOS, the OS/2
    win extents on Windows), so one height drew the embedded face at about 0.62 of its Linux size on
    Windows. The embedded face sets USE_TYPO_METRICS and its typo extents equal its hhea extents, so on
    Linux portable and legacy heights give the same glyphs and the sizes chosen with legacy metrics hold. */
namespace EditorFonts
{
    inline juce::Font portable (float height, bool bold = false)
    {
        return juce::Font (juce::FontOptions (height, bold ? juce::Font::bold : juce::Font::plain));
    }
}
