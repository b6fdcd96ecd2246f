#pragma once

#include "reverb/FirstOrderAllpass.h"
#include "reverb/lanes/LaneGeneric.h"
#include "reverb/TptLowpass.h"

namespace halcyra
{

/// The coefficients of a loop crossover, shared by every lane type.
struct LoopCrossoverCoefficients
{
    double allpass = -1.0; ///< a of the all-pass
    double lowpass = 0.0;  ///< g of both low-pass stages
};

/** Splits a loop signal into a low band (two cascaded TPT low-passes) and a high band (a first-order
    all-pass minus the low band), so that the two bands sum to the all-passed signal, and weights them.
    On doubles, or on lanes of them (T): then each lane is one crossover.
*/
template <class T>
class BasicLoopCrossover final
{
public:
    using Coefficients = LoopCrossoverCoefficients;

    BasicLoopCrossover() noexcept = default;

    /// Two crossovers on doubles side by side, as the two lanes of a pair type.
    template <class Single>
    HALCYRA_LANE_GENERIC BasicLoopCrossover (const BasicLoopCrossover<Single>& first, const BasicLoopCrossover<Single>& second) noexcept
        : allpass (T (first.allpass.getState(), second.allpass.getState())),
          lowpass1 (T (first.lowpass1.getState(), second.lowpass1.getState())),
          lowpass2 (T (first.lowpass2.getState(), second.lowpass2.getState()))
    {
    }

    /// Takes the state of one lane of crossovers side by side: the first, or the second.
    template <class Pair>
    HALCYRA_LANE_GENERIC void takeLane (const BasicLoopCrossover<Pair>& pair, bool second) noexcept
    {
        allpass = BasicFirstOrderAllpass<T> (laneOf (pair.allpass.getState(), second));
        lowpass1 = BasicTptLowpass<T> (laneOf (pair.lowpass1.getState(), second));
        lowpass2 = BasicTptLowpass<T> (laneOf (pair.lowpass2.getState(), second));
    }

    /// The coefficients at a crossover frequency clamped to [0, sampleRate / 4].
    static Coefficients coefficients (double crossoverHz, double sampleRate) noexcept
    {
        const double quarter = sampleRate / 4.0;
        const double fc = crossoverHz > quarter ? quarter : (crossoverHz > 0.0 ? crossoverHz : 0.0);
        return { FirstOrderAllpass::coefficient (fc, sampleRate), TptLowpass::coefficient (fc, sampleRate) };
    }

    /// lowGain * low band + highGain * high band.
    HALCYRA_LANE_GENERIC T process (T x, const Coefficients& c, T lowGain, T highGain) noexcept
    {
        const T all = allpass.process (x, T (c.allpass));
        const T low = lowpass2.process (lowpass1.process (x, T (c.lowpass)), T (c.lowpass));
        const T high = all - low;
        return low * lowGain + high * highGain;
    }

private:
    template <class>
    friend class BasicLoopCrossover;

    template <class Pair>
    HALCYRA_LANE_GENERIC static double laneOf (Pair x, bool second) noexcept
    {
        return second ? x.second() : x.first();
    }

    BasicFirstOrderAllpass<T> allpass;
    BasicTptLowpass<T> lowpass1, lowpass2;
};

using LoopCrossover = BasicLoopCrossover<double>;

} // namespace halcyra
