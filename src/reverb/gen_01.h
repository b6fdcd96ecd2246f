#pragma once

#include "reverb/DampingLowpass.h"
#include "reverb/GenDelay.h"
#include "reverb/LfoPhasor.h"
#include "reverb/LoopCrossover.h"
#include "reverb/ParamSlew.h"
#include "reverb/ReverbDataRefs.h"
#include "reverb/kernels/LfoTapBlock.h"
#include "reverb/kernels/ReverbKernel.h"
#include "reverb/TankLayout.h"

#include <array>
#include <cstddef>

namespace halcyra
{

/** What the reverb tank (gen_01) takes for one block; every value holds for the whole block. The defaults
    are what the patch's block holds before its first parameters reach it.
*/
struct TankControls
{
    double crossoverHz = 0.0; ///< between the loop's low and high bands; clamped to [0, sampleRate / 4]
    double lfoDepthMs = 1.0;  ///< 0 to 2
    double size = 0.82;       ///< multiplier of every line length, 0.2 to 2
    double lfoRate = 0.2;     ///< Hz, 0 to 3
    double inputGain = 0.0;   ///< 0 to 1
    double feedback = 0.0;    ///< loop gain of the high band, 0.1 to 1 from the patch; not clamped
    double dampHz = 8000.0;   ///< cutoff of the low-passes at the halves' inputs, 500 to 12000
    double bassMult = 0.0;    ///< the low band's loop gain relative to feedback, 0.25 to 2; not clamped

    /// What the patch delivers at its default parameters: the setting tests and benchmarks render with.
    static constexpr TankControls atDefaultParameters() noexcept
    {
        TankControls c;
        c.crossoverHz = 400.0;
        c.lfoDepthMs = 0.3;
        c.size = 1.01;
        c.inputGain = 1.0;
        c.feedback = 0.55;
        c.dampHz = 12000.0;
        c.bassMult = 0.25;
        return c;
    }
};

/** The reverb tank: two cross-coupled halves of modulated all-passes and delays. Each half's output is
    split by a crossover, its bands scaled by separate loop gains, saturated with tanh and fed one sample
    later through a damping low-pass into the other half. Also estimates its own reverb time.

    Usage as for gen_02: dspSetup (sampleRate, force) before the first block and on every rate or block-size
    change, then process; never both at once.
*/
class gen_01 final
{
public:
    explicit gen_01 (ReverbDataRefs& refs);
    gen_01 (const gen_01&) = delete;
    gen_01& operator= (const gen_01&) = delete;

    /** Runs the first time, then only when forced: resizes and clears the 26 lines for `sampleRate`.
        Slews, phasor, damping, loop and crossover states carry on. Allocates when the lines grow.
    */
    void dspSetup (double sampleRate, bool force);

    /** Back to silence as at construction: empties the lines and clears every state (slews, phasor,
        damping, crossovers, loop); the sample rate stays. Allocates nothing once set up.
    */
    void clear();

    /// Both halves' smoothed size takes this value at once, as if it had settled there.
    void startControlsAt (double size) noexcept;

    /** Moves the modulation on by n samples as rendering them with these controls would, without rendering:
        for a block whose lines and states hold nothing but silence, which then stay as they are.
    */
    void skipModulation (const TankControls& controls, std::size_t n) noexcept { phasor.skip (controls.lfoRate, n); }

    /** Renders n samples: out1 and out2 are the left and right wet signals, each within [-1, 1]; out3 the
        estimated reverb time in seconds for every sample. The controls hold for the whole block;
        feedback and bassMult are not clamped (the tanh bounds the loop). Allocates nothing. Outputs may
        alias the inputs. The fast paths take their LFO taps from `lfoTaps` where those serve the block
        (LfoTapBlock::serving) and otherwise compute their own.
    */
    void process (const double* in1, const double* in2, const TankControls& controls,
                  double* out1, double* out2, double* out3, std::size_t n,
                  const LfoTapBlock* lfoTaps = nullptr) noexcept;

    /// The LFO's phasor as the next block starts from it.
    const LfoPhasor& getLfoPhasor() const noexcept { return phasor; }

    double getSampleRate() const noexcept { return sampleRate; }

    /// Selects the code path, for tests and benchmarks; an unsupported one is ignored. Starts at the fastest.
    void setKernel (ReverbKernel newKernel) noexcept;
    ReverbKernel getKernel() const noexcept { return kernel; }

private:
    /// The arguments of one process call.
    struct Block
    {
        const double* in1;
        const double* in2;
        TankControls c;
        double* out1;
        double* out2;
        double* out3;
        std::size_t n;
        const LfoTapBlock* lfoTaps; ///< precomputed taps that serve this block, or nullptr
    };

    /// What every path computes once per block.
    struct BlockCoefficients
    {
        BlockCoefficients (const Block& block, double sampleRate) noexcept;
        double damping;
        LoopCrossover::Coefficients crossover;
        double lowGain, highGain;
        double logLoopGain; ///< log10 of the loop gain per pass, for the reverb-time estimate
    };

    static constexpr std::size_t linesPerHalf = ReverbDataRefs::tankLinesPerHalf;

    /// One half's lines (DL1..DL13 or dlL1..dlL13), its damped input and its crossover.
    struct Half
    {
        Half (ReverbDataRefs& refs, std::size_t firstRef);
        /// Clears the low-pass, the crossover and the loop sample; the lines are left alone.
        void clearStates() noexcept;
        std::array<GenDelay, linesPerHalf> lines;
        DampingLowpass inputLowpass;
        LoopCrossover crossover;
        double loop = 0.0; ///< the saturated loop output of the previous sample
    };

    void renderReference (const Block& block) noexcept;
    /// The shared-ring path; needs every line to have storage of one common length.
    template <class Lanes>
    void renderFast (const Block& block) noexcept;
    bool linesShareOneRing() const noexcept;
    HALCYRA_LANE_GENERIC double nextLeftSize (double target) noexcept
    {
        // The left half shrinks a little faster than it grows; the right half follows at one rate.
        return leftSizeSlew.next (target, target > leftSizeSlew.getValue() ? tank::sizeRiseCoefficient
                                                                           : tank::leftSizeFallCoefficient);
    }

    /// The reverb time in seconds of a loop 0.45 s long at size 1.
    static double reverbTime (double leftSize, double logLoopGain) noexcept
    {
        return logLoopGain != 0.0 ? (leftSize * 450.0 / 1000.0) * -3.0 / logLoopGain : 0.0;
    }

    ReverbDataRefs& refs;
    Half left, right;
    ParamSlew leftSizeSlew, rightSizeSlew;
    LfoPhasor phasor;
    double sampleRate = 0.0;
    bool isSetUp = false;
    ReverbKernel kernel = fastestKernel();
};

} // namespace halcyra
