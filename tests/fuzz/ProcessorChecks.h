#pragma once

#include <plugin/PluginProcessor.h>

namespace halcyra::fuzz
{

/// Aborts unless every host parameter holds a finite real value inside its range.
void checkParametersInRange (PluginProcessor& processor);

/// Renders a few stereo blocks of noise and aborts unless every output sample is finite and within [-1, 1].
void checkRendersBoundedAudio (PluginProcessor& processor, int blockSize);

} // namespace halcyra::fuzz
