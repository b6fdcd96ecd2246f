#pragma once

#include "reverb/lanes/LaneGeneric.h"

#include <cstddef>

namespace halcyra
{

/// The phase, in cycles, that a block's cosine taps read; it advances by rate / sampleRate per sample.
class LfoPhasor final
{
public:
    /// A sample rate of 0 stops the phasor.
    void setSampleRate (double sampleRate) noexcept { invSampleRate = sampleRate != 0.0 ? 1.0 / sampleRate : 0.0; }

    /// The phase for the current sample; wraps the stored phase once in each direction, then advances it.
    HALCYRA_LANE_GENERIC double advance (double rateHz) noexcept
    {
        const double m = wrapped (phase);
        phase = m + rateHz * invSampleRate;
        return m;
    }

    /** The phases of the next `count` samples, exactly as `count` calls of advance give them. Where they all
        lie in [0, 1], as they do but near a wrap, the steps go without their wrap tests.
    */
    template <std::size_t count>
    HALCYRA_LANE_GENERIC void advanceRun (double rateHz, double (&phases)[count]) noexcept
    {
        const double step = rateHz * invSampleRate;
        phases[0] = wrapped (phase);
        for (std::size_t j = 1; j < count; ++j)
            phases[j] = phases[j - 1] + step;
        // The unwrapped phases move one way, so the first and the last bound them all (NaN fails the test).
        const double first = phases[0], last = phases[count - 1];
        if (! (first >= 0.0 && first <= 1.0 && last >= 0.0 && last <= 1.0))
            for (std::size_t j = 1; j < count; ++j)
                phases[j] = wrapped (phases[j - 1] + step);
        phase = phases[count - 1] + step;
    }

    /** Moves the phase on by `count` samples without reading taps, through the same additions and wraps
        as `count` calls of advance, so that the phase lands on exactly the bits rendering would leave.
    */
    void skip (double rateHz, std::size_t count) noexcept
    {
        const double step = rateHz * invSampleRate;
        for (std::size_t j = 0; j < count; ++j)
            phase = wrapped (phase) + step;
    }

    HALCYRA_LANE_GENERIC double getPhase() const noexcept { return phase; }
    /// The phase step per sample for a rate of 1 Hz.
    HALCYRA_LANE_GENERIC double getInvSampleRate() const noexcept { return invSampleRate; }

private:
    HALCYRA_LANE_GENERIC static double wrapped (double m) noexcept
    {
        if (m < 0.0)
            m += 1.0;
        if (m > 1.0)
            m -= 1.0;
        return m;
    }

    double phase = 0.0;
    double invSampleRate = 0.0;
};

} // namespace halcyra
