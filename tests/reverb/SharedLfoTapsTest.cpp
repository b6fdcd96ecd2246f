#include "ReverbTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace halcyra
{
namespace
{

using test::ReverbRig;
using test::Stereo;

/// Everything the tank renders.
struct TankOutput
{
    explicit TankOutput (std::size_t n) : wet (n), rt60 (n, 0.0) {}
    Stereo wet;
    std::vector<double> rt60;
};

/// A stretch of blocks with the same controls.
struct Stretch
{
    DiffuserControls diffuser;
    TankControls tank;
    std::size_t samples;
};

/// The first index at which the two differ in any bit, or their length.
std::size_t firstDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    for (std::size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (double)) != 0)
            return i;
    return std::max (a.size(), b.size());
}

/// What the tank finds of the diffuser's taps of each block.
enum class SharedTaps
{
    left,        ///< as the diffuser left them
    dropped,     ///< nothing: it computes its own
    overwritten, ///< wrong taps under the diffuser's stamp, which show wherever the tank reads them
};

/// Leaves the diffuser's taps of the last block as `taps` says, for the tank to find.
void leaveSharedTaps (ReverbRig& rig, SharedTaps taps, std::size_t n)
{
    auto& shared = rig.refs.getSharedLfoTaps();
    if (taps == SharedTaps::dropped)
        shared.forget();
    if (taps != SharedTaps::overwritten)
        return;
    if (auto* runs = shared.room (n))
        for (std::size_t s = 0; s < SharedLfoTaps::stepsFor (n); ++s)
            std::fill_n (&runs[s].ms[0][0], LfoTaps::count * LfoTapRun::length, 40.0);
}

/** Noise through the diffuser into the tank, block by block as the patch runs them (no block spans two
    stretches), with the shared taps treated as `taps` says between the two.
*/
TankOutput renderChain (ReverbRig& rig, const std::vector<Stretch>& stretches, std::size_t blockSize, SharedTaps taps)
{
    std::size_t total = 0;
    for (const auto& s : stretches)
        total += s.samples;
    Stereo in;
    in.left = test::noise (total, 11);
    in.right = test::noise (total, 12);

    TankOutput out (total);
    Stereo diffused (blockSize);
    std::size_t at = 0;
    for (const auto& s : stretches)
        for (const auto end = at + s.samples; at < end;)
        {
            const auto n = std::min (blockSize, end - at);
            rig.diffuser.process (in.left.data() + at, in.right.data() + at, s.diffuser, diffused.left.data(),
                                  diffused.right.data(), n);
            leaveSharedTaps (rig, taps, n);
            rig.tank.process (diffused.left.data(), diffused.right.data(), s.tank, out.wet.left.data() + at,
                              out.wet.right.data() + at, out.rt60.data() + at, n);
            at += n;
        }
    return out;
}

std::vector<ReverbKernel> fastKernels()
{
    std::vector<ReverbKernel> kernels { ReverbKernel::baseline };
    if (isKernelSupported (ReverbKernel::avx2))
        kernels.push_back (ReverbKernel::avx2);
    return kernels;
}

TEST (SharedLfoTaps, TankRendersTheSameBitsWithTheDiffusersTapsAsWithItsOwn)
{
    const auto diffuser = test::diffuserDefaults;
    const auto tank = test::tankDefaults;
    auto fastDiffuser = diffuser;
    auto fastTank = tank;
    fastDiffuser.lfoRate = fastTank.lfoRate = 2.7;
    fastDiffuser.lfoDepthMs = fastTank.lfoDepthMs = 1.9;
    // Another depth for the diffuser alone: nothing is shared, yet both phasors stay in step, so sharing
    // resumes after it only if the shared blocks left the tank's phasor exactly where its own would be.
    auto deeperDiffuser = fastDiffuser;
    deeperDiffuser.lfoDepthMs = 0.4;
    // Another rate for the diffuser: the phasors part for good.
    auto slowerDiffuser = fastDiffuser;
    slowerDiffuser.lfoRate = 0.5;
    const std::vector<Stretch> stream {
        { diffuser, tank, 6000 },         { fastDiffuser, fastTank, 3000 }, { deeperDiffuser, fastTank, 1500 },
        { fastDiffuser, fastTank, 2500 }, { slowerDiffuser, fastTank, 1500 },
    };

    for (const auto kernel : fastKernels())
        for (const std::size_t blockSize : { std::size_t { 1 }, std::size_t { 3 }, std::size_t { 4 }, std::size_t { 37 },
                                             std::size_t { 512 }, ReverbRig::maxBlockSize + 5 })
        {
            ReverbRig sharing (48000.0, kernel), own (48000.0, kernel), misled (48000.0, kernel);
            const auto shared = renderChain (sharing, stream, blockSize, SharedTaps::left);
            const auto computed = renderChain (own, stream, blockSize, SharedTaps::dropped);
            const auto n = computed.rt60.size();
            EXPECT_EQ (firstDifference (shared.wet.left, computed.wet.left), n) << "block " << blockSize;
            EXPECT_EQ (firstDifference (shared.wet.right, computed.wet.right), n) << "block " << blockSize;
            EXPECT_EQ (firstDifference (shared.rt60, computed.rt60), n) << "block " << blockSize;
            // And the tank did take them.
            const auto wrong = renderChain (misled, stream, blockSize, SharedTaps::overwritten);
            EXPECT_LT (firstDifference (wrong.wet.left, computed.wet.left), n) << "block " << blockSize;
        }
}

