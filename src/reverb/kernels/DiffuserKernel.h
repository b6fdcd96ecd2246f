#pragma once

// The diffuser's shared-ring loop, compiled once per kernel target as the tank's is (see TankKernel.h).
#ifndef HALCYRA_KERNEL_TARGET
 #error "Define HALCYRA_KERNEL_TARGET, the namespace of this translation unit's kernel target, first"
#endif

#include "reverb/DiffuserAllpass.h"
#include "reverb/DiffuserLayout.h"
#include "reverb/lanes/DoublePair.h"
#include "reverb/kernels/DelayBounds.h"
#include "reverb/kernels/LfoTapSteps.h"
#include "reverb/kernels/SharedRing.h"
#include "reverb/gen_02.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

namespace halcyra::diffuser::HALCYRA_KERNEL_TARGET
{

// A run takes one step of the LFO taps.
static_assert (runLength == LfoTapRun::length);
constexpr std::size_t lineCount = 2 * linesPerChain;

/// The lines' storage, interleaved A1, B1, A2, B2, ... (the chains run side by side: same gain, same
/// input), and the pre-delay's.
struct Lines
{
    double* chains[lineCount];
    double* preDelay;
};

/// The lines' taps in the kernel's order, A1, B1, A2, B2, ...
constexpr std::array<Tap, lineCount> interleavedTaps() noexcept
{
    std::array<Tap, lineCount> taps {};
    for (std::size_t k = 0; k < linesPerChain; ++k)
    {
        taps[2 * k] = chainATaps[k];
        taps[2 * k + 1] = chainBTaps[k];
    }
    return taps;
}

constexpr auto lineTaps = interleavedTaps();

/// Both chains' end filters side by side, chain A in the first lane and chain B in the second.
struct ChainEnds
{
    HALCYRA_LANE_GENERIC DoublePair process (DoublePair y) noexcept
    {
        lowpass = DampingLowpass::next (y, lowpass, p);
        const auto out = DcBlocker::next (lowpass, lastInput, lastOutput);
        lastInput = lowpass;
        lastOutput = out;
        return out;
    }

    DoublePair p, lowpass, lastInput, lastOutput;
};

/// What an advance leaves for the samples it stepped (one per lane): their pre-delayed inputs and taps.
struct Step
{
    double x0[runLength];
    const LfoTapRun* taps;
};

/// Every line's delays in samples for the samples of a step, line by line.
using StepDelays = double[lineCount][runLength];

/// The offsets of a run's samples from its first, for building ring positions in lanes.
alignas (32) constexpr double runOffsets[runLength] { 0.0, 1.0, 2.0, 3.0 };

} // namespace halcyra::diffuser::HALCYRA_KERNEL_TARGET

