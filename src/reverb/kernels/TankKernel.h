#pragma once

// The tank's shared-ring loop, compiled once per kernel target: each kernel translation unit instantiates
// it with its own Lanes, under its own code-generation options, and names its target's namespace, where the
// helpers live. A helper left out of line (as without optimisation) is then a symbol of that unit's own, and
// the linker never hands one kernel the other's code.
#ifndef HALCYRA_KERNEL_TARGET
 #error "Define HALCYRA_KERNEL_TARGET, the namespace of this translation unit's kernel target, first"
#endif

#include "reverb/kernels/DelayBounds.h"
#include "reverb/lanes/DoublePair.h"
#include "reverb/kernels/SampleRuns.h"
#include "reverb/kernels/LfoTapSteps.h"
#include "reverb/kernels/SharedRing.h"
#include "reverb/TankAllpass.h"
#include "reverb/TankLayout.h"
#include "reverb/gen_01.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

namespace halcyra::tank::HALCYRA_KERNEL_TARGET
{

/// Whether the halves step alike: the same kinds, lines, gains and taps in the same order.
constexpr bool halvesStepAlike() noexcept
{
    for (std::size_t s = 0; s < leftLayout.steps.size(); ++s)
    {
        const auto& l = leftLayout.steps[s];
        const auto& r = rightLayout.steps[s];
        if (l.kind != r.kind || l.line != r.line || l.gain != r.gain || l.tap != r.tap)
            return false;
    }
    for (std::size_t s = 0; s < leftLayout.offsetSteps.size(); ++s)
    {
        const auto& l = leftLayout.offsetSteps[s];
        const auto& r = rightLayout.offsetSteps[s];
        if (l.line != r.line || l.gain != r.gain || l.tap != r.tap)
            return false;
    }
    return true;
}

// Only the lengths and the two size slews differ, so the halves run as the two lanes of one chain.
static_assert (halvesStepAlike());

constexpr std::size_t chainSteps = leftLayout.steps.size();

// A run takes one step of the LFO taps.
static_assert (runLength == LfoTapRun::length);

template <std::size_t s>
constexpr bool isOffsetStep = s >= chainSteps;

constexpr bool isAllpassStepAt (std::size_t s) noexcept
{
    return s >= chainSteps || leftLayout.steps[s].kind == StepKind::allpass;
}

template <std::size_t s>
constexpr bool isAllpassStep = isAllpassStepAt (s);

template <std::size_t s>
constexpr double allpassGain = isOffsetStep<s> ? leftLayout.offsetSteps[s - chainSteps].gain : leftLayout.steps[s].gain;

constexpr std::size_t lineOf (std::size_t s) noexcept
{
    return s < chainSteps ? leftLayout.steps[s].line : leftLayout.offsetSteps[s - chainSteps].line;
}

constexpr std::size_t tapOf (std::size_t s) noexcept
{
    return s < chainSteps ? leftLayout.steps[s].tap : leftLayout.offsetSteps[s - chainSteps].tap;
}

/// Left and right slots of every step in chain order, then one more pair so reads come in fours.
constexpr std::size_t pairedSlots = 2 * stepCount + 2;
constexpr std::size_t usedSlots = 2 * stepCount;

/// What an advance leaves for the samples it stepped (one per lane): the left half's sizes, for the
/// reverb-time estimate, and every slot's delay in samples.
struct Step
{
    double leftSizes[runLength];
    double delays[usedSlots][runLength];
};

/// Both halves' lines, interleaved as the slots are (the last pair repeats the one before).
struct PairedLines
{
    using Lines = std::array<GenDelay, ReverbDataRefs::tankLinesPerHalf>;

    PairedLines (Lines& left, Lines& right) noexcept
    {
        for (std::size_t s = 0; s < stepCount; ++s)
        {
            data[2 * s] = left[lineOf (s)].getData();
            data[2 * s + 1] = right[lineOf (s)].getData();
        }
        data[usedSlots] = data[usedSlots - 2];
        data[usedSlots + 1] = data[usedSlots - 1];
    }

