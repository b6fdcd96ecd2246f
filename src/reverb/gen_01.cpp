#include "reverb/gen_01.h"

#include "reverb/LfoTaps.h"
#include "reverb/TankAllpass.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace halcyra
{
namespace
{
    enum class StepKind
    {
        allpass, ///< TankAllpass on the line
        delay    ///< write, then read
    };

    /// One step of a half's chain: its line (0 for DL1/dlL1), its nominal length at size 1 and its LFO tap.
    struct ChainStep
    {
        StepKind kind;
        std::size_t line;
        double gain;
        double nominalMs;
        std::size_t tap;
    };

    /// The last two all-passes, whose delay is the main all-pass's delay minus that of a shorter virtual line.
    struct OffsetStep
    {
        std::size_t line;
        double gain;
        double subtractedMs;
        std::size_t tap;
    };

    struct HalfLayout
    {
        std::array<ChainStep, 9> steps;      ///< the last one is the main all-pass
        std::array<OffsetStep, 2> offsetSteps;
    };

    constexpr auto ap = StepKind::allpass;
    constexpr auto dl = StepKind::delay;

    // Steps 3 and 7 (index 2 and 6) are the wet taps; the halves differ in the lengths from step 3 on.
    constexpr HalfLayout leftLayout {
        { { { ap, 3, 0.3, 8.0, 3 }, { ap, 4, 0.3, 12.0, 4 }, { dl, 5, 0.0, 4.0, 5 }, { dl, 6, 0.0, 17.0, 6 },
            { ap, 9, 0.5, 87.0, 5 }, { ap, 10, 0.25, 62.0, 6 }, { dl, 7, 0.0, 31.0, 7 }, { dl, 8, 0.0, 3.0, 4 },
            { ap, 0, 0.5, 120.0, 0 } } },
        { { { 1, 0.25, 76.0, 1 }, { 2, 0.25, 30.0, 2 } } },
    };
    constexpr HalfLayout rightLayout {
        { { { ap, 3, 0.3, 8.0, 3 }, { ap, 4, 0.3, 12.0, 4 }, { dl, 5, 0.0, 3.9, 5 }, { dl, 6, 0.0, 31.0, 6 },
            { ap, 9, 0.5, 43.0, 5 }, { ap, 10, 0.25, 44.0, 6 }, { dl, 7, 0.0, 17.0, 7 }, { dl, 8, 0.0, 8.0, 4 },
            { ap, 0, 0.5, 111.0, 0 } } },
        { { { 1, 0.25, 37.0, 1 }, { 2, 0.25, 15.0, 2 } } },
    };

    constexpr std::size_t firstWetStep = 2;
    constexpr std::size_t secondWetStep = 6;

    constexpr double sizeRiseCoefficient = 5e-4;
    constexpr double leftSizeFallCoefficient = 0.0006666666666666666;

    /// The signals a half's wet output is made of.
    struct HalfTaps
    {
        double d6; ///< after step 3
        double d8; ///< after step 7
        double y;  ///< after the last all-pass
    };

    HalfTaps runChain (std::array<GenDelay, ReverbDataRefs::tankLinesPerHalf>& lines, const HalfLayout& layout,
                       double x, double size, const LfoTaps& taps, double sampleRate) noexcept
    {
        const auto delayOf = [&] (double nominalMs, std::size_t tap)
        {
            return (nominalMs * size + taps.ms[tap]) * sampleRate / 1000.0;
        };

        HalfTaps result {};
        double mainDelay = 0.0;
        for (std::size_t s = 0; s < layout.steps.size(); ++s)
        {
            const auto& step = layout.steps[s];
            auto& line = lines[step.line];
            mainDelay = delayOf (step.nominalMs, step.tap);
            if (step.kind == StepKind::allpass)
            {
                x = TankAllpass::process (line, x, step.gain, mainDelay);
            }
            else
            {
                line.write (x);
                x = line.read (mainDelay);
            }

            if (s == firstWetStep)
                result.d6 = x;
            else if (s == secondWetStep)
                result.d8 = x;
        }

        for (const auto& step : layout.offsetSteps)
            x = TankAllpass::process (lines[step.line], x, step.gain, mainDelay - delayOf (step.subtractedMs, step.tap));

        result.y = x;
        return result;
    }

    template <std::size_t... I>
    std::array<GenDelay, sizeof...(I)> makeLines (ReverbDataRefs& refs, std::size_t first, std::index_sequence<I...>)
    {
        return { GenDelay (refs, first + I)... };
    }
} // namespace

gen_01::Half::Half (ReverbDataRefs& refs, std::size_t firstRef)
    : lines (makeLines (refs, firstRef, std::make_index_sequence<linesPerHalf>()))
{
}

gen_01::gen_01 (ReverbDataRefs& dataRefs)
    : refs (dataRefs),
      left (refs, ReverbDataRefs::firstTankLeftLine),
      right (refs, ReverbDataRefs::firstTankRightLine)
{
}

void gen_01::dspSetup (double newSampleRate, bool force)
{
    if (isSetUp && ! force)
        return;

    sampleRate = newSampleRate;
    for (auto& line : left.lines)
        line.setup (sampleRate);
    for (auto& line : right.lines)
        line.setup (sampleRate);
    phasor.setSampleRate (sampleRate);
    isSetUp = true;
}

void gen_01::process (const double* in1, const double* in2,
                      double crossoverHz, double lfoDepthMs, double size, double lfoRate,
                      double inputGain, double feedback, double dampHz, double bassMult,
                      double* out1, double* out2, double* out3, std::size_t n) noexcept
{
    if (n == 0)
        return;

    const double p = DampingLowpass::coefficient (dampHz, sampleRate);
    const auto crossover = LoopCrossover::coefficients (crossoverHz, sampleRate);
    const double lowGain = feedback * bassMult;
    const double highGain = feedback;
    // The loop is 0.45 s long at size 1 and loses 0.93 * feedback per pass.
    const double logLoopGain = std::log10 (std::max (1e-10, 0.93 * feedback));
    const auto& table = refs.getCosineTable();
    LfoTaps taps;

    for (std::size_t i = 0; i < n; ++i)
    {
        const double leftSize = leftSizeSlew.next (size, size > leftSizeSlew.getValue() ? sizeRiseCoefficient
                                                                                        : leftSizeFallCoefficient);
        const double rightSize = rightSizeSlew.next (size, sizeRiseCoefficient);
        taps.update (table, phasor.advance (lfoRate), lfoDepthMs);

        const double leftIn = left.inputLowpass.process (right.loop, p) + inputGain * in1[i];
        const auto l = runChain (left.lines, leftLayout, leftIn, leftSize, taps, sampleRate);
        const double wetLeft = std::tanh (0.14 * l.d8 + 0.34 * l.d6 + 0.14 * l.y);
        out3[i] = logLoopGain != 0.0 ? (leftSize * 450.0 / 1000.0) * -3.0 / logLoopGain : 0.0;
        const double nextLeftLoop = std::tanh (left.crossover.process (l.y, crossover, lowGain, highGain));

        const double rightIn = right.inputLowpass.process (left.loop, p) + inputGain * in2[i];
        const auto r = runChain (right.lines, rightLayout, rightIn, rightSize, taps, sampleRate);
        const double wetRight = std::tanh (0.34 * r.d6 + 0.14 * r.d8 + 0.14 * r.y);
        const double nextRightLoop = std::tanh (right.crossover.process (r.y, crossover, lowGain, highGain));

        out1[i] = wetLeft;
        out2[i] = wetRight;
        left.loop = nextLeftLoop;
        right.loop = nextRightLoop;
        for (auto& line : left.lines)
            line.step();
        for (auto& line : right.lines)
            line.step();
    }
}

} // namespace halcyra
