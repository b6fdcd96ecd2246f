#pragma once

#include "reverb/FirstOrderAllpass.h"
#include "reverb/TptLowpass.h"

namespace halcyra
{

/** Splits a loop signal into a low band (two cascaded TPT low-passes) and a high band (a first-order
    all-pass minus the low band), so that the two bands sum to the all-passed signal, and weights them.
*/
class LoopCrossover final
{
public:
    struct Coefficients
    {
        double allpass = -1.0; ///< a of the all-pass
        double lowpass = 0.0;  ///< g of both low-pass stages
    };

    /// The coefficients at a crossover frequency clamped to [0, sampleRate / 4].
    static Coefficients coefficients (double crossoverHz, double sampleRate) noexcept
    {
        const double quarter = sampleRate / 4.0;
        const double fc = crossoverHz > quarter ? quarter : (crossoverHz > 0.0 ? crossoverHz : 0.0);
        return { FirstOrderAllpass::coefficient (fc, sampleRate), TptLowpass::coefficient (fc, sampleRate) };
    }

    /// lowGain * low band + highGain * high band.
    double process (double x, const Coefficients& c, double lowGain, double highGain) noexcept
    {
        const double all = allpass.process (x, c.allpass);
        const double low = lowpass2.process (lowpass1.process (x, c.lowpass), c.lowpass);
        const double high = all - low;
        return low * lowGain + high * highGain;
    }

private:
    FirstOrderAllpass allpass;
    TptLowpass lowpass1, lowpass2;
};

} // namespace halcyra
