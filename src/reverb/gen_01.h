#pragma once

#include "reverb/DampingLowpass.h"
#include "reverb/GenDelay.h"
#include "reverb/LfoPhasor.h"
#include "reverb/LoopCrossover.h"
#include "reverb/ParamSlew.h"
#include "reverb/ReverbDataRefs.h"
#include "reverb/ReverbKernel.h"
#include "reverb/VectorTanh.h"

#include <array>
#include <cstddef>

namespace halcyra
{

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

    /** Renders n samples: out1 and out2 are the left and right wet signals, each within [-1, 1]; out3 the
        estimated reverb time in seconds for every sample. The eight controls hold for the whole block;
        feedback and bassMult are not clamped (the tanh bounds the loop). Allocates nothing. Outputs may
        alias the inputs.
    */
    void process (const double* in1, const double* in2,
                  double crossoverHz, double lfoDepthMs, double size, double lfoRate,
                  double inputGain, double feedback, double dampHz, double bassMult,
                  double* out1, double* out2, double* out3, std::size_t n) noexcept;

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
        double crossoverHz, lfoDepthMs, size, lfoRate, inputGain, feedback, dampHz, bassMult;
        double* out1;
        double* out2;
        double* out3;
        std::size_t n;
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
    double nextLeftSize (double target) noexcept;
    /// The reverb time in seconds of a loop 0.45 s long at size 1.
    static double reverbTime (double leftSize, double logLoopGain) noexcept;

    ReverbDataRefs& refs;
    Half left, right;
    ParamSlew leftSizeSlew, rightSizeSlew;
    LfoPhasor phasor;
    double sampleRate = 0.0;
    bool isSetUp = false;
    ReverbKernel kernel = ReverbKernel::reference;
    VectorTanh vectorTanh = nullptr; ///< looked up when the path is selected
};

} // namespace halcyra
