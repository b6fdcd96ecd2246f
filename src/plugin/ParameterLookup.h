#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ParameterLookup
{
/// The processor's host parameter with this ID (exact, case-sensitive, as hosts see it), or nullptr.
/// A linear search: for set-up and tools, not the audio thread.
juce::RangedAudioParameter* findById (juce::AudioProcessor& processor, const juce::String& id);
} // namespace ParameterLookup
