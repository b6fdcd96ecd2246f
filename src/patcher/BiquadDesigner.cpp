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

    const double f = std::clamp (frequency, 1.0, sampleRate * 0.5);
    const double w = 2.0 * pi * f / sampleRate;
    const double cw = std::cos (w);
    const double sw = std::sin (w);
    const double alpha = sw * 0.5 / std::max (q, 1e-9);

    switch (mode)
    {
        case Mode::lowPass:
        {
            const double k = 1.0 / (1.0 + alpha);
            coefficients.b0 = (1.0 - cw) * 0.5 * k;
            coefficients.b1 = (1.0 - cw) * k;
            coefficients.b2 = coefficients.b0;
            coefficients.a1 = -2.0 * cw * k;
            coefficients.a2 = (1.0 - alpha) * k;
            break;
        }
        case Mode::highPass:
        {
            const double k = 1.0 / (1.0 + alpha);
            coefficients.b0 = (1.0 + cw) * 0.5 * k;
            coefficients.b1 = -(1.0 + cw) * k;
            coefficients.b2 = coefficients.b0;
            coefficients.a1 = -2.0 * cw * k;
            coefficients.a2 = (1.0 - alpha) * k;
            break;
        }
        case Mode::peak:
        {
            // A non-positive gain turns both A and 1/A into 0: numerator equals denominator.
            const double a = gain > 0.0 ? std::sqrt (gain) : 0.0;
            const double u = a != 0.0 ? 1.0 / a : 0.0;
            const double k = 1.0 / (u * alpha + 1.0);
            coefficients.b0 = (1.0 + a * alpha) * k;
            coefficients.b1 = -2.0 * cw * k;
            coefficients.b2 = (1.0 - a * alpha) * k;
            coefficients.a1 = coefficients.b1;
            coefficients.a2 = (1.0 - u * alpha) * k;
            break;
        }
    }

    usedFrequency = frequency;
    usedGain = gain;
    usedQ = q;
    designed = true;
}

} // namespace halcyra
