#pragma once

#include "engine/ParameterTypes.h"
#include "reverb/BiquadSection.h"

namespace halcyra
{

using BiquadCoefficients = BiquadCoefficientsOf<SampleValue>;

/** Turns per-sample frequency, gain and Q signals into biquad coefficients (the cookbook low-pass,
    high-pass and peak forms).

    Designing costs a cosine, a sine and a square root, so while the inputs move the coefficients are
    redesigned at most once per interval: after a design, the next one happens on the (interval + 1)th
    sample whose inputs differ from the last design. Inputs that stop moving are always caught up with
    exactly, and once they rest on the last design the next move is designed on its first sample. With
    the interval set to the block size, a 10 ms glide is followed in two steps, the last one exact.

    Limits applied when designing: frequency to [1, sampleRate / 2], Q to at least 1e-9. The peak gain is
    a linear amplitude; 0 or less gives a filter that passes the signal unchanged.
*/
class BiquadDesigner
{
public:
    enum class Mode
    {
        lowPass = 0,
        highPass = 1,
        peak = 4
    };

    explicit BiquadDesigner (Mode designMode) noexcept : mode (designMode) {}

    /// Sets the rate the designs are for and the redesign interval in samples (negative: every change).
    void prepare (double sampleRate, int interval) noexcept;

    /// Forgets the last design, so the next sample designs; keeps rate and interval.
    void reset() noexcept;

    /// The coefficients for this sample's inputs.
    const BiquadCoefficients& next (SampleValue frequency, SampleValue gain, SampleValue q) noexcept
    {
        if (! designed || frequency != usedFrequency || gain != usedGain || q != usedQ)
        {
            if (countdown > 0)
            {
                --countdown;
            }
            else
            {
                design (frequency, gain, q);
                countdown = interval;
            }
        }
        else
        {
            // At rest on the last design: the next move is designed on its first sample.
            countdown = 0;
        }

        return coefficients;
    }

    /// True when the last design is for these inputs, so next() with them returns it unchanged.
    bool isDesignedFor (SampleValue frequency, SampleValue gain, SampleValue q) const noexcept
    {
        return designed && frequency == usedFrequency && gain == usedGain && q == usedQ;
    }

private:
    void design (SampleValue frequency, SampleValue gain, SampleValue q) noexcept;

    Mode mode;
    double sampleRate = 44100.0;
    int interval = -1;
    int countdown = -1;
    bool designed = false;
    SampleValue usedFrequency = 0.0, usedGain = 0.0, usedQ = 0.0;
    BiquadCoefficients coefficients;
};

} // namespace halcyra
