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

/// Everything the two blocks render.
struct ChainOutput
{
    explicit ChainOutput (std::size_t n) : diffused (n), wet (n), rt60 (n, 0.0) {}
    Stereo diffused, wet;
    std::vector<double> rt60;
};

/// A stretch of blocks with the same controls; the LFO's rate and depth are the same in both, as in the patch.
struct Stretch
{
    double lfoRate, lfoDepthMs, size;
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

/// How the chain gets its LFO taps.
enum class Taps
{
    own,      ///< each block computes its own
    handed,   ///< computed once from the diffuser's LFO and handed to both, as the patch does
    deeper,   ///< handed, but computed at another depth than the blocks run at
};

/** Noise through the diffuser into the tank, block by block as the patch runs them (no block spans two
    stretches).
*/
ChainOutput renderChain (ReverbRig& rig, const std::vector<Stretch>& stretches, std::size_t blockSize, Taps taps)
{
    std::size_t total = 0;
    for (const auto& s : stretches)
        total += s.samples;
    Stereo in;
    in.left = test::noise (total, 11);
    in.right = test::noise (total, 12);

    LfoTapBlock lfoTaps;
    lfoTaps.prepare (ReverbRig::maxBlockSize);
    ChainOutput out (total);
    std::size_t at = 0;
    for (const auto& s : stretches)
    {
        auto diffuser = test::diffuserDefaults;
        auto tank = test::tankDefaults;
        diffuser.lfoRate = tank.lfoRate = s.lfoRate;
        diffuser.lfoDepthMs = tank.lfoDepthMs = s.lfoDepthMs;
        diffuser.size = tank.size = s.size;
        for (const auto end = at + s.samples; at < end;)
        {
            const auto n = std::min (blockSize, end - at);
            const LfoTapBlock* handed = nullptr;
            if (taps != Taps::own)
            {
                const double depth = taps == Taps::deeper ? s.lfoDepthMs + 0.5 : s.lfoDepthMs;
                lfoTaps.compute (rig.diffuser.getKernel(), rig.diffuser.getLfoPhasor(), rig.refs.getCosineTable(),
                                 s.lfoRate, depth, n);
                handed = &lfoTaps;
            }
            rig.diffuser.process (in.left.data() + at, in.right.data() + at, diffuser, out.diffused.left.data() + at,
                                  out.diffused.right.data() + at, n, handed);
            rig.tank.process (out.diffused.left.data() + at, out.diffused.right.data() + at, tank,
                              out.wet.left.data() + at, out.wet.right.data() + at, out.rt60.data() + at, n, handed);
            at += n;
        }
    }
    return out;
}

std::vector<ReverbKernel> allKernels()
{
    std::vector<ReverbKernel> kernels { ReverbKernel::reference, ReverbKernel::baseline };
    if (isKernelSupported (ReverbKernel::avx2))
        kernels.push_back (ReverbKernel::avx2);
    return kernels;
}

// Rates and depths that change between stretches, a size that glides, and blocks of every shape: single
// samples, runs and their remainders, and one longer than the taps were prepared for.
const std::vector<Stretch> stream {
    { 0.2, 0.3, 1.01, 6000 }, { 2.7, 1.9, 1.01, 3000 }, { 2.7, 0.4, 0.5, 1500 }, { 0.5, 1.9, 1.6, 2500 },
};
const std::size_t blockSizes[] { 1, 3, 4, 37, 512, ReverbRig::maxBlockSize + 5 };

TEST (LfoTapBlock, BlocksRenderTheSameBitsWithHandedTapsAsWithTheirOwn)
{
    for (const auto kernel : allKernels())
        for (const auto blockSize : blockSizes)
        {
            ReverbRig handed (48000.0, kernel), own (48000.0, kernel);
            const auto shared = renderChain (handed, stream, blockSize, Taps::handed);
            const auto computed = renderChain (own, stream, blockSize, Taps::own);
            const auto n = computed.rt60.size();
            const auto where = ::testing::Message() << "kernel " << static_cast<int> (kernel) << ", block " << blockSize;
            EXPECT_EQ (firstDifference (shared.diffused.left, computed.diffused.left), n) << where;
            EXPECT_EQ (firstDifference (shared.diffused.right, computed.diffused.right), n) << where;
            EXPECT_EQ (firstDifference (shared.wet.left, computed.wet.left), n) << where;
            EXPECT_EQ (firstDifference (shared.wet.right, computed.wet.right), n) << where;
            EXPECT_EQ (firstDifference (shared.rt60, computed.rt60), n) << where;
            // Both LFOs end where their own advance would have taken them.
            EXPECT_EQ (handed.tank.getLfoPhasor().getPhase(), own.tank.getLfoPhasor().getPhase()) << where;
            EXPECT_EQ (handed.diffuser.getLfoPhasor().getPhase(), own.diffuser.getLfoPhasor().getPhase()) << where;
        }
}

#ifdef NDEBUG
TEST (LfoTapBlock, FastPathsModulateWithTheTapsTheyAreHanded)
{
    // Taps of another depth than the blocks' own (which a debug build stops at an assertion) change the
    // output of both fast paths, so they took them; the reference path computes its own regardless.
    for (const auto kernel : allKernels())
    {
        ReverbRig misled (48000.0, kernel), own (48000.0, kernel);
        const auto wrong = renderChain (misled, stream, 512, Taps::deeper);
        const auto computed = renderChain (own, stream, 512, Taps::own);
        const auto n = computed.rt60.size();
        const bool fast = kernel != ReverbKernel::reference;
        EXPECT_EQ (firstDifference (wrong.diffused.left, computed.diffused.left) < n, fast) << static_cast<int> (kernel);
        EXPECT_EQ (firstDifference (wrong.wet.left, computed.wet.left) < n, fast) << static_cast<int> (kernel);
    }
}
#endif

TEST (LfoTapBlock, ServesOnlyABlockOfItsPathAndLength)
{
    constexpr std::size_t block = 512;
    const auto fast = fastestKernel();
    const LfoPhasor phasor;
    ReverbDataRefs refs;
    const auto& table = refs.getCosineTable();

    struct Case
    {
        const char* what;
        ReverbKernel computedFor, askedFor;
        std::size_t prepared, computed, asked;
        bool served;
    };
    std::vector<Case> cases {
        { "its own path and length", fast, fast, block, block, block, true },
        { "a shorter block", fast, fast, block, block, block - 1, false },
        { "a block longer than prepared", fast, fast, block, 2 * block, 2 * block, false },
        { "the reference path, which computes its own", ReverbKernel::reference, ReverbKernel::reference, block, block,
          block, false },
    };
    if (fast != ReverbKernel::baseline)
        cases.push_back ({ "another fast path", ReverbKernel::baseline, fast, block, block, block, false });

    for (const auto& c : cases)
    {
        LfoTapBlock taps;
        taps.prepare (c.prepared);
        taps.compute (c.computedFor, phasor, table, 0.2, 0.3, c.computed);
        const auto* served = LfoTapBlock::serving (&taps, c.askedFor, c.asked, phasor, 0.2, 0.3);
        EXPECT_EQ (served != nullptr, c.served) << c.what;
    }
    EXPECT_EQ (LfoTapBlock::serving (nullptr, fast, block, phasor, 0.2, 0.3), nullptr);
}

} // namespace
} // namespace halcyra
