#pragma once

#include "reverb/CosineTable.h"
#include "reverb/lanes/LaneGeneric.h"
#include "reverb/LfoPhasor.h"
#include "reverb/LfoTaps.h"
#include "reverb/kernels/ReverbKernel.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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
        (lanes beyond `count` hold values nobody reads). The one definition both kernels use, so that equal
        inputs give equal taps, bit for bit.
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

/** The diffuser's LFO taps of its last block, kept for the tank. With the controls the patch gives them,
    both blocks' phasors start in step, advance at one rate and read the one cosine table at one depth, so
    the tank would compute the very same numbers. It takes them only under a stamp equal to its own bit for
    bit, which makes what it reads exactly what it would have computed; otherwise it computes its own.

    Only the fast kernels record and read them, step by step as they advance (whole runs, then the single
    samples of a block's end). Sized off the audio thread for the longest block; a longer one is not shared.
*/
class SharedLfoTaps final
{
public:
    /// Everything a block's taps follow from, besides the table both blocks share.
    struct Stamp
    {
        double phase;          ///< the phasor's state at the block's start
        double invSampleRate;  ///< the phasor's step per sample at 1 Hz
        double rateHz;
        double depthMs;
        std::size_t samples;
        ReverbKernel kernel;   ///< names the lane type: each fast path has its own

        static Stamp of (const LfoPhasor& phasor, double rateHz, double depthMs, std::size_t samples,
                         ReverbKernel kernel) noexcept
        {
            return { phasor.getPhase(), phasor.getInvSampleRate(), rateHz, depthMs, samples, kernel };
        }

        /// Bit for bit, so that -0 and 0 differ and a NaN matches only its own bits.
        bool matches (const Stamp& other) const noexcept
        {
            return sameBits (phase, other.phase) && sameBits (invSampleRate, other.invSampleRate)
                && sameBits (rateHz, other.rateHz) && sameBits (depthMs, other.depthMs)
                && samples == other.samples && kernel == other.kernel;
        }

    private:
        static bool sameBits (double a, double b) noexcept
        {
            std::uint64_t x, y;
            std::memcpy (&x, &a, sizeof x);
            std::memcpy (&y, &b, sizeof y);
            return x == y;
        }
    };

    /// The kernel steps of a block: its whole runs, then one per sample left over.
    static constexpr std::size_t stepsFor (std::size_t samples) noexcept
    {
        return samples / LfoTapRun::length + samples % LfoTapRun::length;
    }

    /// Room for blocks of up to maxBlockSize samples; allocates when it grows, so never on the audio thread.
    void prepare (std::size_t maxBlockSize)
    {
        forget();
        // A shorter block may take more steps (3 runs of 4 and 3 single samples for 15), but never more
        // than 3 beyond the runs of the longest.
        if (const auto steps = maxBlockSize / LfoTapRun::length + LfoTapRun::length - 1; steps > runs.size())
            runs.resize (steps);
    }

    /// Holds nothing from now on: the diffuser starts every block with this, whichever path it takes.
    void forget() noexcept { held = false; }

    /// Where a block of `samples` records its taps, one run per step, or nullptr when it has no room.
    LfoTapRun* room (std::size_t samples) noexcept { return stepsFor (samples) <= runs.size() ? runs.data() : nullptr; }

    /// Holds the runs just recorded, under what they were computed from and the phasor they left.
    void keep (const Stamp& computedFrom, const LfoPhasor& phasorAfterwards) noexcept
    {
        stamp = computedFrom;
        phasorAfter = phasorAfterwards;
        held = true;
    }

    /// The runs held under a stamp that matches, or nullptr.
    const LfoTapRun* find (const Stamp& wanted) const noexcept
    {
        return held && stamp.matches (wanted) ? runs.data() : nullptr;
    }

    /// The phasor as the held block left it: where a phasor that matched its stamp gets to by itself.
    const LfoPhasor& getPhasorAfter() const noexcept { return phasorAfter; }

private:
    std::vector<LfoTapRun> runs;
    Stamp stamp {};
    LfoPhasor phasorAfter;
    bool held = false;
};

} // namespace halcyra
