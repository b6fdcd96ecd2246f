#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halcyra::test
{
/// What the screen shows in this area (physical pixels), as the display presents it: a window drawn by
/// another module's code is seen too. Windows only; a null image elsewhere.
juce::Image captureScreenArea (juce::Rectangle<int> area);
} // namespace halcyra::test
