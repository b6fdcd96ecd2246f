/*
 * Crossfades a dry and a wet stereo pair with weights whose squares add up to one. process cuts
 * the block into runs of equal mix values and asks gainsAt once per run, which reaches
 * equalPowerGains only when the mix differs from the last one asked for.
 */
#include "Subpatcher_72.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halcyra
{

Subpatcher_72::Subpatcher_72() : Subpatcher ("Full_Mix~", 5), gainsMix (std::numeric_limits<double>::quiet_NaN()) {}

void Subpatcher_72::prepareToProcess (double newSampleRate, std::size_t newMaxBlockSize, bool force)
{
    prepareClock (newSampleRate, newMaxBlockSize, force);
}

// A mix of 0.25 gives dry cos (0.3927) = 0.9239 and wet cos (-1.1781) = 0.3827.
Subpatcher_72::Gains Subpatcher_72::equalPowerGains (double mix) noexcept
{
    constexpr double halfPi = 1.57079632679489661923;
    const double m = std::clamp (mix, 0.0, 1.0);

    // Exact zeros at the ends, where the cosines would leave a residue of about 6e-17.
    return { m < 1.0 ? std::cos (m * halfPi) : 0.0, m > 0.0 ? std::cos ((m - 1.0) * halfPi) : 0.0 };
}

void Subpatcher_72::process (const SampleValue* const* inputs, std::size_t numInputs,
                             SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) noexcept
{
    beginBlock (numFrames);
    const SampleValue* dryLeft = inputChannel (inputs, numInputs, 0);
    const SampleValue* dryRight = inputChannel (inputs, numInputs, 1);
    const SampleValue* wetLeft = inputChannel (inputs, numInputs, 2);
    const SampleValue* wetRight = inputChannel (inputs, numInputs, 3);
    const SampleValue* mix = inputChannel (inputs, numInputs, 4);
    SampleValue* outLeft = outputChannel (outputs, numOutputs, 0);
    SampleValue* outRight = outputChannel (outputs, numOutputs, 1);

    for (std::size_t i = 0; i < blockSize;)
    {
        const Gains weights = gainsAt (mix[i]);

        // Mix the whole stretch over which the control holds its value in one tight loop.
        std::size_t end = i + 1;
        // The run is measured before any of it is written, so an output may even share the mix
        // control's memory. Starting at i + 1 guarantees progress when the value is NaN and equals
        // nothing.
        while (end < blockSize && mix[end] == mix[i])
            ++end;

        for (; i < end; ++i)
        {
            // All four inputs are read before either output is written, since they may overlap.
            const SampleValue dl = dryLeft[i], dr = dryRight[i], wl = wetLeft[i], wr = wetRight[i];
            outLeft[i] = weights.dry * dl + weights.wet * wl;
            outRight[i] = weights.dry * dr + weights.wet * wr;
        }
    }

    endBlock();
}

} // namespace halcyra