    double* data[pairedSlots];
};

/// Per slot, the length in ms at size 1 that the size slew scales: the step's own, or for the offset
/// steps the subtracted line's.
constexpr std::array<double, usedSlots> nominalMs() noexcept
{
    std::array<double, usedSlots> nominal {};
    for (std::size_t s = 0; s < chainSteps; ++s)
    {
        nominal[2 * s] = leftLayout.steps[s].nominalMs;
        nominal[2 * s + 1] = rightLayout.steps[s].nominalMs;
    }
    for (std::size_t s = 0; s < leftLayout.offsetSteps.size(); ++s)
    {
        nominal[2 * (chainSteps + s)] = leftLayout.offsetSteps[s].subtractedMs;
        nominal[2 * (chainSteps + s) + 1] = rightLayout.offsetSteps[s].subtractedMs;
    }
    return nominal;
}

/// Every slot's length at the sizes of a run's samples (nominal ms times the half's size), one per lane.
template <class Quad>
HALCYRA_LANE_GENERIC void sizedLengths (Quad leftSize, Quad rightSize,
                                        double (&sizedMs)[usedSlots][runLength]) noexcept
{
    constexpr auto nominal = nominalMs();
    forEachIndex<usedSlots> ([&] (auto slot) HALCYRA_INLINE_LAMBDA
    {
        (Quad (nominal[slot]) * (slot % 2 == 0 ? leftSize : rightSize)).store (sizedMs[slot]);
    });
}

/** Every slot's delay in samples for a run, from its sized length and taps one sample per lane. Rounded as
    delaySamples rounds: the reads' positions turn a delay's last bit into a different fraction often
    enough that a rounding of its own takes the tail beyond the core's 1e-12 of the reference path.
*/
template <class Lanes, class Quad>
HALCYRA_LANE_GENERIC void runDelays (const double (&tapMs)[LfoTaps::count][runLength],
                                     const double (&sizedMs)[usedSlots][runLength], double sampleRate,
                                     double (&delays)[usedSlots][runLength]) noexcept
{
    const Quad rate (sampleRate);
    forEachIndex<usedSlots> ([&] (auto slot) HALCYRA_INLINE_LAMBDA
    {
        const auto ms = Quad::load (sizedMs[slot]) + Quad::load (tapMs[tapOf (slot / 2)]);
        const auto samples = Lanes::divide (ms * rate, 1000.0, 0.001);
        if constexpr (slot < 2 * chainSteps)
            samples.store (delays[slot]);
        else
            (Quad::load (delays[2 * (chainSteps - 1) + slot % 2]) - samples).store (delays[slot]);
    });
}

/// The first delay step: from its output on, a chain takes nothing from the sample's input.
constexpr std::size_t firstDelayStep() noexcept
{
    std::size_t s = 0;
    while (isAllpassStepAt (s))
        ++s;
    return s;
}

constexpr std::size_t loopFreeStep = firstDelayStep();
static_assert (loopFreeStep <= firstWetStep && firstWetStep < secondWetStep);

/// The outputs a wet signal is made of, as they pass: V holds both halves of a sample, or a run of a half.
template <class V>
struct WetTaps
{
    template <class Step>
    void operator() (Step, V x) noexcept
    {
        if constexpr (Step::value == firstWetStep)
            d6 = x;
        else if constexpr (Step::value == secondWetStep)
            d8 = x;
    }

    /// 0.14 d8 + 0.34 d6 + 0.14 y; the right half adds its first two terms the other way round, which
    /// gives the same sum.
    V wet (V y) const noexcept { return V (0.14) * d8 + V (0.34) * d6 + V (0.14) * y; }

    V d6 { 0.0 }, d8 { 0.0 };
};

/// Sees no step's output.
struct NoTaps
{
    template <class Step, class V>
    void operator() (Step, V) const noexcept {}
};

/** Steps `from` to `to` - 1 of a chain, unrolled into straight code, on V: a pair of both halves' samples,
    or one half's run of samples. `read (s)` gives step s's line outputs (for a delay step after
    `store (s, x)` has stored its input), `store (s, v)` stores v, `taps (s, x)` sees each step's output.
*/
template <std::size_t from, std::size_t to, class V, class Read, class Store, class Taps>
HALCYRA_LANE_GENERIC V runSteps (V x, Read&& read, Store&& store, Taps&& taps) noexcept
{
    forEachIndex<to - from> ([&] (auto k) HALCYRA_INLINE_LAMBDA
    {
        constexpr std::size_t s = from + decltype (k)::value;
        const std::integral_constant<std::size_t, s> step {};
        if constexpr (isAllpassStep<s>)
        {
            const V gain (allpassGain<s>);
            const auto y = TankAllpass::passed (read (step), x, gain);
            store (step, TankAllpass::stored (x, y, gain));
            x = y;
        }
        else
        {
            store (step, x);
            x = read (step);
        }
        taps (step, x);
    });
    return x;
}

} // namespace halcyra::tank::HALCYRA_KERNEL_TARGET

