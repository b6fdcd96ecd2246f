#pragma once

namespace halcyra
{

/// The phase, in cycles, that a block's cosine taps read; it advances by rate / sampleRate per sample.
class LfoPhasor final
{
public:
    /// A sample rate of 0 stops the phasor.
    void setSampleRate (double sampleRate) noexcept { invSampleRate = sampleRate != 0.0 ? 1.0 / sampleRate : 0.0; }

    /// The phase for the current sample; wraps the stored phase once in each direction, then advances it.
    double advance (double rateHz) noexcept
    {
        double m = phase;
        if (m < 0.0)
            m += 1.0;
        if (m > 1.0)
            m -= 1.0;
        phase = m + rateHz * invSampleRate;
        return m;
    }

    double getPhase() const noexcept { return phase; }

private:
    double phase = 0.0;
    double invSampleRate = 0.0;
};

} // namespace halcyra
