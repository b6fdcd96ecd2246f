#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace halcyra::render
{

/** The built-in demo input, 2.5 s of stereo made in code: a click on the left at 0 s, one on the right at
    0.5 s, one on both at 1 s, then a 150 ms noise burst with soft edges at 1.5 s. The noise is seeded, so
    every render is the same. Peaks stay below -6 dBFS.
*/
juce::AudioBuffer<float> makeTestSignal (double sampleRate);

/// A stereo unit impulse at sample 0, one sample long: the tail that follows is the impulse response.
juce::AudioBuffer<float> makeImpulse();

} // namespace halcyra::render
