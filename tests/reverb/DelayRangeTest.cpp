#include "ReverbTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace halcyra
{
namespace
{

using test::ReverbRig;
using test::Stereo;

/// The blocks whose fast paths read their runs without clamps once a block is proven within the lines.
enum class Block
{
    diffuser,
    tank
};

/// The size held for `length` samples, rendered in blocks of blockSize within each segment.
struct Segment
{
    std::size_t length;
    double size;
};

Stereo renderSegments (Block block, ReverbKernel kernel, const std::vector<Segment>& segments, std::size_t blockSize)
{
    std::size_t total = 0;
    for (const auto& s : segments)
        total += s.length;
    Stereo in (total), out (total);
    in.left = test::noise (total, 41);
    in.right = test::noise (total, 42);
    std::vector<double> estimate (total);

    ReverbRig rig (48000.0, kernel);
    rig.tank.startControlsAt (test::tankDefaults.size);
    rig.diffuser.startControlsAt (test::diffuserDefaults.size, test::diffuserDefaults.preDelayMs);
    std::size_t start = 0;
    for (const auto& s : segments)
    {
        auto tankControls = test::tankDefaults;
        auto diffuserControls = test::diffuserDefaults;
        tankControls.size = diffuserControls.size = s.size;
        for (std::size_t end = start + s.length; start < end;)
        {
            const auto n = std::min (blockSize, end - start);
            const auto* inL = in.left.data() + start;
            const auto* inR = in.right.data() + start;
            if (block == Block::tank)
                rig.tank.process (inL, inR, tankControls, out.left.data() + start, out.right.data() + start,
                                  estimate.data() + start, n);
            else
                rig.diffuser.process (inL, inR, diffuserControls, out.left.data() + start, out.right.data() + start, n);
            start += n;
        }
    }
    return out;
}

// Sizes that stretch the longest delays past the lines' second: 120 ms x 12 in the tank and 73.7 ms x 15 in
// the diffuser are beyond the 65536-frame rings at 48 kHz. Those samples must read with the clamps, where a
// run's reads without them would reach past the clamped sample or land a ring off. On the way up and back
// down the blocks go from proven to checked run by run to sample by sample and back; the output must still
// follow the reference path and not depend on the block size.
TEST (DelayRange, DelaysPastTheLinesReadClampedWhateverTheBlockSize)
{
    struct Case
    {
        Block block;
        double defaultSize, stretchedSize;
    };
    const Case cases[] { { Block::tank, test::tankDefaults.size, 12.0 }, { Block::diffuser, test::diffuserDefaults.size, 15.0 } };

    for (const auto& c : cases)
    {
        // The first segment fills the rings, so that a read a ring off finds other samples than the clamped one.
        const std::vector<Segment> segments { { 70000, c.defaultSize }, { 12288, c.stretchedSize }, { 8192, c.defaultSize } };
        const auto expected = renderSegments (c.block, ReverbKernel::reference, segments, 512);
        for (auto kernel : { ReverbKernel::baseline, ReverbKernel::avx2 })
        {
            if (! isKernelSupported (kernel))
                continue;
            const auto name = std::string (c.block == Block::tank ? "tank" : "diffuser") + ", kernel "
                            + std::to_string (static_cast<int> (kernel));
            const auto inBlocksOf512 = renderSegments (c.block, kernel, segments, 512);
            for (std::size_t i = 0; i < expected.left.size(); ++i)
            {
                ASSERT_NEAR (inBlocksOf512.left[i], expected.left[i], 1e-12) << name << ", sample " << i;
                ASSERT_NEAR (inBlocksOf512.right[i], expected.right[i], 1e-12) << name << ", sample " << i;
            }
            for (std::size_t blockSize : { std::size_t { 37 }, std::size_t { 1 } })
            {
                const auto other = renderSegments (c.block, kernel, segments, blockSize);
                EXPECT_EQ (other.left, inBlocksOf512.left) << name << ", blocks of " << blockSize;
                EXPECT_EQ (other.right, inBlocksOf512.right) << name << ", blocks of " << blockSize;
            }
        }
    }
}

} // namespace
} // namespace halcyra
