#include "ScreenCapture.h"

#if defined(_WIN32)
 #include <windows.h>
#endif

namespace halcyra::test
{
#if ! defined(_WIN32)
juce::Image captureScreenArea (juce::Rectangle<int>) { return {}; }
#else
juce::Image captureScreenArea (juce::Rectangle<int> area)
{
    const int width = area.getWidth(), height = area.getHeight();
    auto* const screen = GetDC (nullptr);
    auto* const memory = CreateCompatibleDC (screen);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    auto* const bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* const previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, width, height, screen, area.getX(), area.getY(), SRCCOPY);
    GdiFlush();

    juce::Image image (juce::Image::RGB, width, height, false);
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        const auto* source = static_cast<const juce::uint32*> (bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.setPixelColour (x, y, juce::Colour (source[y * width + x] | 0xff000000u));
    }

    SelectObject (memory, previous);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return image;
}
#endif
} // namespace halcyra::test
