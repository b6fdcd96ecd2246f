/*
 * Generates the two built-in inputs in memory: a fixed sequence of clicks and noise placed by
 * time, and a one-sample impulse.
 */
#include "render/TestSignal.h"

namespace halcyra::render
{

juce::AudioBuffer<float> makeTestSignal (double sampleRate)
{
    constexpr float clickLevel = 0.5f;
    constexpr float noiseLevel = 0.25f;
    const auto at = [sampleRate] (double seconds) { return (int) std::lround (seconds * sampleRate); };

    juce::AudioBuffer<float> signal (2, at (2.5));
    // A new AudioBuffer is not zeroed, so the gaps between the events need this.
    signal.clear();

    signal.setSample (0, at (0.0), clickLevel);
    signal.setSample (1, at (0.5), clickLevel);
    signal.setSample (0, at (1.0), clickLevel);
    signal.setSample (1, at (1.0), clickLevel);

    // A raised-cosine envelope keeps the burst's own edges from clicking.
    juce::Random random (0x4861); // fixed seed: the demo renders identically every time
    const auto start = at (1.5);
    const auto length = at (0.15);

    for (int i = 0; i < length; ++i)
    {
        const auto envelope = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) length);

        // Each channel draws its own random values, so left and right differ. nextFloat gives 0 up
        // to 1, mapped to -1..1, which keeps the burst within 0.25.
        for (int channel = 0; channel < 2; ++channel)
            signal.setSample (channel, start + i, noiseLevel * envelope * (2.0f * random.nextFloat() - 1.0f));
    }

    return signal;
}

juce::AudioBuffer<float> makeImpulse()
{
    juce::AudioBuffer<float> impulse (2, 1);
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, 1.0f);
    return impulse;
}

} // namespace halcyra::render
