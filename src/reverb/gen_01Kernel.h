#pragma once

// The tank's shared-ring loop. Templates only: each kernel translation unit instantiates it with its own
// Lanes, under its own code-generation options.

#include "reverb/TankLayout.h"
#include "reverb/gen_01.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace halcyra::tank
{

/// One half's lines in chain order (the twelfth slot repeats the last so reads come in fours).
struct ChainLines
{
    ChainLines (const HalfLayout& layout, std::array<GenDelay, ReverbDataRefs::tankLinesPerHalf>& lines) noexcept
    {
        for (std::size_t s = 0; s < layout.steps.size(); ++s)
            data[s] = lines[layout.steps[s].line].getData();
        for (std::size_t s = 0; s < layout.offsetSteps.size(); ++s)
            data[layout.steps.size() + s] = lines[layout.offsetSteps[s].line].getData();
        data[stepCount] = data[stepCount - 1];
    }

    double* data[stepCount + 1];
};

/// Calls f (std::integral_constant<std::size_t, s>) for every step s in chain order, unrolled.
template <class F, std::size_t... S>
void forEachStep (F&& f, std::index_sequence<S...>) noexcept
{
    (f (std::integral_constant<std::size_t, S>()), ...);
}

template <const HalfLayout& layout, std::size_t s>
constexpr bool isOffsetStep = s >= layout.steps.size();

template <const HalfLayout& layout, std::size_t s>
constexpr bool isAllpassStep = isOffsetStep<layout, s> || layout.steps[s].kind == StepKind::allpass;

template <const HalfLayout& layout, std::size_t s>
constexpr double allpassGain = isOffsetStep<layout, s> ? layout.offsetSteps[s - layout.steps.size()].gain : layout.steps[s].gain;

/** One sample through a half, all reads first where they cannot see this sample's writes. The layout is
    a template argument so the chain unrolls into straight code for its own steps.
*/
template <class Lanes, const HalfLayout& layout>
HalfTaps renderHalf (const ChainLines& lines, double x, const LfoTaps& taps, double size, double sampleRate,
                     std::int64_t ring, std::int32_t mask, double maxDelay) noexcept
{
    double delays[stepCount + 1];
    const auto computed = stepDelays (layout, taps, size, sampleRate);
    std::copy (computed.begin(), computed.end(), delays);
    delays[stepCount] = delays[stepCount - 1];

    double reads[stepCount + 1];
    for (std::size_t s = 0; s < stepCount + 1; s += 4)
        Lanes::read4 (lines.data + s, delays + s, ring, mask, maxDelay, reads + s);

    HalfTaps result {};
    forEachStep ([&] (auto step)
    {
        constexpr std::size_t s = decltype (step)::value;
        double* const line = lines.data[s];
        if constexpr (isAllpassStep<layout, s>)
        {
            constexpr double gain = allpassGain<layout, s>;
            const double y = reads[s] - gain * x;
            GenDelay::store (line, ring, mask, x + gain * y);
            x = y;
        }
        else
        {
            GenDelay::store (line, ring, mask, x);
            // A read of more than three samples (and less than the ring) never touches the slot just written.
            const double clamped = GenDelay::clampDelay (delays[s], maxDelay);
            x = clamped > 3.0 && clamped <= mask ? reads[s] : GenDelay::interpolate (line, ring, mask, maxDelay, delays[s]);
        }

        if constexpr (s == firstWetStep)
            result.d6 = x;
        else if constexpr (s == secondWetStep)
            result.d8 = x;
    }, std::make_index_sequence<stepCount>());
    result.y = x;
    return result;
}

} // namespace halcyra::tank

namespace halcyra
{

template <class Lanes>
void gen_01::renderFast (const Block& b) noexcept
{
    const BlockCoefficients c (b, sampleRate);
    const auto& table = refs.getCosineTable();
    LfoTaps taps;

    const tank::ChainLines leftLines (tank::leftLayout, left.lines);
    const tank::ChainLines rightLines (tank::rightLayout, right.lines);
    const std::int32_t mask = left.lines[0].getMask();
    const double maxDelay = static_cast<double> (left.lines[0].getMaxDelay());
    std::int64_t ring = left.lines[0].getReadIndex();
    std::int64_t lastWrite = ring;

    for (std::size_t i = 0; i < b.n; ++i)
    {
        const double leftSize = nextLeftSize (b.size);
        const double rightSize = rightSizeSlew.next (b.size, tank::sizeRiseCoefficient);
        Lanes::updateTaps (taps, table, phasor.advance (b.lfoRate), b.lfoDepthMs);

        const double leftIn = left.inputLowpass.process (right.loop, c.damping) + b.inputGain * b.in1[i];
        const auto l = tank::renderHalf<Lanes, tank::leftLayout> (leftLines, leftIn, taps, leftSize, sampleRate, ring, mask, maxDelay);
        b.out3[i] = reverbTime (leftSize, c.logLoopGain);

        const double rightIn = right.inputLowpass.process (left.loop, c.damping) + b.inputGain * b.in2[i];
        const auto r = tank::renderHalf<Lanes, tank::rightLayout> (rightLines, rightIn, taps, rightSize, sampleRate, ring, mask, maxDelay);

        // The halves meet only through last sample's loops, so their four saturations go together.
        const double unsaturated[4] { 0.14 * l.d8 + 0.34 * l.d6 + 0.14 * l.y,
                                      0.34 * r.d6 + 0.14 * r.d8 + 0.14 * r.y,
                                      left.crossover.process (l.y, c.crossover, c.lowGain, c.highGain),
                                      right.crossover.process (r.y, c.crossover, c.lowGain, c.highGain) };
        double saturated[4];
        Lanes::tanh4 (vectorTanh, unsaturated, saturated);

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
