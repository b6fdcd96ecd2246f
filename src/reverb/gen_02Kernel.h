#pragma once

// The diffuser's shared-ring loop. Templates only: each kernel translation unit instantiates it with its
// own Lanes, under its own code-generation options.

#include "reverb/DiffuserLayout.h"
#include "reverb/gen_02.h"

namespace halcyra
{

template <class Lanes>
void gen_02::renderFast (const Block& b) noexcept
{
    constexpr std::size_t lineCount = 2 * linesPerChain;
    const double p = DampingLowpass::coefficient (b.dampHz, sampleRate);
    const double g = b.allpassGain;
    const auto& table = refs.getCosineTable();
    LfoTaps taps;

    double* const preDelay = preDelayLine.getData();
    double* lines[lineCount];
    for (std::size_t k = 0; k < linesPerChain; ++k)
    {
        lines[k] = chainA[k].getData();
        lines[linesPerChain + k] = chainB[k].getData();
    }
    const std::int32_t mask = preDelayLine.getMask();
    const double maxDelay = static_cast<double> (preDelayLine.getMaxDelay());
    std::int64_t ring = preDelayLine.getReadIndex();
    std::int64_t lastWrite = ring;

    double delays[lineCount];
    double reads[lineCount];
    for (std::size_t i = 0; i < b.n; ++i)
    {
        const double o = sizeSlew.next (b.size, diffuser::sizeSlewCoefficient);
        Lanes::updateTaps (taps, table, phasor.advance (b.lfoRate), b.lfoDepthMs);
        for (std::size_t k = 0; k < linesPerChain; ++k)
        {
            delays[k] = diffuser::delaySamples (diffuser::chainATaps[k], taps, o, sampleRate);
            delays[linesPerChain + k] = diffuser::delaySamples (diffuser::chainBTaps[k], taps, o, sampleRate);
        }

        const double pd = preDelaySlew.next (b.preDelayMs, diffuser::preDelaySlewCoefficient);
        GenDelay::store (preDelay, ring, mask, b.in1[i] + b.in2[i]);
        const double x0 = GenDelay::interpolate (preDelay, ring, mask, maxDelay, pd * sampleRate * 0.001) * b.inputGain;

        // No all-pass line is written before its read in a sample, so all reads can go first.
        for (std::size_t k = 0; k < lineCount; k += 4)
            Lanes::read4 (lines + k, delays + k, ring, mask, maxDelay, reads + k);

        const auto chain = [&] (std::size_t first)
        {
            double x = x0;
            for (std::size_t k = first; k < first + linesPerChain; ++k)
            {
                const double d = reads[k];
                const double v = x + g * d;
                GenDelay::store (lines[k], ring, mask, v);
                x = d - g * v;
            }
            return x;
        };
        const double outA = dcBlockerA.process (lowpassA.process (chain (0), p));
        const double outB = dcBlockerB.process (lowpassB.process (chain (linesPerChain), p));
        b.out2[i] = outA;
        b.out1[i] = outB;

        lastWrite = ring;
        if (++ring > mask)
            ring = 0;
    }

    preDelayLine.moveTo (ring, lastWrite, b.n > 0);
    for (auto& line : chainA)
        line.moveTo (ring, lastWrite, b.n > 0);
    for (auto& line : chainB)
        line.moveTo (ring, lastWrite, b.n > 0);
}

} // namespace halcyra
