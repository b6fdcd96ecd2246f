#pragma once

#include <cmath>
#include <cstddef>

namespace halcyra
{

/** Samples a signal at a fixed interval: the patch object that reports the reverb-time estimate.

    The interval is counted in samples without rounding, so at rates where it is fractional the sampled
    positions drift by whole samples to keep the long-run rate exact.
*/
struct Snapshot
{
    /// Calls report (value) for each sample of the block at which the next snapshot falls due.
    template <typename Report>
    void process (const double* signal, std::size_t numSamples, double sampleRate, Report&& report)
    {
        // A snapshot is due at the first sample i with nextFire <= sampleCounter + i. The counter holds a
        // whole number, so that sample is ceil (nextFire) - sampleCounter, exactly; at most one per sample.
        for (std::size_t i = 0; i < numSamples; ++i)
        {
            const double due = std::ceil (nextFire) - sampleCounter;
            if (due >= (double) numSamples)
                break;
            if (due > (double) i)
                i = (std::size_t) due;

            report (signal[i]);
            nextFire += intervalMs * sampleRate * 0.001;
        }
        sampleCounter += (double) numSamples;
    }

    double intervalMs = 5.0;
    double sampleCounter = 0.0;
    double nextFire = 0.0;
};

} // namespace halcyra
