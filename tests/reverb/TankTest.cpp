/*
 * Each test renders known input through a ReverbRig and checks the tank's output against silence,
 * arrival times, bounds or a second rendering. A rig keeps its delay lines, loop states and slewed
 * size between calls of runTank, so several tests make one call to bring the tank into a state and
 * a second to measure it. The reverb time estimates come back through an optional vector, one
 * series per call. Where history would spoil a comparison, a new rig is built for each rendering.
 */
#include "ReverbTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halcyra
{
namespace
{

using test::ReverbRig;
using test::Stereo;

constexpr std::size_t settleSamples = 150000; // the size slews within 1e-30 of their target

// Compares with exactly 0.0, so the faintest sample counts as an arrival. An all-zero channel
// gives its size, an index no real sample has, and callers must tell that apart from a late
// arrival.
std::size_t firstNonZero (const std::vector<double>& x)
{
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0)
            return i;
    return x.size();
}

TEST (Tank, ReverbTimeEstimateFollowsFeedbackAndSize)
{
    const struct { double feedback; double size; double seconds; } cases[] = {
        { 1.0, 1.0, 42.834 }, { 0.5, 1.0, 4.060 }, { 0.1, 0.2, 0.262 }, { 0.55, 1.01, 4.683 },
    };
    for (const auto& c : cases)
    {
        auto controls = test::tankDefaults;
        controls.feedback = c.feedback;
        controls.size = c.size;
        // With no input the estimate has to come from the controls alone, which the silence checks
        // below confirm.
        controls.inputGain = 0.0;

        ReverbRig rig;
        std::vector<double> rt60;
        const auto out = rig.runTank (Stereo (settleSamples), controls, &rt60);
        EXPECT_NEAR (rt60.back(), c.seconds, 1e-3) << c.feedback << " " << c.size;
        // For the first case this means a first estimate below about 0.043 s against a settled
        // 42.834 s.
        EXPECT_LT (rt60.front(), 1e-3 * c.seconds) << "the estimate follows the left size slew from 0";
        EXPECT_EQ (test::peakAbs (out.left), 0.0) << "input gain 0 with a silent history stays silent";
        EXPECT_EQ (test::peakAbs (out.right), 0.0);
    }
}

TEST (Tank, ImpulseOnEitherInputReachesItsOwnSideFirst)
{
    for (const bool onLeft : { true, false })
    {
        ReverbRig rig;
        // This silent run lets the size slew finish. Without it the impulse would meet delays that
        // are still growing from a size of 0, and its arrival times would say little about the
        // settled tank.
        rig.runTank (Stereo (settleSamples), test::tankDefaults);
        const auto out = rig.runTank (test::impulse (20000, 0, onLeft, ! onLeft), test::tankDefaults);
        const auto near = firstNonZero (onLeft ? out.left : out.right);
        const auto far = firstNonZero (onLeft ? out.right : out.left);
        EXPECT_LT (near, 1000u);
        // Needed beside the check below: a silent far side yields 20000, which would pass as later
        // than near + 2000.
        EXPECT_LT (far, out.left.size());
        // The far side is reached only through the whole near chain and the one-sample loop.
        EXPECT_GT (far, near + 2000) << (onLeft ? "left" : "right");
    }
}

TEST (Tank, OutputsStayBoundedForLoudInputAndLoopGainAboveOne)
{
    // Feedback 1.0 times a bass multiplier of 2.0 gives the loop gain of 2 named in the last
    // message.
    auto hot = test::tankDefaults;
    hot.feedback = 1.0;
    hot.bassMult = 2.0;
    Stereo loud;
    loud.left = test::noise (96000, 7);
    loud.right = test::noise (96000, 8);
    for (std::size_t i = 0; i < loud.left.size(); ++i)
    {
        loud.left[i] *= 1000.0;
        // Keeps only the sign of the noise, so the right input sits at full drive on every sample,
        // while the left still varies in level.
        loud.right[i] = loud.right[i] < 0.0 ? -1000.0 : 1000.0;
    }

    ReverbRig rig;
    std::vector<double> rt60;
    const auto out = rig.runTank (loud, hot, &rt60);
    // Silence into the same rig: whatever sounds now is held up by the loop itself.
    const auto tail = rig.runTank (Stereo (96000), hot);
    for (const auto* channel : { &out.left, &out.right, &tail.left, &tail.right })
        for (double y : *channel)
            ASSERT_TRUE (std::isfinite (y) && std::fabs (y) <= 1.0) << y;
    EXPECT_GT (test::peakAbs (tail.left, 90000), 0.01) << "a loop gain of 2 sustains instead of growing";
    EXPECT_TRUE (std::isfinite (rt60.back()));
}

TEST (Tank, SetupWithANewRateSilencesTheTailButKeepsTheLoopStates)
{
    Stereo noisy (48000);
    noisy.left = test::noise (48000, 11);
    noisy.right = test::noise (48000, 12);

    // Both rigs get the same noise, so the later setup call is the only difference between them.
    ReverbRig continued, reset;
    continued.runTank (noisy, test::tankDefaults);
    std::vector<double> before;
    reset.runTank (noisy, test::tankDefaults, &before);

    reset.tank.dspSetup (96000.0, true);
    for (std::size_t i = 0; i < 2 * ReverbDataRefs::tankLinesPerHalf; ++i)
    {
        const auto& ref = reset.refs[i];
        ASSERT_EQ (ref.getFrames(), 131072u);
        EXPECT_EQ (test::peakAbs (std::vector<double> (ref.getData(), ref.getData() + ref.getFrames())), 0.0) << i;
    }

    std::vector<double> after;
    const auto quiet = reset.runTank (Stereo (19200), test::tankDefaults, &after);
    const auto ringing = continued.runTank (Stereo (19200), test::tankDefaults);
    EXPECT_GT (test::peakAbs (quiet.left), 0.0) << "the loop and damping states re-enter the cleared lines";
    // A slew restarted from 0 would put this first estimate near zero instead of where the earlier
    // run ended.
    EXPECT_NEAR (after[0], before.back(), 1e-3) << "the size slew continues";
    EXPECT_LT (test::peakAbs (quiet.left, 9600), 0.1 * test::peakAbs (ringing.left, 9600));
    EXPECT_LT (test::peakAbs (quiet.right, 9600), 0.1 * test::peakAbs (ringing.right, 9600));

    // The counterpart to the sound found above: a rig without history stays silent at this rate,
    // so that sound comes from the kept states.
    ReverbRig fresh (96000.0);
    const auto silent = fresh.runTank (Stereo (100), test::tankDefaults);
    EXPECT_EQ (test::peakAbs (silent.left), 0.0);
}

// The fast paths render runs of four samples as a whole only where no read of the run can see its
// writes, which they judge per block or per run: the output must still not depend on where blocks begin.
// Blocks of 37 put runs across the end of the 65536-frame rings (and their mirrored first frames) at
// offsets that blocks of 512 never give; a size collapsing to 0 without modulation makes the delays short
// in the middle of a block of 4096.
TEST (Tank, BlockSizeDoesNotChangeTheOutput)
{
    auto collapsing = test::tankDefaults;
    collapsing.size = 0.0;
    collapsing.lfoDepthMs = 0.0;
    // 66000 samples pass the end of the rings by 464. Blocks of 512 meet it exactly, as 128 x 512
    // = 65536, while the block of 37 starting at sample 65527 straddles it.
    const struct { const char* what; std::size_t length; TankControls controls; std::size_t blocks[2]; } cases[] = {
        { "across the rings' end", 66000, test::tankDefaults, { 512, 37 } },
        { "while the size collapses", 12288, collapsing, { 4096, 1 } },
    };
    for (const auto& c : cases)
    {
        Stereo in (c.length);
        in.left = test::noise (c.length, 31);
        in.right = test::noise (c.length, 32);
        for (auto kernel : { ReverbKernel::reference, ReverbKernel::baseline, ReverbKernel::avx2 })
        {
            if (! isKernelSupported (kernel))
                continue;
            const auto run = [&] (std::size_t blockSize)
            {
                ReverbRig rig (48000.0, kernel);
                // Starts the size at its default rather than 0, so that the second case has long
                // delays to collapse from.
                rig.tank.startControlsAt (test::tankDefaults.size);
                return rig.runTank (in, c.controls, nullptr, blockSize);
            };
            const auto first = run (c.blocks[0]);
            const auto second = run (c.blocks[1]);
            // Exact equality is asked only between two block sizes of the same kernel; different
            // kernels are not compared here.
            EXPECT_EQ (second.left, first.left) << c.what << ", path " << static_cast<int> (kernel);
            EXPECT_EQ (second.right, first.right) << c.what << ", path " << static_cast<int> (kernel);
        }
    }
}

TEST (ReverbBlocks, SampleRateZeroKeepsEverythingFinite)
{
    ReverbRig rig (0.0);
    EXPECT_EQ (rig.refs[0].getFrames(), 2u);
    Stereo in;
    in.left = test::noise (2000, 21);
    in.right = test::noise (2000, 22);
    std::vector<double> rt60;
    // The diffuser feeds the tank, and both outputs are checked, diffuser first, so a failure
    // shows in the stage where it began.
    const auto diffused = rig.runDiffuser (in, test::diffuserDefaults);
    const auto wet = rig.runTank (diffused, test::tankDefaults, &rt60);
    const std::vector<double>* channels[] = { &diffused.left, &diffused.right, &wet.left, &wet.right, &rt60 };
    for (const auto* channel : channels)
        for (double y : *channel)
            ASSERT_TRUE (std::isfinite (y));
}

} // namespace
} // namespace halcyra
