#pragma once

// The diffuser's shared-ring loop. Templates only: each kernel translation unit instantiates it with its
// own Lanes, under its own code-generation options.

#include "reverb/DiffuserLayout.h"
#include "reverb/DoublePair.h"
#include "reverb/gen_02.h"

#include <algorithm>

namespace halcyra::diffuser
{

/// Samples rendered side by side, one per lane, while no line reads what the same run writes.
constexpr std::size_t runLength = 4;
constexpr std::size_t lineCount = 2 * linesPerChain;

/** Where the kernel keeps its view of the lines: their storage, interleaved A1, B1, A2, B2, ... (the
    chains run side by side: same gain, same input), and the shared ring.
*/
struct Rings
{
    double* lines[lineCount];
    double* preDelay;
    std::int32_t mask;
    double maxDelay;
    std::int64_t ring;

    /// The ring position `ahead` samples on, and the base GenDelay::interpolate reads from there.
    std::int64_t positionAhead (std::size_t ahead) const noexcept { return (ring + static_cast<std::int64_t> (ahead)) & mask; }
    double baseAhead (std::size_t ahead) const noexcept { return static_cast<double> (positionAhead (ahead) + mask + 1); }
};

/** Whether a run may read all its samples before writing any: every read of sample j stays clear of the
    slots written by the samples before it (which lie less than j + 3 samples back). NaN delays read at 1.
*/
template <class Quad>
bool runReadsOnlyOlderSamples (const double (&delays)[lineCount][runLength], double maxDelay) noexcept
{
    constexpr double shortest = static_cast<double> (runLength + 2);
    bool clear = maxDelay > shortest;
    for (const auto& line : delays)
        clear &= allAbove (Quad::load (line), shortest);
    return clear;
}

} // namespace halcyra::diffuser

