#include "reverb/gen_02.h"

#include "reverb/DiffuserAllpass.h"
#include "reverb/LfoTaps.h"

#include <utility>

namespace halcyra
{
namespace
{
    /// A line's length at size 1 in ms (single-precision values carried as doubles) and its LFO tap.
    struct DiffuserTap
    {
        double nominalMs;
        std::size_t phaseIndex;
    };

    // The chains use the eight taps in opposite orders, so each tap modulates one line in each.
    constexpr DiffuserTap chainATaps[] = {
        { 32.869998931884766, 7 }, { 36.150001525878906, 6 }, { 41.720001220703125, 5 }, { 46.400001525878906, 4 },
        { 52.45000076293945, 3 },  { 57.720001220703125, 2 }, { 65.02999877929688, 1 },  { 73.69000244140625, 0 },
    };
    constexpr DiffuserTap chainBTaps[] = {
        { 30.59000015258789, 0 }, { 35.45000076293945, 1 }, { 38.11000061035156, 2 }, { 43.56999969482422, 3 },
        { 49.33000183105469, 4 }, { 55.75, 5 },             { 62.099998474121094, 6 }, { 70.12999725341797, 7 },
    };

    constexpr double sizeSlewCoefficient = 5e-4;
    constexpr double preDelaySlewCoefficient = 0.002;

    template <std::size_t... I>
    std::array<GenDelay, sizeof...(I)> makeLines (ReverbDataRefs& refs, std::size_t first, std::index_sequence<I...>)
    {
        return { GenDelay (refs, first + I)... };
    }
} // namespace

gen_02::gen_02 (ReverbDataRefs& dataRefs)
    : refs (dataRefs),
      preDelayLine (refs, ReverbDataRefs::firstDiffuserLine),
      chainA (makeLines (refs, ReverbDataRefs::firstDiffuserLine + 1, std::make_index_sequence<linesPerChain>())),
      chainB (makeLines (refs, ReverbDataRefs::firstDiffuserLine + 1 + linesPerChain,
                         std::make_index_sequence<linesPerChain>()))
{
}

void gen_02::dspSetup (double newSampleRate, bool force)
{
    if (isSetUp && ! force)
        return;

    sampleRate = newSampleRate;
    preDelayLine.setup (sampleRate);
    for (auto& line : chainA)
        line.setup (sampleRate);
    for (auto& line : chainB)
        line.setup (sampleRate);
    phasor.setSampleRate (sampleRate);
    dcBlockerA.reset();
    dcBlockerB.reset();
    isSetUp = true;
}

void gen_02::process (const double* in1, const double* in2,
                      double lfoRate, double preDelayMs, double size, double dampHz,
                      double lfoDepthMs, double allpassGain, double inputGain,
                      double* out1, double* out2, std::size_t n) noexcept
{
    const double p = DampingLowpass::coefficient (dampHz, sampleRate);
    const double g = allpassGain;
    const auto& table = refs.getCosineTable();
    LfoTaps taps;

    for (std::size_t i = 0; i < n; ++i)
    {
        const double o = sizeSlew.next (size, sizeSlewCoefficient);
        const double m = phasor.advance (lfoRate);
        taps.update (table, m, lfoDepthMs);
        const auto delayOf = [&] (const DiffuserTap& tap)
        {
            return (taps.ms[tap.phaseIndex] + o * tap.nominalMs) * sampleRate * 0.001;
        };

        const double pd = preDelaySlew.next (preDelayMs, preDelaySlewCoefficient);
        // Written before it is read, so a pre-delay of 0 passes the current sample.
        preDelayLine.write (in1[i] + in2[i]);
        const double x0 = preDelayLine.read (pd * sampleRate * 0.001) * inputGain;

        double x = x0;
        for (std::size_t k = 0; k < linesPerChain; ++k)
            x = DiffuserAllpass::process (chainA[k], x, g, delayOf (chainATaps[k]));
        const double outA = dcBlockerA.process (lowpassA.process (x, p));

        x = x0;
        for (std::size_t k = 0; k < linesPerChain; ++k)
            x = DiffuserAllpass::process (chainB[k], x, g, delayOf (chainBTaps[k]));
        const double outB = dcBlockerB.process (lowpassB.process (x, p));

        out2[i] = outA;
        out1[i] = outB;

        preDelayLine.step();
        for (auto& line : chainA)
            line.step();
        for (auto& line : chainB)
            line.step();
    }
}

} // namespace halcyra
