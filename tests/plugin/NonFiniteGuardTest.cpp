/*
 * Copies ten chosen floats into three channels, runs the guard over the first two and compares the
 * result with the input by index.
 */
#include <plugin/NonFiniteGuard.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
TEST (NonFiniteGuard, ReplacesNaNAndInfinityAndKeepsEveryFiniteBitPattern)
{
    using limits = std::numeric_limits<float>;
    const float samples[] = { 0.5f, limits::quiet_NaN(), -0.0f, limits::infinity(), limits::denorm_min(),
                              -limits::infinity(), limits::max(), -limits::signaling_NaN(), -limits::min(), 1.0e-30f };
    const bool finite[] = { true, false, true, false, true, false, true, false, true, true };
    constexpr int numSamples = static_cast<int> (std::size (samples));

    juce::AudioBuffer<float> buffer (3, numSamples);

    for (int channel = 0; channel < 3; ++channel)
        std::memcpy (buffer.getWritePointer (channel), samples, sizeof (samples));

    replaceNonFiniteSamples (buffer, 2);

    for (int i = 0; i < numSamples; ++i)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto out = buffer.getSample (channel, i);

            // Finite samples are compared as bytes because == treats -0.0f and 0.0f as equal and
            // would miss a lost sign. Replaced samples need only equal zero.
            if (finite[i])
                EXPECT_EQ (std::memcmp (&out, &samples[i], sizeof (float)), 0) << i;
            else
                EXPECT_EQ (out, 0.0f) << i;
        }

        // Channels beyond the count are not inputs and stay as they are.
        const auto untouched = buffer.getSample (2, i);
        EXPECT_EQ (std::memcmp (&untouched, &samples[i], sizeof (float)), 0) << i;
    }
}
} // namespace