namespace halcyra
{

template <class Lanes>
HALCYRA_KERNEL void gen_02::renderFast (const Block& b) noexcept
{
    using namespace diffuser;
    using Quad = typename Lanes::Quad;
    const double p = DampingLowpass::coefficient (b.c.dampHz, sampleRate);
    const double g = b.c.allpassGain;
    const auto& table = refs.getCosineTable();

    Rings r;
    for (std::size_t k = 0; k < linesPerChain; ++k)
    {
        r.lines[2 * k] = chainA[k].getData();
        r.lines[2 * k + 1] = chainB[k].getData();
    }
    r.preDelay = preDelayLine.getData();
    r.mask = preDelayLine.getMask();
    r.maxDelay = static_cast<double> (preDelayLine.getMaxDelay());
    r.ring = preDelayLine.getReadIndex();
    const std::int64_t firstRing = r.ring;

    // The state every sample advances, the pre-delayed input and the line delays, for `count` samples.
    double x0[runLength];
    double delays[lineCount][runLength];
    const auto advance = [&] (std::size_t offset, std::size_t count)
    {
        double sizes[runLength] {}, phases[runLength] {}, preDelays[runLength] {};
        for (std::size_t j = 0; j < count; ++j)
        {
            sizes[j] = sizeSlew.next (b.c.size, sizeSlewCoefficient);
            phases[j] = phasor.advance (b.c.lfoRate);
            preDelays[j] = preDelaySlew.next (b.c.preDelayMs, preDelaySlewCoefficient) * sampleRate * 0.001;
        }
        // Each sample's input is written before it is read, so a pre-delay of 0 passes the current sample.
        const auto write = [&] (std::size_t j)
        {
            GenDelay::store (r.preDelay, r.positionAhead (j), r.mask, b.in1[offset + j] + b.in2[offset + j]);
        };
        // From three samples on, a read reaches no later than its own sample's write, so the run's writes
        // may all come first.
        if (count == runLength && r.maxDelay > 3.0 && allAbove (Quad::load (preDelays), 3.0))
        {
            double bases[runLength], reads[runLength];
            for (std::size_t j = 0; j < runLength; ++j)
            {
                write (j);
                bases[j] = r.baseAhead (j);
            }
            Lanes::readRun4 (r.preDelay, preDelays, bases, r.mask, r.maxDelay, reads);
            (Quad::load (reads) * Quad (b.c.inputGain)).store (x0);
        }
        else
            for (std::size_t j = 0; j < count; ++j)
            {
                write (j);
                x0[j] = Lanes::read1 (r.preDelay, r.positionAhead (j), r.mask, r.maxDelay, preDelays[j]) * b.c.inputGain;
            }

        // Each tap for the whole run, then each line's delays for the whole run (unused lanes are harmless).
        double tapMs[LfoTaps::count][runLength];
        for (std::size_t k = 0; k < LfoTaps::count; ++k)
        {
            double tapPhases[runLength] {};
            for (std::size_t j = 0; j < count; ++j)
                tapPhases[j] = phases[j] + LfoTaps::phases[k];
            Lanes::taps4 (table, tapPhases, b.c.lfoDepthMs, tapMs[k]);
        }
        const auto size = Quad::load (sizes);
        for (std::size_t k = 0; k < linesPerChain; ++k)
        {
            delaySamples (chainATaps[k], Quad::load (tapMs[chainATaps[k].phaseIndex]), size, Quad (sampleRate)).store (delays[2 * k]);
            delaySamples (chainBTaps[k], Quad::load (tapMs[chainBTaps[k].phaseIndex]), size, Quad (sampleRate)).store (delays[2 * k + 1]);
        }
    };

    const auto finish = [&] (std::size_t at, double yA, double yB)
    {
        const double outA = dcBlockerA.process (lowpassA.process (yA, p));
        const double outB = dcBlockerB.process (lowpassB.process (yB, p));
        b.out2[at] = outA;
        b.out1[at] = outB;
    };

    // Sample j of the last advance, with the reads of a sample gathered ahead of its writes.
    const auto renderSample = [&] (std::size_t offset, std::size_t j)
    {
        double lineDelays[lineCount], reads[lineCount];
        for (std::size_t l = 0; l < lineCount; ++l)
            lineDelays[l] = delays[l][j];
        const double base = r.baseAhead (j);
        const double bases[4] { base, base, base, base };
        for (std::size_t l = 0; l < lineCount; l += 4)
            Lanes::read4 (r.lines + l, lineDelays + l, bases, r.mask, r.maxDelay, reads + l);

        const auto gain = DoublePair (g);
        DoublePair x (x0[j]);
        const auto at = r.positionAhead (j);
        for (std::size_t l = 0; l < lineCount; l += 2)
        {
            const auto d = DoublePair::load (reads + l);
            const auto v = x + gain * d;
            GenDelay::store (r.lines[l], at, r.mask, v.first());
            GenDelay::store (r.lines[l + 1], at, r.mask, v.second());
            x = d - gain * v;
        }
        finish (offset + j, x.first(), x.second());
    };

    // A run of samples, one per lane, section by section: every read comes before every write.
    const auto renderRun = [&] (std::size_t offset)
    {
        // Once a cache line of samples.
        if ((r.ring & 7) < static_cast<std::int64_t> (runLength))
            for (std::size_t l = 0; l < lineCount; ++l)
                GenDelay::prefetch (r.lines[l], r.ring, r.mask, r.maxDelay, delays[l][0]);

        double bases[runLength];
        for (std::size_t j = 0; j < runLength; ++j)
            bases[j] = r.baseAhead (j);
        // Clear of the ring's end and of the mirrored first frames: the run's writes are one store a line.
        const bool contiguous = r.ring >= GenDelay::mirrorFrames && r.ring + runLength <= static_cast<std::size_t> (r.mask) + 1;
        const Quad gain (g);
        Quad x[2] { Quad::load (x0), Quad::load (x0) }; // chains A and B

        for (std::size_t l = 0; l < lineCount; ++l)
        {
            double reads[runLength], v[runLength];
            Lanes::readRun4 (r.lines[l], delays[l], bases, r.mask, r.maxDelay, reads);
            const auto d = Quad::load (reads);
            const auto stored = x[l % 2] + gain * d;
            x[l % 2] = d - gain * stored;
            stored.store (v);
            if (contiguous)
                std::copy (v, v + runLength, r.lines[l] + r.ring);
            else
                for (std::size_t j = 0; j < runLength; ++j)
                    GenDelay::store (r.lines[l], r.positionAhead (j), r.mask, v[j]);
        }
        double yA[runLength], yB[runLength];
        x[0].store (yA);
        x[1].store (yB);
        for (std::size_t j = 0; j < runLength; ++j)
            finish (offset + j, yA[j], yB[j]);
    };

    std::size_t i = 0;
    for (; i + runLength <= b.n; i += runLength)
    {
        advance (i, runLength);
        if (runReadsOnlyOlderSamples<Quad> (delays, r.maxDelay))
            renderRun (i);
        else
            for (std::size_t j = 0; j < runLength; ++j)
                renderSample (i, j);
        r.ring = r.positionAhead (runLength);
    }
    for (; i < b.n; ++i)
    {
        advance (i, 1);
        renderSample (i, 0);
        r.ring = r.positionAhead (1);
    }

    const std::int64_t lastWrite = b.n > 0 ? (r.ring + r.mask) & r.mask : firstRing;
    preDelayLine.moveTo (r.ring, lastWrite, b.n > 0);
    for (auto& line : chainA)
        line.moveTo (r.ring, lastWrite, b.n > 0);
    for (auto& line : chainB)
        line.moveTo (r.ring, lastWrite, b.n > 0);
}

} // namespace halcyra