namespace halcyra
{

template <class Lanes>
HALCYRA_KERNEL void gen_01::renderFast (const Block& b) noexcept
{
    using namespace tank;
    using namespace tank::HALCYRA_KERNEL_TARGET;
    using Quad = typename Lanes::Quad;
    const BlockCoefficients c (b, sampleRate);
    const auto& table = refs.getCosineTable();
    const double reverbTimePerSize = c.logLoopGain != 0.0 ? 0.45 * -3.0 / c.logLoopGain : 0.0;

    const PairedLines lines (left.lines, right.lines);
    SharedRing ring { left.lines[0].getMask(), static_cast<double> (left.lines[0].getMaxDelay()),
                      left.lines[0].getReadIndex() };

    // The halves' filters side by side, left in the first lane.
    BasicLoopCrossover<DoublePair> crossovers (left.crossover, right.crossover);
    const auto lowGain = DoublePair (c.lowGain), highGain = DoublePair (c.highGain);
    DoublePair loops (left.loop, right.loop);

    // The sizes, every slot's length at them and every slot's delay for up to runLength samples. Sizes at
    // rest stay there for the whole block (their target holds for the block), and so do the lengths.
    const double leftCoefficient = b.c.size > leftSizeSlew.getValue() ? sizeRiseCoefficient : leftSizeFallCoefficient;
    const bool sizesSettled = leftSizeSlew.isSettled (b.c.size, leftCoefficient)
                           && rightSizeSlew.isSettled (b.c.size, sizeRiseCoefficient);
    Step step;
    double rightSizes[runLength] {};
    double sizedMs[usedSlots][runLength] {};
    std::fill_n (step.leftSizes, runLength, 0.0);
    if (sizesSettled)
    {
        std::fill_n (step.leftSizes, runLength, leftSizeSlew.getValue());
        sizedLengths (Quad (leftSizeSlew.getValue()), Quad (rightSizeSlew.getValue()), sizedMs);
    }
    LfoTapSteps<Lanes> tapSteps (b.lfoTaps);

    // The state every sample advances (renderReference's size slews, phasor and taps) and every slot's
    // delay (its stepDelays), for `count` samples.
    const auto advance = [&] (Step& current, std::size_t, std::size_t count) HALCYRA_INLINE_LAMBDA
    {
        if (! sizesSettled)
        {
            for (std::size_t j = 0; j < count; ++j)
            {
                current.leftSizes[j] = nextLeftSize (b.c.size);
                rightSizes[j] = rightSizeSlew.next (b.c.size, sizeRiseCoefficient);
            }
            sizedLengths (Quad::load (current.leftSizes), Quad::load (rightSizes), sizedMs);
        }
        const auto& taps = tapSteps.step (phasor, table, b.c.lfoRate, b.c.lfoDepthMs, count);
        runDelays<Lanes, Quad> (taps.ms, sizedMs, sampleRate, current.delays);
    };

    // Both halves' chain inputs for one sample, from last sample's loops.
    const auto chainInputs = [&] (double in1, double in2) HALCYRA_INLINE_LAMBDA
    {
        return DoublePair (left.inputLowpass.process (loops.second(), c.damping) + b.c.inputGain * in1,
                           right.inputLowpass.process (loops.first(), c.damping) + b.c.inputGain * in2);
    };

    // Sample j of a step on its own (sample `offset + j` of the block), its reads first where they cannot
    // see its own writes: renderReference's sample, both halves' runChain side by side.
    const auto renderSample = [&] (const Step& current, std::size_t offset, std::size_t j) HALCYRA_INLINE_LAMBDA
    {
        double sampleDelays[pairedSlots], reads[pairedSlots];
        for (std::size_t slot = 0; slot < usedSlots; ++slot)
            sampleDelays[slot] = current.delays[slot][j];
        std::copy_n (sampleDelays + usedSlots - 2, 2, sampleDelays + usedSlots);
        const auto at = ring.positionAhead (j);
        const double base = ring.baseAhead (j);
        const double bases[4] { base, base, base, base };
        for (std::size_t k = 0; k < pairedSlots; k += 4)
            Lanes::read4 (lines.data + k, sampleDelays + k, bases, ring.mask, ring.maxDelay, reads + k);

        // A read of more than three samples (and less than the ring) never touches the frame just written.
        bool delayReadsSeeOnlyOlder = ring.maxDelay > 3.0 && ring.maxDelay <= ring.mask;
        for (std::size_t s = 0; s < stepCount; ++s)
            if (! isAllpassStepAt (s))
                delayReadsSeeOnlyOlder &= allAbove (DoublePair::load (sampleDelays + 2 * s), 3.0);
        const auto read = [&] (auto s) HALCYRA_INLINE_LAMBDA
        {
            if (isAllpassStep<decltype (s)::value> || delayReadsSeeOnlyOlder)
                return DoublePair::load (reads + 2 * s);
            return DoublePair (Lanes::read1 (lines.data[2 * s], at, ring.mask, ring.maxDelay, sampleDelays[2 * s]),
                               Lanes::read1 (lines.data[2 * s + 1], at, ring.mask, ring.maxDelay, sampleDelays[2 * s + 1]));
        };
        const auto store = [&] (auto s, DoublePair v) HALCYRA_INLINE_LAMBDA
        {
            GenDelay::store (lines.data[2 * s], at, ring.mask, v.first());
            GenDelay::store (lines.data[2 * s + 1], at, ring.mask, v.second());
        };

        // In the order of the reference path, in case out3 aliases in2.
        const std::size_t i = offset + j;
        const double in1 = b.in1[i];
        b.out3[i] = current.leftSizes[j] * reverbTimePerSize;
        const double in2 = b.in2[i];
        WetTaps<DoublePair> taps;
        const auto y = runSteps<0, stepCount> (chainInputs (in1, in2), read, store, taps);
        // The halves meet only through last sample's loops, so their four saturations go together.
        auto wet = taps.wet (y);
        loops = crossovers.process (y, c.crossover, lowGain, highGain);
        Lanes::tanhPairs (wet, loops);
        b.out1[i] = wet.first();
        b.out2[i] = wet.second();
    };

    // A run of samples whose reads all lie before it and whose delays all lie within the lines: one read
    // per line for the whole run, without the clamps. From the first delay step on, the chains take nothing
    // from the run's inputs, so each half's run goes through them as one vector; the steps before, and the
    // filters, go sample by sample. The same arithmetic as renderReference's samples, in another order.
    const auto renderRun = [&] (const Step& current, std::size_t offset) HALCYRA_INLINE_LAMBDA
    {
        // Once a cache line of samples.
        if ((ring.position & 7) < static_cast<std::int64_t> (runLength))
            forEachIndex<usedSlots> ([&] (auto slot) HALCYRA_INLINE_LAMBDA
            {
                GenDelay::prefetch (lines.data[slot], ring.position, ring.mask);
            });

        double bases[runLength];
        for (std::size_t j = 0; j < runLength; ++j)
            bases[j] = ring.baseAhead (j);
        double reads[usedSlots][runLength];
        forEachIndex<usedSlots> ([&] (auto slot) HALCYRA_INLINE_LAMBDA
        {
            Lanes::readRun4 (lines.data[slot], current.delays[slot], bases, ring.mask, ring.maxDelay, reads[slot], ProvenDelays());
        });

        // The inputs before any output, and in the order of the reference path, in case out3 aliases in2.
        double in1[runLength], in2[runLength];
        Quad::load (b.in1 + offset).store (in1);
        (Quad::load (current.leftSizes) * Quad (reverbTimePerSize)).store (b.out3 + offset);
        Quad::load (b.in2 + offset).store (in2);

        // The stores go straight to the lines (no read of the run sees them); the first frames' mirror
        // follows once the run is done.
        const bool wraps = ! ring.runEndsBeforeWrap();
        double ys[2][runLength];
        forEachIndex<2> ([&] (auto half) HALCYRA_INLINE_LAMBDA
        {
            const auto read = [&] (auto s) HALCYRA_INLINE_LAMBDA { return Quad::load (reads[2 * s + half]); };
            const auto store = [&] (auto s, Quad v) HALCYRA_INLINE_LAMBDA
            {
                double* const line = lines.data[2 * s + half];
                if (! wraps)
                {
                    v.store (line + ring.position);
                    return;
                }
                double run[runLength];
                v.store (run);
                for (std::size_t j = 0; j < runLength; ++j)
                    line[ring.positionAhead (j)] = run[j];
            };
            WetTaps<Quad> taps;
            const std::integral_constant<std::size_t, loopFreeStep> first {};
            taps (first, read (first));
            const auto y = runSteps<loopFreeStep + 1, stepCount> (read (first), read, store, taps);
            y.store (ys[half]);
            double wet[runLength];
            taps.wet (y).store (wet);
            Lanes::tanh4 (wet, (half == 0 ? b.out1 : b.out2) + offset);
        });

        // Sample j's steps before the first delay step, from last sample's loops.
        const auto inputSteps = [&] (std::size_t j) HALCYRA_INLINE_LAMBDA
        {
            const auto at = ring.positionAhead (j);
            const auto read = [&] (auto s) HALCYRA_INLINE_LAMBDA
            {
                return DoublePair (reads[2 * s][j], reads[2 * s + 1][j]);
            };
            const auto store = [&] (auto s, DoublePair v) HALCYRA_INLINE_LAMBDA
            {
                v.storeFirst (lines.data[2 * s] + at);
                v.storeSecond (lines.data[2 * s + 1] + at);
            };
            const auto x = runSteps<0, loopFreeStep> (chainInputs (in1[j], in2[j]), read, store, NoTaps());
            store (std::integral_constant<std::size_t, loopFreeStep>(), x);
        };

        // The halves meet only through the loops, which reach the other half's input a sample later; two
        // samples' loops saturate together.
        static_assert (runLength % 2 == 0);
        for (std::size_t j = 0; j < runLength; j += 2)
        {
            const auto crossover = [&] (std::size_t k) HALCYRA_INLINE_LAMBDA
            {
                return crossovers.process (DoublePair (ys[0][k], ys[1][k]), c.crossover, lowGain, highGain);
            };
            auto first = crossover (j);
            auto second = crossover (j + 1);
            Lanes::tanhPairs (first, second);
            inputSteps (j);
            loops = first;
            inputSteps (j + 1);
            loops = second;
        }

        for (std::size_t j = 0; j < runLength; ++j)
            if (const auto at = ring.positionAhead (j); at < GenDelay::mirrorFrames)
                for (auto* line : lines.data)
                    line[at + ring.mask + 1] = line[at];
    };

    // Once the sizes have grown past the start, whole blocks pass without a look at every run's delays:
    // a block's delays known to stay above the runs' shortest and within the lines.
    const double samplesPerMs = sampleRate / 1000.0;
    const auto halfIsClear = [&] (double shortestMs, double longestMs, const ParamSlew& size) HALCYRA_INLINE_LAMBDA
    {
        return blockRunsReadOnlyOlderSamples (shortestMs, longestMs, size.getValue(), b.c.size, b.c.lfoDepthMs,
                                              samplesPerMs, ring.maxDelay, ring.mask);
    };
    constexpr double leftShortestMs = shortestNominalMs (leftLayout), leftLongestMs = longestNominalMs (leftLayout);
    constexpr double rightShortestMs = shortestNominalMs (rightLayout), rightLongestMs = longestNominalMs (rightLayout);
    const bool everyRunReadsOnlyOlderSamples = halfIsClear (leftShortestMs, leftLongestMs, leftSizeSlew)
                                            && halfIsClear (rightShortestMs, rightLongestMs, rightSizeSlew);
    const auto batched = [&] (const Step& current) HALCYRA_INLINE_LAMBDA
    {
        return everyRunReadsOnlyOlderSamples || runReadsOnlyOlderSamples<Quad> (current.delays, ring.maxDelay, ring.mask);
    };
    renderInRuns<runLength> (b.n, step, advance, batched, renderRun, renderSample,
                             [&] (std::size_t count) HALCYRA_INLINE_LAMBDA { ring.moveOn (count); });

    tapSteps.finish (phasor);
    left.crossover.takeLane (crossovers, false);
    right.crossover.takeLane (crossovers, true);
    left.loop = loops.first();
    right.loop = loops.second();

    // Lines 12 and 13 of each half are stepped but never written.
    const std::int64_t lastWrite = (ring.position + ring.mask) & ring.mask;
    for (auto* half : { &left, &right })
        for (std::size_t k = 0; k < linesPerHalf; ++k)
            half->lines[k].moveTo (ring.position, lastWrite, k < stepCount);
}

} // namespace halcyra
