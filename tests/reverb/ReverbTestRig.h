#pragma once

#include "TestSignals.h"

#include "reverb/ReverbDataRefs.h"
#include "reverb/gen_01.h"
#include "reverb/gen_02.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace halcyra::test
{

/// The blocks' controls at the patch's default parameters, which the tests start from.
inline constexpr DiffuserControls diffuserDefaults = DiffuserControls::atDefaultParameters();
inline constexpr TankControls tankDefaults = TankControls::atDefaultParameters();

struct Stereo
{
    explicit Stereo (std::size_t n = 0) : left (n, 0.0), right (n, 0.0) {}
    std::vector<double> left, right;
};

/// Both blocks on their own refs, set up at one rate, rendered in blocks of a chosen size.
struct ReverbRig
{
    /// The longest block the blocks share their LFO taps for, as a patch prepared for it would.
    static constexpr std::size_t maxBlockSize = 4096;

    explicit ReverbRig (double sampleRate = 48000.0, ReverbKernel kernel = fastestKernel())
    {
        diffuser.setKernel (kernel);
        tank.setKernel (kernel);
        diffuser.dspSetup (sampleRate, false);
        tank.dspSetup (sampleRate, false);
    }

    Stereo runDiffuser (const Stereo& in, const DiffuserControls& c, std::size_t blockSize = 512)
    {
        Stereo out (in.left.size());
        for (std::size_t start = 0; start < in.left.size(); start += blockSize)
        {
            const auto n = std::min (blockSize, in.left.size() - start);
            diffuser.process (in.left.data() + start, in.right.data() + start, c, out.left.data() + start,
                              out.right.data() + start, n);
        }
        return out;
    }

    /// Returns the wet pair; the reverb-time estimate goes to `rt60` when given.
    Stereo runTank (const Stereo& in, const TankControls& c, std::vector<double>* rt60 = nullptr,
                    std::size_t blockSize = 512)
    {
        Stereo out (in.left.size());
        std::vector<double> estimate (in.left.size());
        for (std::size_t start = 0; start < in.left.size(); start += blockSize)
        {
            const auto n = std::min (blockSize, in.left.size() - start);
            tank.process (in.left.data() + start, in.right.data() + start, c, out.left.data() + start,
                          out.right.data() + start, estimate.data() + start, n);
        }
        if (rt60 != nullptr)
            *rt60 = std::move (estimate);
        return out;
    }

    ReverbDataRefs refs;
    gen_02 diffuser { refs };
    gen_01 tank { refs };
};

/// An impulse at `at` on the chosen sides, silence elsewhere.
inline Stereo impulse (std::size_t n, std::size_t at, bool onLeft, bool onRight)
{
    Stereo s (n);
    if (onLeft)
        s.left = impulse (n, at);
    if (onRight)
        s.right = impulse (n, at);
    return s;
}

} // namespace halcyra::test
