#pragma once

// The diffuser's shared-ring loop. Templates only: each kernel translation unit instantiates it with its
// own Lanes, under its own code-generation options.

#include "reverb/DiffuserLayout.h"
#include "reverb/DoublePair.h"
#include "reverb/gen_02.h"

namespace halcyra
{

template <class Lanes>
void gen_02::renderFast (const Block& b) noexcept
{
    constexpr std::size_t lineCount = 2 * linesPerChain;
    const double p = DampingLowpass::coefficient (b.c.dampHz, sampleRate);
    const auto gain = DoublePair (b.c.allpassGain);
    const auto& table = refs.getCosineTable();
    LfoTaps taps;

    // The chains run side by side (same gain, same input), so their lines interleave: A1, B1, A2, B2, ...
    double* const preDelay = preDelayLine.getData();
    double* lines[lineCount];
    for (std::size_t k = 0; k < linesPerChain; ++k)
    {
        lines[2 * k] = chainA[k].getData();
        lines[2 * k + 1] = chainB[k].getData();
    }
    const std::int32_t mask = preDelayLine.getMask();
    const double maxDelay = static_cast<double> (preDelayLine.getMaxDelay());
    std::int64_t ring = preDelayLine.getReadIndex();
    std::int64_t lastWrite = ring;

    double delays[lineCount];
    double reads[lineCount];
    for (std::size_t i = 0; i < b.n; ++i)
    {
        const double o = sizeSlew.next (b.c.size, diffuser::sizeSlewCoefficient);
        Lanes::updateTaps (taps, table, phasor.advance (b.c.lfoRate), b.c.lfoDepthMs);
        for (std::size_t k = 0; k < linesPerChain; ++k)
        {
            delays[2 * k] = diffuser::delaySamples (diffuser::chainATaps[k], taps, o, sampleRate);
            delays[2 * k + 1] = diffuser::delaySamples (diffuser::chainBTaps[k], taps, o, sampleRate);
        }

        const double pd = preDelaySlew.next (b.c.preDelayMs, diffuser::preDelaySlewCoefficient);
        GenDelay::store (preDelay, ring, mask, b.in1[i] + b.in2[i]);
        const double x0 = GenDelay::interpolate (preDelay, ring, mask, maxDelay, pd * sampleRate * 0.001) * b.c.inputGain;

        // No all-pass line is written before its read in a sample, so all reads can go first.
        for (std::size_t k = 0; k < lineCount; k += 4)
            Lanes::read4 (lines + k, delays + k, ring, mask, maxDelay, reads + k);

        DoublePair x (x0);
        for (std::size_t k = 0; k < lineCount; k += 2)
        {
            const auto d = DoublePair::load (reads + k);
            const auto v = x + gain * d;
            GenDelay::store (lines[k], ring, mask, v.first());
            GenDelay::store (lines[k + 1], ring, mask, v.second());
            x = d - gain * v;
        }
        const double outA = dcBlockerA.process (lowpassA.process (x.first(), p));
        const double outB = dcBlockerB.process (lowpassB.process (x.second(), p));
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
