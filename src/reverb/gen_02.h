#pragma once

#include "reverb/DampingLowpass.h"
#include "reverb/DcBlocker.h"
#include "reverb/GenDelay.h"
#include "reverb/LfoPhasor.h"
#include "reverb/ParamSlew.h"
#include "reverb/ReverbDataRefs.h"
#include "reverb/kernels/LfoTapBlock.h"
#include "reverb/kernels/ReverbKernel.h"

#include <array>
#include <cstddef>

namespace halcyra
{

/** What the diffuser (gen_02) takes for one block; every value holds for the whole block. The defaults
    are what the patch's block holds before its first parameters reach it.
*/
struct DiffuserControls
{
    double lfoRate = 0.2;      ///< Hz, 0 to 3
    double preDelayMs = 0.0;   ///< 0 to 500
    double size = 0.82;        ///< multiplier of every all-pass length, 0.2 to 2
    double dampHz = 8000.0;    ///< cutoff of the low-passes at the chains' ends, 500 to 12000
    double lfoDepthMs = 1.0;   ///< 0 to 2
    double allpassGain = 0.0;  ///< 0.5 to 0.99 from the patch; not clamped, |g| >= 1 is unstable
    double inputGain = 0.0;    ///< 0 to 1

    /// What the patch delivers at its default parameters: the setting tests and benchmarks render with.
    static constexpr DiffuserControls atDefaultParameters() noexcept
    {
        DiffuserControls c;
        c.preDelayMs = 20.0;
        c.size = 1.01;
        c.dampHz = 12000.0;
        c.lfoDepthMs = 0.3;
        c.allpassGain = 0.696;
        c.inputGain = 0.7;
        return c;
    }
};

/** The diffuser: sums its two inputs, delays them by a smoothed pre-delay and spreads them through two
    chains of eight modulated all-passes, each ending in a damping low-pass and a DC blocker.

    Usage: construct with the refs it stores its lines in, call dspSetup (sampleRate, force) before the
    first block and whenever the sample rate or block size changes, then process blocks. dspSetup and
    process must never run at the same time.
*/
class gen_02 final
{
public:
    explicit gen_02 (ReverbDataRefs& refs);
    gen_02 (const gen_02&) = delete;
    gen_02& operator= (const gen_02&) = delete;

    /** Runs the first time, then only when forced: resizes and clears the seventeen lines for
        `sampleRate` and zeroes the DC blockers. Slews, phasor and low-pass states carry on. Allocates
        when the lines grow. `sampleRate` is taken only when the set-up runs.
    */
    void dspSetup (double sampleRate, bool force);

    /** Back to silence as at construction: empties the lines and clears every state (slews, phasor,
        low-passes, DC blockers); the sample rate stays. Allocates nothing once set up.
    */
    void clear();

    /// The smoothed size and pre-delay take these values at once, as if they had settled there.
    void startControlsAt (double size, double preDelayMs) noexcept;

    /** Moves the modulation on by n samples as rendering them with these controls would, without rendering:
        for a block whose lines and states hold nothing but silence, which then stay as they are.
    */
    void skipModulation (const DiffuserControls& controls, std::size_t n) noexcept { phasor.skip (controls.lfoRate, n); }

    /** Renders n samples. in1 and in2 are summed; out1 carries chain B (for the tank's left half) and
        out2 chain A (for its right half). Allocates nothing. Outputs may alias the inputs. The fast paths
        take their LFO taps from `lfoTaps` where those serve the block (LfoTapBlock::serving) and otherwise
        compute their own.
    */
    void process (const double* in1, const double* in2, const DiffuserControls& controls,
                  double* out1, double* out2, std::size_t n, const LfoTapBlock* lfoTaps = nullptr) noexcept;

    /// The LFO's phasor as the next block starts from it: what its LfoTapBlock is computed from.
    const LfoPhasor& getLfoPhasor() const noexcept { return phasor; }

    double getSampleRate() const noexcept { return sampleRate; }

    /// Selects the code path, for tests and benchmarks; an unsupported one is ignored. Starts at the fastest.
    void setKernel (ReverbKernel newKernel) noexcept;
    ReverbKernel getKernel() const noexcept { return kernel; }

private:
    static constexpr std::size_t linesPerChain = 8;

    /// The arguments of one process call.
    struct Block
    {
        const double* in1;
        const double* in2;
        DiffuserControls c;
        double* out1;
        double* out2;
        std::size_t n;
        const LfoTapBlock* lfoTaps; ///< precomputed taps that serve this block, or nullptr
    };

    void renderReference (const Block& block) noexcept;
    /// The shared-ring path; needs every line to have storage of one common length.
    template <class Lanes>
    void renderFast (const Block& block) noexcept;
    bool linesShareOneRing() const noexcept;
    /// Calls f (line) for the pre-delay line, then chain A's and chain B's lines.
    template <class F>
    void forEachLine (F&& f);

    ReverbDataRefs& refs;
    GenDelay preDelayLine;
    std::array<GenDelay, linesPerChain> chainA;
    std::array<GenDelay, linesPerChain> chainB;
    ParamSlew sizeSlew;
    ParamSlew preDelaySlew;
    LfoPhasor phasor;
    DampingLowpass lowpassA, lowpassB;
    DcBlocker dcBlockerA, dcBlockerB;
    double sampleRate = 0.0;
    bool isSetUp = false;
    ReverbKernel kernel = fastestKernel();
};

} // namespace halcyra