TEST (SharedLfoTaps, TankTakesTheDiffusersTapsOnlyWhenTheyAreExactlyItsOwn)
{
    constexpr std::size_t block = 512;
    const auto fast = fastestKernel();
    auto deeper = test::diffuserDefaults;
    deeper.lfoDepthMs = 0.31;
    auto faster = test::diffuserDefaults;
    faster.lfoRate = 0.21;

    struct Case
    {
        const char* what;
        DiffuserControls diffuser;
        ReverbKernel diffuserKernel, tankKernel;
        double tankRate;
        std::size_t diffuserLead; ///< samples the diffuser renders alone first
        std::size_t tankSamples;  ///< of each block
        bool shared;
    };
    std::vector<Case> cases {
        { "the controls the patch gives both", test::diffuserDefaults, fast, fast, 48000.0, 0, block, true },
        { "another depth in the diffuser", deeper, fast, fast, 48000.0, 0, block, false },
        { "another rate in the diffuser", faster, fast, fast, 48000.0, 0, block, false },
        { "the diffuser's phasor ahead", test::diffuserDefaults, fast, fast, 48000.0, 1, block, false },
        { "a shorter block for the tank", test::diffuserDefaults, fast, fast, 48000.0, 0, block - 1, false },
        { "the tank at another rate", test::diffuserDefaults, fast, fast, 44100.0, 0, block, false },
        { "the diffuser on the reference path", test::diffuserDefaults, ReverbKernel::reference, fast, 48000.0, 0,
          block, false },
    };
    if (fast != ReverbKernel::baseline)
        cases.push_back ({ "the blocks on different fast paths", test::diffuserDefaults, ReverbKernel::baseline, fast,
                           48000.0, 0, block, false });

    for (const auto& c : cases)
    {
        // Two rigs alike, except that in one the tank finds every block's shared taps overwritten.
        const auto render = [&] (SharedTaps taps)
        {
            ReverbRig rig (48000.0, c.tankKernel);
            rig.diffuser.setKernel (c.diffuserKernel);
            rig.tank.dspSetup (c.tankRate, true);
            const auto in = test::noise (block, 5);
            Stereo diffused (block);
            TankOutput out (block);
            const auto renderBlock = [&]
            {
                rig.diffuser.process (in.data(), in.data(), c.diffuser, diffused.left.data(), diffused.right.data(), block);
                leaveSharedTaps (rig, taps, block);
                rig.tank.process (diffused.left.data(), diffused.right.data(), test::tankDefaults, out.wet.left.data(),
                                  out.wet.right.data(), out.rt60.data(), c.tankSamples);
            };
            rig.diffuser.process (in.data(), in.data(), c.diffuser, diffused.left.data(), diffused.right.data(),
                                  c.diffuserLead);
            // Into a tail, with the size slews grown, where every tap moves the tank's reads.
            for (int i = 0; i < 20; ++i)
                renderBlock();
            return out;
        };
        const auto clean = render (SharedTaps::left);
        const auto misled = render (SharedTaps::overwritten);
        const bool tookThem = firstDifference (clean.wet.left, misled.wet.left) < block;
        EXPECT_EQ (tookThem, c.shared) << c.what;
    }
}

} // namespace
} // namespace halcyra
