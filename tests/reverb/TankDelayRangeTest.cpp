#include "ReverbTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace halcyra
{
namespace
{

using test::ReverbRig;
using test::Stereo;

/// The segments' controls held for their lengths, rendered in blocks of blockSize within each.
struct Segment
{
    std::size_t length;
    double size;
};

Stereo renderSegments (ReverbKernel kernel, const std::vector<Segment>& segments, std::size_t blockSize)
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
    std::size_t start = 0;
    for (const auto& s : segments)
    {
        auto controls = test::tankDefaults;
        controls.size = s.size;
        for (std::size_t end = start + s.length; start < end;)
        {
            const auto n = std::min (blockSize, end - start);
            rig.tank.process (in.left.data() + start, in.right.data() + start, controls, out.left.data() + start,
                              out.right.data() + start, estimate.data() + start, n);
            start += n;
        }
    }
    return out;
}

// At a size of 12 the longest tank delays grow past the lines' second (120 ms x 12 at 48 kHz is 69120
// samples, beyond the 65536-frame rings): those samples must read with the clamps, where a run's reads
// without them would reach past the clamped sample or land a ring off. On the way up and back down the blocks go from proven to checked
// run by run to sample by sample and back; the output must still follow the reference path and not
// depend on the block size.
TEST (TankDelayRange, DelaysPastTheLinesReadClampedWhateverTheBlockSize)
{
    // The first segment fills the rings, so that a read a ring off finds other samples than the clamped one.
    const std::vector<Segment> segments { { 70000, test::tankDefaults.size }, { 12288, 12.0 }, { 8192, test::tankDefaults.size } };
    const auto expected = renderSegments (ReverbKernel::reference, segments, 512);
    for (auto kernel : { ReverbKernel::baseline, ReverbKernel::avx2 })
    {
        if (! isKernelSupported (kernel))
            continue;
        const auto inBlocksOf512 = renderSegments (kernel, segments, 512);
        for (std::size_t i = 0; i < expected.left.size(); ++i)
        {
            ASSERT_NEAR (inBlocksOf512.left[i], expected.left[i], 1e-12) << static_cast<int> (kernel) << ", sample " << i;
            ASSERT_NEAR (inBlocksOf512.right[i], expected.right[i], 1e-12) << static_cast<int> (kernel) << ", sample " << i;
        }
        for (std::size_t blockSize : { std::size_t { 37 }, std::size_t { 1 } })
        {
            const auto other = renderSegments (kernel, segments, blockSize);
            EXPECT_EQ (other.left, inBlocksOf512.left) << static_cast<int> (kernel) << ", blocks of " << blockSize;
            EXPECT_EQ (other.right, inBlocksOf512.right) << static_cast<int> (kernel) << ", blocks of " << blockSize;
        }
    }
}

} // namespace
} // namespace halcyra
