#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace halcyra::test
{

/** One change of a host parameter the way hosts and editors make it: a normalised value, or a real value
    converted by the parameter's own range, either one inside or outside its range, and with some probability
    not finite at all. Returns the real value the parameter must hold afterwards (NaN when the written value
    was not finite, since no particular value is then owed).
*/
float writeRandomValue (juce::RangedAudioParameter& parameter, juce::Random& random);

/// The real value a parameter holds.
float realValueOf (const juce::RangedAudioParameter& parameter);

} // namespace halcyra::test
