#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace halcyra::render
{

/// The reverb time in seconds that Halcyra's processor estimates itself; none for any other processor.
std::optional<double> readRt60Estimate (const juce::AudioProcessor& processor);

} // namespace halcyra::render
