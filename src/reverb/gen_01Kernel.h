#pragma once

// The tank's shared-ring loop. Templates only: each kernel translation unit instantiates it with its own
// Lanes, under its own code-generation options.

#include "reverb/DoublePair.h"
#include "reverb/TankLayout.h"
#include "reverb/gen_01.h"

#include <array>
#include <type_traits>
#include <utility>

namespace halcyra::tank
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

/// Left and right slots of every step in chain order, then one more pair so reads come in fours.
constexpr std::size_t pairedSlots = 2 * stepCount + 2;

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
        data[2 * stepCount] = data[2 * stepCount - 2];
        data[2 * stepCount + 1] = data[2 * stepCount - 1];
    }

    double* data[pairedSlots];
};

/// Both halves' step delays in slot order, with the arithmetic of stepDelays in each lane.
inline void pairedStepDelays (const LfoTaps& taps, DoublePair size, double sampleRate, double* delays) noexcept
{
    const auto rate = DoublePair (sampleRate);
    const auto msPerSecond = DoublePair (1000.0);
    const auto delay = [&] (double leftMs, double rightMs, std::size_t tap)
    {
        return (DoublePair (leftMs, rightMs) * size + DoublePair (taps.ms[tap])) * rate / msPerSecond;
    };

    for (std::size_t s = 0; s < chainSteps; ++s)
        delay (leftLayout.steps[s].nominalMs, rightLayout.steps[s].nominalMs, leftLayout.steps[s].tap).store (delays + 2 * s);
    const auto mainDelay = DoublePair::load (delays + 2 * (chainSteps - 1));
    for (std::size_t s = 0; s < leftLayout.offsetSteps.size(); ++s)
    {
        const auto subtracted = delay (leftLayout.offsetSteps[s].subtractedMs, rightLayout.offsetSteps[s].subtractedMs,
                                       leftLayout.offsetSteps[s].tap);
        (mainDelay - subtracted).store (delays + 2 * (chainSteps + s));
    }
    delays[2 * stepCount] = delays[2 * stepCount - 2];
    delays[2 * stepCount + 1] = delays[2 * stepCount - 1];
}

/// Whether every delay step of both halves is longer than `samples` (false for NaN delays).
inline bool delayStepsLongerThan (double samples, const double* delays) noexcept
{
    bool longer = true;
    for (std::size_t s = 0; s < stepCount; ++s)
        if (! isAllpassStepAt (s))
            longer &= allAbove (DoublePair::load (delays + 2 * s), samples);
    return longer;
}

/// What HalfTaps holds, for both halves: the left half in the first lane.
struct PairedTaps
{
    DoublePair d6, d8, y;
};

/// Calls f (std::integral_constant<std::size_t, s>) for every step s in chain order, unrolled.
template <class F, std::size_t... S>
void forEachStep (F&& f, std::index_sequence<S...>) noexcept
{
    (f (std::integral_constant<std::size_t, S>()), ...);
}

/// The eight taps at the phasor's phase, four at a time.
template <class Lanes>
void updateTaps (LfoTaps& taps, const CosineTable& table, double phase, double depthMs) noexcept
{
    static_assert (LfoTaps::count % 4 == 0);
    for (std::size_t k = 0; k < LfoTaps::count; k += 4)
    {
        double phases[4];
        for (std::size_t j = 0; j < 4; ++j)
            phases[j] = phase + LfoTaps::phases[k + j];
        Lanes::taps4 (table, phases, depthMs, taps.ms.data() + k);
    }
}

