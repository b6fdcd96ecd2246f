/*
 * Renders a reverb tank of two cross-coupled halves and manages its delay lines. process packs its
 * arguments into a Block and hands it through the kernel dispatch to renderReference or
 * renderFast. In the reference loop each half takes the other half's damped loop value plus its
 * own input through runChain, and the result becomes a wet sum and a new loop value. The halves
 * meet only through those loop values, one sample apart. dspSetup has to come before the first
 * block, as it sets up the lines and gives the phasor its rate.
 */
#include "reverb/gen_01.h"

#include "reverb/LfoTaps.h"
#include "reverb/kernels/KernelDispatch.h"
#include "reverb/TankAllpass.h"
#include "reverb/TankLayout.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{
namespace
{
    using Lines = std::array<GenDelay, ReverbDataRefs::tankLinesPerHalf>;

    // Carries one sample through the steps in order, each step's output being the next one's
    // input. The lines are not advanced here, so the caller must step them afterwards.
    tank::HalfTaps runChain (Lines& lines, const tank::HalfLayout& layout, double x, const std::array<double, tank::stepCount>& delays) noexcept
    {
        tank::HalfTaps taps {};
        for (std::size_t s = 0; s < tank::stepCount; ++s)
        {
            // Step indices run on past the main steps into offsetSteps, which are all all-passes
            // and have no kind to test.
            const bool isOffsetStep = s >= layout.steps.size();
            auto& line = lines[isOffsetStep ? layout.offsetSteps[s - layout.steps.size()].line : layout.steps[s].line];
            if (isOffsetStep || layout.steps[s].kind == tank::StepKind::allpass)
            {
                const double gain = isOffsetStep ? layout.offsetSteps[s - layout.steps.size()].gain : layout.steps[s].gain;
                x = TankAllpass::process (line, x, gain, delays[s]);
            }
            else
            {
                // Written before the read, so that a very short delay can already see this sample.
                line.write (x);
                x = line.read (delays[s]);
            }

            if (s == tank::firstWetStep)
                taps.d6 = x;
            else if (s == tank::secondWetStep)
                taps.d8 = x;
        }
        taps.y = x;
        return taps;
    }
} // namespace

gen_01::Half::Half (ReverbDataRefs& refs, std::size_t firstRef)
    : lines (refs.makeLines<linesPerHalf> (firstRef))
{
    for (auto& line : lines)
        refs.bindLine (line);
}

void gen_01::Half::clearStates() noexcept
{
    inputLowpass = {};
    crossover = {};
    loop = 0.0;
}

// The member refs is declared ahead of left and right, so it is bound by the time the halves use
// it.
gen_01::gen_01 (ReverbDataRefs& dataRefs)
    : refs (dataRefs),
      left (refs, ReverbDataRefs::firstTankLeftLine),
      right (refs, ReverbDataRefs::firstTankRightLine)
{
}

void gen_01::dspSetup (double newSampleRate, bool force)
{
    // Once set up, a new rate without force is ignored.
    if (isSetUp && ! force)
        return;

    sampleRate = newSampleRate;
    for (auto* half : { &left, &right })
        for (auto& line : half->lines)
            refs.setUpLine (line, sampleRate);
    phasor.setSampleRate (sampleRate);
    isSetUp = true;
}

void gen_01::clear()
{
    left.clearStates();
    right.clearStates();
    leftSizeSlew = {};
    rightSizeSlew = {};
    phasor = {};
    // The set-up path empties the lines in place; at the same rate it keeps the storage.
    if (! isSetUp)
        return;
    // This must follow the phasor's reset above, because it hands the fresh phasor its sample rate
    // again.
    dspSetup (sampleRate, true);

    // Back to the ring position of a fresh block too: reads round the same way, sample for sample.
    for (auto* half : { &left, &right })
        for (auto& line : half->lines)
            line.moveTo (0, 0, true);
}

void gen_01::startControlsAt (double size) noexcept
{
    leftSizeSlew.jumpTo (size);
    rightSizeSlew.jumpTo (size);
}

void gen_01::setKernel (ReverbKernel newKernel) noexcept
{
    if (isKernelSupported (newKernel))
        kernel = newKernel;
}

