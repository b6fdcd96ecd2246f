#pragma once

#include "reverb/CosineTable.h"
#include "reverb/LfoPhasor.h"
#include "reverb/LfoTaps.h"
#include "reverb/kernels/ReverbKernel.h"
#include "reverb/lanes/LaneGeneric.h"

#include <cassert>
#include <cstddef>
#include <vector>

namespace halcyra
{

/** The eight LFO taps of one step of a fast kernel, in ms: tap k of the step's sample j at ms[k][j]. On
    cache lines of their own, so that no vector load or store of a tap splits across two.
*/
struct alignas (64) LfoTapRun
{
    /// Samples per step: a whole run of the kernels, or one sample where a block ends short of a run.
    static constexpr std::size_t length = 4;

    /** Advances the phasor by `count` samples (1 to length) and reads the taps at each, one sample per lane
        (lanes beyond `count` hold values nobody reads). The one definition every fast path uses, so that
        equal inputs give equal taps, bit for bit.
    */
    template <class Lanes>
    HALCYRA_LANE_GENERIC void advance (LfoPhasor& phasor, const CosineTable& table, double rateHz, double depthMs,
                                       std::size_t count) noexcept
    {
        using Quad = typename Lanes::Quad;
        double phases[length] {};
        if (count == length)
            phasor.advanceRun (rateHz, phases);
        else
            for (std::size_t j = 0; j < count; ++j)
                phases[j] = phasor.advance (rateHz);
        const auto phasesNow = Quad::load (phases);
        for (std::size_t k = 0; k < LfoTaps::count; ++k)
        {
            double tapPhases[length];
            (phasesNow + Quad (LfoTaps::phases[k])).store (tapPhases);
            Lanes::taps4 (table, tapPhases, depthMs, ms[k]);
        }
    }

    double ms[LfoTaps::count][length];
};

/** One block's LFO taps, computed once for every block that modulates with the same LFO. In the patch the
    diffuser and the tank get the same rate, depth, block length and resets, so their phasors stay in step:
    the patch computes the taps from the diffuser's phasor and hands them to both blocks' process, which
    then skip computing their own. A block handed none, or taps for another path or length, computes its own.

    The taps are the fast paths', step by step as those advance (whole runs, then the single samples of a
    block's end). Sized off the audio thread for the longest block; a longer one gets none.
*/
class LfoTapBlock final
{
public:
    /// Room for blocks of up to maxBlockSize samples; allocates when it grows, so never on the audio thread.
    void prepare (std::size_t maxBlockSize);

    /** The taps of the next `samples` samples of an LFO whose phasor stands at `phasor`, as `kernel`'s fast
        path computes them; none for the reference path or a block longer than prepared.
    */
    void compute (ReverbKernel kernel, const LfoPhasor& phasor, const CosineTable& table, double rateHz,
                  double depthMs, std::size_t samples) noexcept;

    /** `taps` where they serve a block of `samples` on `kernel`'s fast path, else nullptr. Their LFO must be
        the block's: the same phasor, rate and depth (asserted in debug builds).
    */
    static const LfoTapBlock* serving (const LfoTapBlock* taps, ReverbKernel kernel, std::size_t samples,
                                       [[maybe_unused]] const LfoPhasor& phasor, [[maybe_unused]] double rateHz,
                                       [[maybe_unused]] double depthMs) noexcept
    {
        if (taps == nullptr || kernel == ReverbKernel::reference || taps->computedFor != kernel
            || taps->blockSamples != samples)
            return nullptr;
        assert (taps->follows (phasor, rateHz, depthMs));
        return taps;
    }

    /// The block's steps, in the order the fast paths take them.
    HALCYRA_LANE_GENERIC const LfoTapRun* getSteps() const noexcept { return runs.data(); }

    /// The phasor where the block leaves it.
    HALCYRA_LANE_GENERIC const LfoPhasor& getPhasorAfter() const noexcept { return phasorAfter; }

private:
    /// The kernel steps of a block: its whole runs, then one per sample left over.
    static constexpr std::size_t stepCount (std::size_t samples) noexcept
    {
        return samples / LfoTapRun::length + samples % LfoTapRun::length;
    }

    /// compute's work with the chosen path's lanes; instantiated by each kernel translation unit.
    template <class Lanes>
    void computeWith (const CosineTable& table) noexcept;

    /// Bit for bit, so that -0 and 0 differ and a NaN matches only its own bits.
    bool follows (const LfoPhasor& phasor, double rateHz, double depthMs) const noexcept;

    std::vector<LfoTapRun> runs;
    LfoPhasor phasorBefore, phasorAfter;
    double computedRateHz = 0.0, computedDepthMs = 0.0;
    std::size_t blockSamples = 0;
    ReverbKernel computedFor = ReverbKernel::reference; ///< reference: holds none
};

} // namespace halcyra