/** One sample through both halves, all reads first where they cannot see this sample's writes. The
    steps unroll into straight code.
*/
template <class Lanes>
PairedTaps renderHalves (const PairedLines& lines, DoublePair x, const LfoTaps& taps, DoublePair size, double sampleRate,
                         std::int64_t ring, std::int32_t mask, double maxDelay) noexcept
{
    double delays[pairedSlots];
    pairedStepDelays (taps, size, sampleRate, delays);

    // Once a cache line of samples.
    if ((ring & 7) == 0)
        for (std::size_t slot = 0; slot < 2 * stepCount; ++slot)
            GenDelay::prefetch (lines.data[slot], ring, mask, maxDelay, delays[slot]);

    double reads[pairedSlots];
    const double base = static_cast<double> (ring + mask + 1);
    const double bases[4] { base, base, base, base };
    for (std::size_t k = 0; k < pairedSlots; k += 4)
        Lanes::read4 (lines.data + k, delays + k, bases, mask, maxDelay, reads + k);

    const auto store = [&] (std::size_t s, DoublePair stored)
    {
        stored.storeFirst (lines.data[2 * s] + ring);
        stored.storeSecond (lines.data[2 * s + 1] + ring);
    };
    // A read of more than three samples (and less than the ring) never touches the slot just written.
    const bool delayReadsSeeOnlyOlder = maxDelay > 3.0 && maxDelay <= mask && delayStepsLongerThan (3.0, delays);
    const auto readAfterWrite = [&] (std::size_t slot)
    {
        return delayReadsSeeOnlyOlder ? reads[slot] : Lanes::read1 (lines.data[slot], ring, mask, maxDelay, delays[slot]);
    };

    DoublePair d6 (0.0), d8 (0.0);
    forEachStep ([&] (auto step)
    {
        constexpr std::size_t s = decltype (step)::value;
        if constexpr (isAllpassStep<s>)
        {
            const auto gain = DoublePair (allpassGain<s>);
            const auto y = DoublePair::load (reads + 2 * s) - gain * x;
            store (s, x + gain * y);
            x = y;
        }
        else
        {
            // A short delay reads the write back at once, perhaps through the mirror: keep it current.
            GenDelay::store (lines.data[2 * s], ring, mask, x.first());
            GenDelay::store (lines.data[2 * s + 1], ring, mask, x.second());
            x = DoublePair (readAfterWrite (2 * s), readAfterWrite (2 * s + 1));
        }

        if constexpr (s == firstWetStep)
            d6 = x;
        else if constexpr (s == secondWetStep)
            d8 = x;
    }, std::make_index_sequence<stepCount>());

    // The all-passes' writes to the first frames are repeated past the end, once the sample's reads are done.
    if (ring < GenDelay::mirrorFrames)
        for (std::size_t slot = 0; slot < 2 * stepCount; ++slot)
            lines.data[slot][ring + mask + 1] = lines.data[slot][ring];
    return { d6, d8, x };
}

} // namespace halcyra::tank

namespace halcyra
{

template <class Lanes>
HALCYRA_KERNEL void gen_01::renderFast (const Block& b) noexcept
{
    const BlockCoefficients c (b, sampleRate);
    const auto& table = refs.getCosineTable();
    LfoTaps taps;

    const tank::PairedLines lines (left.lines, right.lines);
    const std::int32_t mask = left.lines[0].getMask();
    const double maxDelay = static_cast<double> (left.lines[0].getMaxDelay());
    std::int64_t ring = left.lines[0].getReadIndex();
    std::int64_t lastWrite = ring;

    for (std::size_t i = 0; i < b.n; ++i)
    {
        const double leftSize = nextLeftSize (b.c.size);
        const double rightSize = rightSizeSlew.next (b.c.size, tank::sizeRiseCoefficient);
        tank::updateTaps<Lanes> (taps, table, phasor.advance (b.c.lfoRate), b.c.lfoDepthMs);

        // In the order of the reference path, in case out3 aliases in2.
        const double leftIn = left.inputLowpass.process (right.loop, c.damping) + b.c.inputGain * b.in1[i];
        b.out3[i] = reverbTime (leftSize, c.logLoopGain);
        const double rightIn = right.inputLowpass.process (left.loop, c.damping) + b.c.inputGain * b.in2[i];
        const auto h = tank::renderHalves<Lanes> (lines, DoublePair (leftIn, rightIn), taps,
                                                  DoublePair (leftSize, rightSize), sampleRate, ring, mask, maxDelay);

        // 0.14 d8 + 0.34 d6 + 0.14 y; the right half adds its first two terms the other way round, which
        // gives the same sum.
        const auto wet = DoublePair (0.14) * h.d8 + DoublePair (0.34) * h.d6 + DoublePair (0.14) * h.y;
        // The halves meet only through last sample's loops, so their four saturations go together.
        const double unsaturated[4] { wet.first(), wet.second(),
                                      left.crossover.process (h.y.first(), c.crossover, c.lowGain, c.highGain),
                                      right.crossover.process (h.y.second(), c.crossover, c.lowGain, c.highGain) };
        double saturated[4];
        Lanes::tanh4 (unsaturated, saturated);

        b.out1[i] = saturated[0];
        b.out2[i] = saturated[1];
        left.loop = saturated[2];
        right.loop = saturated[3];
        lastWrite = ring;
        if (++ring > mask)
            ring = 0;
    }

    // Lines 12 and 13 of each half are stepped but never written.
    for (auto* half : { &left, &right })
        for (std::size_t k = 0; k < linesPerHalf; ++k)
            half->lines[k].moveTo (ring, lastWrite, k < tank::stepCount);
}

} // namespace halcyra