// The floor of 1e-10 keeps log10 finite at zero feedback, giving -10. With feedback 0.55 the
// logarithm of 0.5115 is about -0.291, so reverbTime at size 1.01 yields 1.01 * 0.45 * 3 / 0.291,
// about 4.7 s.
gen_01::BlockCoefficients::BlockCoefficients (const Block& b, double sampleRate) noexcept
    : damping (DampingLowpass::coefficient (b.c.dampHz, sampleRate)),
      crossover (LoopCrossover::coefficients (b.c.crossoverHz, sampleRate)),
      lowGain (b.c.feedback * b.c.bassMult),
      highGain (b.c.feedback),
      logLoopGain (std::log10 (std::max (1e-10, 0.93 * b.c.feedback)))
{
}

void gen_01::process (const double* in1, const double* in2, const TankControls& controls,
                      double* out1, double* out2, double* out3, std::size_t n, const LfoTapBlock* lfoTaps) noexcept
{
    if (n == 0)
        return;

    const Block block { in1, in2, controls, out1, out2, out3, n,
                        LfoTapBlock::serving (lfoTaps, kernel, n, phasor, controls.lfoRate, controls.lfoDepthMs) };
    dispatchKernel (kernel, linesShareOneRing(), [&] { renderReference (block); },
                    [&] (auto* lanes) { renderFast<LanesOf<decltype (lanes)>> (block); });
}

bool gen_01::linesShareOneRing() const noexcept
{
    // The first line is tested along with the others, so its own missing storage also gives false.
    // The fast path uses this line's mask and read index for every line.
    const auto& first = left.lines[0];
    const auto sharesRing = [&first] (const GenDelay& line)
    {
        return line.getData() != nullptr && line.getMask() == first.getMask() && line.getReadIndex() == first.getReadIndex();
    };
    return std::all_of (left.lines.begin(), left.lines.end(), sharesRing)
        && std::all_of (right.lines.begin(), right.lines.end(), sharesRing);
}

void gen_01::renderReference (const Block& b) noexcept
{
    const BlockCoefficients c (b, sampleRate);
    const auto& table = refs.getCosineTable();
    LfoTaps taps;

    for (std::size_t i = 0; i < b.n; ++i)
    {
        const double leftSize = nextLeftSize (b.c.size);
        const double rightSize = rightSizeSlew.next (b.c.size, tank::sizeRiseCoefficient);
        taps.update (table, phasor.advance (b.c.lfoRate), b.c.lfoDepthMs);

        const double leftIn = left.inputLowpass.process (right.loop, c.damping) + b.c.inputGain * b.in1[i];
        const auto l = runChain (left.lines, tank::leftLayout, leftIn, tank::stepDelays (tank::leftLayout, taps, leftSize, sampleRate));
        const double wetLeft = std::tanh (0.14 * l.d8 + 0.34 * l.d6 + 0.14 * l.y);
        b.out3[i] = reverbTime (leftSize, c.logLoopGain);
        // Held back in a local, because the right half below still needs the previous sample's
        // left.loop.
        const double nextLeftLoop = std::tanh (left.crossover.process (l.y, c.crossover, c.lowGain, c.highGain));

        const double rightIn = right.inputLowpass.process (left.loop, c.damping) + b.c.inputGain * b.in2[i];
        const auto r = runChain (right.lines, tank::rightLayout, rightIn, tank::stepDelays (tank::rightLayout, taps, rightSize, sampleRate));
        const double wetRight = std::tanh (0.34 * r.d6 + 0.14 * r.d8 + 0.14 * r.y);
        const double nextRightLoop = std::tanh (right.crossover.process (r.y, c.crossover, c.lowGain, c.highGain));

        // Stored only after both inputs of this sample are read, so out1 may share its buffer with
        // in2.
        b.out1[i] = wetLeft;
        b.out2[i] = wetRight;
        left.loop = nextLeftLoop;
        right.loop = nextRightLoop;
        // Every line steps, even those the chain never writes, which keeps all read indices equal
        // for linesShareOneRing.
        for (auto& line : left.lines)
            line.step();
        for (auto& line : right.lines)
            line.step();
    }
}

} // namespace halcyra
