/*
 * Renders the diffuser's two all-pass chains and manages the state they carry between blocks. The
 * constructor binds the delay lines to storage, dspSetup sizes them for a sample rate, and process
 * then packs its arguments into a Block and hands it to a kernel. renderReference works sample by
 * sample and needs no common ring, whereas renderFast relies on the lines moving in step. Both
 * advance the same slews, phasor, filters and lines, so consecutive blocks may take different
 * paths.
 */
#include "reverb/gen_02.h"

#include "reverb/DiffuserAllpass.h"
#include "reverb/DiffuserLayout.h"
#include "reverb/LfoTaps.h"
#include "reverb/kernels/KernelDispatch.h"

#include <algorithm>

namespace halcyra
{

// The line members are built through refs, so refs must stay declared before them in the class.
// Storage indices follow on from firstDiffuserLine: the pre-delay at +0, chain A at +1 to +8,
// chain B at +9 to +16.
gen_02::gen_02 (ReverbDataRefs& dataRefs)
    : refs (dataRefs),
      preDelayLine (refs[ReverbDataRefs::firstDiffuserLine]),
      chainA (refs.makeLines<linesPerChain> (ReverbDataRefs::firstDiffuserLine + 1)),
      chainB (refs.makeLines<linesPerChain> (ReverbDataRefs::firstDiffuserLine + 1 + linesPerChain))
{
    forEachLine ([this] (GenDelay& line) { refs.bindLine (line); });
}

template <class F>
void gen_02::forEachLine (F&& f)
{
    f (preDelayLine);
    for (auto& line : chainA)
        f (line);
    for (auto& line : chainB)
        f (line);
}

void gen_02::dspSetup (double newSampleRate, bool force)
{
    // An unforced repeat call leaves before the new rate is stored, so a rate change takes effect
    // only with force.
    if (isSetUp && ! force)
        return;

    sampleRate = newSampleRate;
    forEachLine ([this] (GenDelay& line) { refs.setUpLine (line, sampleRate); });
    phasor.setSampleRate (sampleRate);
    dcBlockerA.reset();
    dcBlockerB.reset();
    isSetUp = true;
}

void gen_02::clear()
{
    sizeSlew = {};
    preDelaySlew = {};
    phasor = {};
    lowpassA = {};
    lowpassB = {};
    // The set-up path empties the lines in place and clears the DC blockers; at the same rate it
    // keeps the storage.
    if (! isSetUp)
        return;
    // Forced, because isSetUp is already true here. It must follow the resets above: the newly
    // assigned phasor gets its sample rate from this call.
    dspSetup (sampleRate, true);

    // Back to the ring position of a fresh block too: reads round the same way, sample for sample.
    preDelayLine.moveTo (0, 0, true);
    for (auto& line : chainA)
        line.moveTo (0, 0, true);
    for (auto& line : chainB)
        line.moveTo (0, 0, true);
}

void gen_02::startControlsAt (double size, double preDelayMs) noexcept
{
    // clear() overwrites both slews, so jumps made before it are lost.
    sizeSlew.jumpTo (size);
    preDelaySlew.jumpTo (preDelayMs);
}

void gen_02::setKernel (ReverbKernel newKernel) noexcept
{
    if (isKernelSupported (newKernel))
        kernel = newKernel;
}

void gen_02::process (const double* in1, const double* in2, const DiffuserControls& controls,
                      double* out1, double* out2, std::size_t n, const LfoTapBlock* lfoTaps) noexcept
{
    // The taps are matched against the phasor before rendering advances it.
    const Block block { in1, in2, controls, out1, out2, n,
                        LfoTapBlock::serving (lfoTaps, kernel, n, phasor, controls.lfoRate, controls.lfoDepthMs) };
    dispatchKernel (kernel, linesShareOneRing(), [&] { renderReference (block); },
                    [&] (auto* lanes) { renderFast<LanesOf<decltype (lanes)>> (block); });
}

bool gen_02::linesShareOneRing() const noexcept
{
    const auto sharesRing = [this] (const GenDelay& line)
    {
        // For the pre-delay line itself this reduces to the storage check, as it is compared with
        // its own mask and index.
        return line.getData() != nullptr && line.getMask() == preDelayLine.getMask()
            && line.getReadIndex() == preDelayLine.getReadIndex();
    };
    return sharesRing (preDelayLine) && std::all_of (chainA.begin(), chainA.end(), sharesRing)
        && std::all_of (chainB.begin(), chainB.end(), sharesRing);
}

void gen_02::renderReference (const Block& b) noexcept
{
    const double p = DampingLowpass::coefficient (b.c.dampHz, sampleRate);
    const double g = b.c.allpassGain;
    const auto& table = refs.getCosineTable();
    LfoTaps taps;

    for (std::size_t i = 0; i < b.n; ++i)
    {
        const double o = sizeSlew.next (b.c.size, diffuser::sizeSlewCoefficient);
        taps.update (table, phasor.advance (b.c.lfoRate), b.c.lfoDepthMs);

        const double pd = preDelaySlew.next (b.c.preDelayMs, diffuser::preDelaySlewCoefficient);
        // Written before it is read, so a pre-delay of 0 passes the current sample.
        preDelayLine.write (b.in1[i] + b.in2[i]);
        // Milliseconds to samples: 20 ms at 48000 Hz reads 960 samples back.
        const double x0 = preDelayLine.read (pd * sampleRate * 0.001) * b.c.inputGain;

        double x = x0;
        for (std::size_t k = 0; k < linesPerChain; ++k)
            x = DiffuserAllpass::process (chainA[k], x, g, diffuser::delaySamples (diffuser::chainATaps[k], taps, o, sampleRate));
        const double outA = dcBlockerA.process (lowpassA.process (x, p));

        // Chain B restarts from the pre-delayed input, not from chain A's result.
        x = x0;
        for (std::size_t k = 0; k < linesPerChain; ++k)
            x = DiffuserAllpass::process (chainB[k], x, g, diffuser::delaySamples (diffuser::chainBTaps[k], taps, o, sampleRate));
        const double outB = dcBlockerB.process (lowpassB.process (x, p));

        // Stored only after this sample's inputs were read, which lets the outputs alias them.
        b.out2[i] = outA;
        b.out1[i] = outB;

        // Every line steps once per sample, so read indices that were equal stay equal for
        // linesShareOneRing.
        preDelayLine.step();
        for (auto& line : chainA)
            line.step();
        for (auto& line : chainB)
            line.step();
    }
}

} // namespace halcyra