namespace halcyra
{

template <class Lanes>
HALCYRA_KERNEL void gen_02::renderFast (const Block& b) noexcept
{
    using namespace diffuser;
    using namespace diffuser::HALCYRA_KERNEL_TARGET;
    using Quad = typename Lanes::Quad;

    // Local copies of the controls and the state the samples advance: the line stores would otherwise make
    // the compiler reload and store every member double around them.
    const DiffuserControls c = b.c;
    const double rate = sampleRate;
    ParamSlew size = sizeSlew;
    ParamSlew preDelay = preDelaySlew;
    LfoPhasor phase = phasor;
    ChainEnds ends { DoublePair (DampingLowpass::coefficient (c.dampHz, rate)),
                     DoublePair (lowpassA.getState(), lowpassB.getState()),
                     DoublePair (dcBlockerA.getLastInput(), dcBlockerB.getLastInput()),
                     DoublePair (dcBlockerA.getLastOutput(), dcBlockerB.getLastOutput()) };
    // A slew at rest stays there for the whole block (its target holds for the block).
    const bool sizeSettled = size.isSettled (c.size, sizeSlewCoefficient);
    const bool preDelaySettled = preDelay.isSettled (c.preDelayMs, preDelaySlewCoefficient);
    const Quad gain (c.allpassGain), negatedGain (-c.allpassGain);
    const auto& table = refs.getCosineTable();

    Lines lines;
    for (std::size_t k = 0; k < linesPerChain; ++k)
    {
        lines.chains[2 * k] = chainA[k].getData();
        lines.chains[2 * k + 1] = chainB[k].getData();
    }
    lines.preDelay = preDelayLine.getData();
    SharedRing ring { preDelayLine.getMask(), static_cast<double> (preDelayLine.getMaxDelay()),
                      preDelayLine.getReadIndex() };
    const std::int64_t firstRing = ring.position;
    constexpr double shortestMs = shortestNominalMs(), longestMs = longestNominalMs();
    const bool runsClear = blockRunsReadOnlyOlderSamples (shortestMs, longestMs, size.getValue(), c.size, c.lfoDepthMs,
                                                          rate * 0.001, ring.maxDelay, ring.mask);

    // Every line's length at the size (o * nominal ms) for the samples of a run: once for the whole block
    // when the size is at rest, else at every run. Two arrays, so that neither is carried from run to run:
    // one array that only some blocks write would go through the registers and back at every run.
    double restingMs[lineCount][runLength];
    double movingMs[lineCount][runLength];
    const auto sizeLines = [] (const Quad& sizes, double (&ms)[lineCount][runLength]) HALCYRA_INLINE_LAMBDA
    {
        for (std::size_t l = 0; l < lineCount; ++l)
            (sizes * Quad (lineTaps[l].nominalMs)).store (ms[l]);
    };
    if (sizeSettled)
        sizeLines (Quad (size.getValue()), restingMs);
    const auto& sizedMs = sizeSettled ? restingMs : movingMs;

    // The next `count` values of a moving slew (unused lanes 0).
    const auto slewed = [] (ParamSlew& slew, double target, double coefficient, std::size_t count) HALCYRA_INLINE_LAMBDA
    {
        double values[runLength] {};
        for (std::size_t j = 0; j < count; ++j)
            values[j] = slew.next (target, coefficient);
        return Quad::load (values);
    };

    // The pre-delay in samples, and whether a run's writes to its line may all come before its reads (see
    // below); once for the whole block when the pre-delay is at rest.
    const auto preDelaySamples = [rate] (const Quad& ms) HALCYRA_INLINE_LAMBDA
    {
        return ms * Quad (rate) * Quad (0.001);
    };
    const auto preDelaysRunAhead = [&ring] (const Quad& samples) HALCYRA_INLINE_LAMBDA
    {
        return ring.maxDelay > 3.0 && allAbove (samples, 3.0);
    };
    const auto restingPreDelays = preDelaySamples (Quad (preDelay.getValue()));
    const bool restingPreDelaysRunAhead = preDelaysRunAhead (restingPreDelays);

    LfoTapSteps<Lanes> tapSteps (b.lfoTaps);

    // The state every sample advances (renderReference's slews, phasor and taps), the lines' lengths and the
    // pre-delay line's write and read, for `count` samples. `bases` are the run's ring bases when it is a
    // whole contiguous run.
    const auto advance = [&] (Step& step, std::size_t offset, std::size_t count, bool contiguous,
                              const double* bases) HALCYRA_INLINE_LAMBDA
    {
        if (! sizeSettled)
            sizeLines (slewed (size, c.size, sizeSlewCoefficient, count), movingMs);
        step.taps = &tapSteps.step (phase, table, c.lfoRate, c.lfoDepthMs, count);
        double preDelays[runLength];
        const auto preDelaysNow = preDelaySettled
                                    ? restingPreDelays
                                    : preDelaySamples (slewed (preDelay, c.preDelayMs, preDelaySlewCoefficient, count));
        preDelaysNow.store (preDelays);

        // Each sample's input is written before it is read, so a pre-delay of 0 passes the current sample.
        // From three samples on, a read reaches no later than its own sample's write, so the run's writes
        // may all come first.
        if (contiguous && (preDelaySettled ? restingPreDelaysRunAhead : preDelaysRunAhead (preDelaysNow)))
        {
            (Quad::load (b.in1 + offset) + Quad::load (b.in2 + offset)).store (lines.preDelay + ring.position);
            double reads[runLength];
            Lanes::readRun4 (lines.preDelay, preDelays, bases, ring.mask, ring.maxDelay, reads);
            (Quad::load (reads) * Quad (c.inputGain)).store (step.x0);
        }
        else
            for (std::size_t j = 0; j < count; ++j)
            {
                GenDelay::store (lines.preDelay, ring.positionAhead (j), ring.mask, b.in1[offset + j] + b.in2[offset + j]);
                step.x0[j] = Lanes::read1 (lines.preDelay, ring.positionAhead (j), ring.mask, ring.maxDelay, preDelays[j])
                           * c.inputGain;
            }
    };

    // Line l's delays in samples for the samples of a step (renderReference's delaySamples of each line);
    // all of them stored for the sample-by-sample form and the run check.
    const auto delaysOf = [&] (const Step& step, std::size_t l) HALCYRA_INLINE_LAMBDA
    {
        return delaySamples (Quad::load (step.taps->ms[lineTaps[l].phaseIndex]), Quad::load (sizedMs[l]), Quad (rate));
    };
    const auto storeDelays = [&] (const Step& step, StepDelays& delays) HALCYRA_INLINE_LAMBDA
    {
        for (std::size_t l = 0; l < lineCount; ++l)
            delaysOf (step, l).store (delays[l]);
    };

    // renderReference's end filters and outputs.
    const auto finish = [&] (std::size_t at, DoublePair y) HALCYRA_INLINE_LAMBDA
    {
        const auto out = ends.process (y);
        out.storeFirst (b.out2 + at);
        out.storeSecond (b.out1 + at);
    };

    // Sample j of a step, with the reads of a sample gathered ahead of its writes: renderReference's two
    // chains of DiffuserAllpass::process, side by side.
    const auto renderSample = [&] (const Step& step, const StepDelays& delays, std::size_t offset,
                                   std::size_t j) HALCYRA_INLINE_LAMBDA
    {
        // Two spare reads, so that the last section's pair loads as a quad.
        double lineDelays[lineCount], reads[lineCount + 2] {};
        for (std::size_t l = 0; l < lineCount; ++l)
            lineDelays[l] = delays[l][j];
        const double base = ring.baseAhead (j);
        const double bases[4] { base, base, base, base };
        for (std::size_t l = 0; l < lineCount; l += 4)
            Lanes::read4 (lines.chains + l, lineDelays + l, bases, ring.mask, ring.maxDelay, reads + l);

        // Chains A and B in the first two lanes, in quads so that each section rounds as in a run; the other
        // two lanes carry unused values along.
        Quad x (step.x0[j]);
        const auto at = ring.positionAhead (j);
        for (std::size_t l = 0; l < lineCount; l += 2)
        {
            const auto d = Quad::load (reads + l);
            const auto v = DiffuserAllpass::stored (x, d, gain);
            double written[runLength];
            v.store (written);
            GenDelay::store (lines.chains[l], at, ring.mask, written[0]);
            GenDelay::store (lines.chains[l + 1], at, ring.mask, written[1]);
            x = DiffuserAllpass::passed (d, v, negatedGain);
        }
        double y[runLength];
        x.store (y);
        finish (offset + j, DoublePair::load (y));
    };

    // A run of samples, one per lane, section by section: every read comes before every write (the two
    // chains of renderReference, each a run at a time). Whether the run is contiguous in the rings comes as a
    // type, so each form stores without a test per line.
    const auto renderRun = [&] (const Step& step, std::size_t offset, auto contiguous,
                                const double* bases) HALCYRA_INLINE_LAMBDA
    {
        // Once a cache line of samples.
        if ((ring.position & 7) < static_cast<std::int64_t> (runLength))
            forEachIndex<lineCount> ([&] (auto l) HALCYRA_INLINE_LAMBDA
            {
                GenDelay::prefetch (lines.chains[l], ring.position, ring.mask);
            });

        // All sixteen lines' reads first: they need no value of the chains, and apart, each part's constants
        // fit the registers (SSE2 has sixteen), where together they spilled in every section.
        double reads[lineCount][runLength];
        forEachIndex<lineCount> ([&] (auto l) HALCYRA_INLINE_LAMBDA
        {
            double delay[runLength];
            delaysOf (step, l).store (delay);
            Lanes::readRun4 (lines.chains[l], delay, bases, ring.mask, ring.maxDelay, reads[l], ProvenDelays());
        });

        const auto section = [&] (std::size_t l, Quad x) HALCYRA_INLINE_LAMBDA
        {
            const auto d = Quad::load (reads[l]);
            const auto v = DiffuserAllpass::stored (x, d, gain);
            if constexpr (decltype (contiguous)::value)
                v.store (lines.chains[l] + ring.position);
            else
            {
                double written[runLength];
                v.store (written);
                for (std::size_t j = 0; j < runLength; ++j)
                    GenDelay::store (lines.chains[l], ring.positionAhead (j), ring.mask, written[j]);
            }
            return DiffuserAllpass::passed (d, v, negatedGain);
        };
        auto xA = Quad::load (step.x0), xB = xA;
        forEachIndex<linesPerChain> ([&] (auto k) HALCYRA_INLINE_LAMBDA
        {
            xA = section (2 * k, xA);
            xB = section (2 * k + 1, xB);
        });

        double yA[runLength], yB[runLength];
        xA.store (yA);
        xB.store (yB);
        for (std::size_t j = 0; j < runLength; ++j)
            finish (offset + j, DoublePair (yA[j], yB[j]));
    };

    Step step;
    StepDelays delays;
    std::size_t i = 0;
    for (; i + runLength <= b.n; i += runLength)
    {
        const bool contiguous = ring.runIsContiguous();
        double bases[runLength];
        if (contiguous)
            (Quad (ring.baseAhead (0)) + Quad::load (runOffsets)).store (bases);
        else
            for (std::size_t j = 0; j < runLength; ++j)
                bases[j] = ring.baseAhead (j);

        advance (step, i, runLength, contiguous, bases);
        bool clear = runsClear;
        if (! clear)
        {
            storeDelays (step, delays);
            clear = runReadsOnlyOlderSamples<Quad> (delays, ring.maxDelay, ring.mask);
        }
        if (! clear)
            for (std::size_t j = 0; j < runLength; ++j)
                renderSample (step, delays, i, j);
        else if (contiguous)
            renderRun (step, i, std::true_type(), bases);
        else
            renderRun (step, i, std::false_type(), bases);
        ring.moveOn (runLength);
    }
    for (; i < b.n; ++i)
    {
        advance (step, i, 1, false, nullptr);
        storeDelays (step, delays);
        renderSample (step, delays, i, 0);
        ring.moveOn (1);
    }

    sizeSlew = size;
    preDelaySlew = preDelay;
    tapSteps.finish (phase);
    phasor = phase;
    lowpassA.setState (ends.lowpass.first());
    lowpassB.setState (ends.lowpass.second());
    dcBlockerA.setState (ends.lastInput.first(), ends.lastOutput.first());
    dcBlockerB.setState (ends.lastInput.second(), ends.lastOutput.second());

    const std::int64_t lastWrite = b.n > 0 ? (ring.position + ring.mask) & ring.mask : firstRing;
    preDelayLine.moveTo (ring.position, lastWrite, b.n > 0);
    for (auto& line : chainA)
        line.moveTo (ring.position, lastWrite, b.n > 0);
    for (auto& line : chainB)
        line.moveTo (ring.position, lastWrite, b.n > 0);
}

} // namespace halcyra
