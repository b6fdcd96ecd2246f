/*
 * Turns frequency, gain and q into biquad coefficients for the current mode, using the sample rate
 * that prepare stores. A reset clears the designed mark and the countdown but keeps the old
 * coefficients.
 */
#include "BiquadDesigner.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

void BiquadDesigner::prepare (double newSampleRate, int newInterval) noexcept
{
    sampleRate = newSampleRate;
    interval = newInterval;
}

void BiquadDesigner::reset() noexcept
{
    designed = false;
    countdown = -1;
}

void BiquadDesigner::design (SampleValue frequency, SampleValue gain, SampleValue q) noexcept
{
    constexpr double pi = 3.14159265358979323846;

    // At a sample rate of 48000, a frequency of 30000 becomes 24000.
    const double f = std::clamp (frequency, 1.0, sampleRate * 0.5);
    const double w = 2.0 * pi * f / sampleRate;
    const double cw = std::cos (w);
    const double sw = std::sin (w);
    // The floor keeps a zero q from dividing by zero and a negative one from flipping alpha's
    // sign.
    const double alpha = sw * 0.5 / std::max (q, 1e-9);

    switch (mode)
    {
        case Mode::lowPass: coefficients = cookbookLowPass (cw, alpha); break;
        case Mode::highPass: coefficients = cookbookHighPass (cw, alpha); break;
        case Mode::peak: coefficients = cookbookPeak (cw, alpha, gain > 0.0 ? std::sqrt (gain) : 0.0); break;
    }

    // Keeps the arguments as passed, not the clamped frequency.
    usedFrequency = frequency;
    usedGain = gain;
    usedQ = q;
    designed = true;
}

} // namespace halcyra
