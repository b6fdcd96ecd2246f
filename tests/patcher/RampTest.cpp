/*
 * Checks the ramp by rendering it into plain vectors and comparing the samples with straight lines
 * worked out by hand. A target is given with the count of samples already processed and an offset
 * from there, and each later render is passed the advanced count, so both calls share one sample
 * timeline. The tests cover landing, retargeting, block splitting, floods of events, reset, jumps
 * and unusable values. Exact comparison is used where a value must be hit or held, a tolerance
 * where it is computed along the slope.
 */
#include "patcher/Ramp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using halcyra::Ramp;

namespace
{
constexpr double rate = 44100.0; // 10 ms is exactly 441 samples

std::vector<double> render (Ramp& ramp, std::size_t numSamples, double processedSamples)
{
    // Prefilled with -1 so that a sample the ramp leaves unwritten stands out where another value
    // is expected.
    std::vector<double> out (numSamples, -1.0);
    ramp.render (out.data(), numSamples, processedSamples);
    return out;
}

/// Checks a straight glide over out[first .. first + 441], from `from` to `to`, landing exactly.
void expectGlide (const std::vector<double>& out, std::size_t first, double from, double to)
{
    // Needs at least first + 442 samples in out. Sample first still holds `from`, since k = 0 adds
    // nothing.
    for (std::size_t k = 0; k < 441; ++k)
        ASSERT_NEAR (out[first + k], from + (to - from) * (double) k / 441.0, 1e-12) << "sample " << first + k;

    // Compared exactly: rounding gathered along the glide must not remain in the value it settles
    // on.
    EXPECT_EQ (out[first + 441], to);
}
} // namespace

TEST (Ramp, GlidesIn441SamplesAt44100AndLandsExactly)
{
    Ramp ramp;
    ramp.setTarget (1.0, 0.0, 0.0, rate);

    const auto out = render (ramp, 1024, 0.0);

    EXPECT_EQ (out[0], 0.0);
    expectGlide (out, 0, 0.0, 1.0);
    for (std::size_t i = 441; i < out.size(); ++i)
        ASSERT_EQ (out[i], 1.0);
    EXPECT_EQ (ramp.getValue(), 1.0);
}

TEST (Ramp, GlideStartsAtTheEventsSampleOffset)
{
    Ramp ramp;
    ramp.setTarget (0.25, 0.0, 0.0, rate);
    render (ramp, 512, 0.0);

    // Sample 612 of the timeline, which is out[100] because the render starts at 512.
    ramp.setTarget (0.75, 512.0, 100.0, rate);
    const auto out = render (ramp, 1024, 512.0);

    for (std::size_t i = 0; i <= 100; ++i)
        ASSERT_EQ (out[i], 0.25) << "held before the event, sample " << i;
    expectGlide (out, 100, 0.25, 0.75);
}

TEST (Ramp, RetargetMidGlideStartsFromTheValueReached)
{
    Ramp ramp;
    ramp.setTarget (1.0, 0.0, 0.0, rate);
    const auto first = render (ramp, 200, 0.0);

    // Retargeting at a block start: the new glide leaves from wherever the old one had got to.
    const double reached = ramp.getValue();
    EXPECT_NEAR (reached, 200.0 / 441.0, 1e-12);
    ramp.setTarget (-1.0, 200.0, 0.0, rate);
    const auto second = render (ramp, 600, 200.0);

    // getValue() gives the value due next, not the last one written: first[199] is 199/441,
    // reached and second[0] are 200/441.
    EXPECT_NEAR (second[0], first[199] + 1.0 / 441.0, 1e-12);
    expectGlide (second, 0, reached, -1.0);
}

TEST (Ramp, TargetsInsideOneBlockCutEachOtherAtTheirOffsets)
{
    Ramp ramp;
    ramp.setTarget (1.0, 0.0, 0.0, rate);   // glide up from sample 0
    ramp.setTarget (0.0, 0.0, 100.0, rate); // cut at 100, glide back down
    const auto out = render (ramp, 1024, 0.0);

    for (std::size_t k = 0; k <= 100; ++k)
        ASSERT_NEAR (out[k], (double) k / 441.0, 1e-12);
    // The way back is shorter but still takes the full 441 samples, so it lands at sample 541.
    expectGlide (out, 100, 100.0 / 441.0, 0.0);
}

TEST (Ramp, RenderingInSmallBlocksMatchesOneLargeBlock)
{
    Ramp whole, pieces;
    for (Ramp* ramp : { &whole, &pieces })
    {
        ramp->setTarget (2.0, 0.0, 10.0, rate);
        ramp->setTarget (-3.0, 0.0, 300.0, rate);
    }

    const auto expected = render (whole, 1024, 0.0);
    for (std::size_t start = 0; start < 1024; start += 32)
    {
        // Both targets were set against sample 0, so the one at 300 falls 12 samples into the
        // block starting at 288.
        const auto block = render (pieces, 32, (double) start);
        for (std::size_t i = 0; i < 32; ++i)
            ASSERT_EQ (block[i], expected[start + i]) << "sample " << start + i;
    }
}

TEST (Ramp, FractionalLengthsAndZeroRampTime)
{
    // 10 ms at 48 kHz is 480 samples; at 22050 Hz 220.5 samples, reached on the 221st.
    Ramp ramp;
    ramp.setTarget (1.0, 0.0, 0.0, 22050.0);
    const auto out = render (ramp, 300, 0.0);
    EXPECT_LT (out[220], 1.0);
    EXPECT_EQ (out[221], 1.0);

    Ramp jump (0.0);
    // Offset 50 lies beyond the four samples rendered, yet all are 5: without a ramp time the
    // value does not wait for the offset.
    jump.setTarget (5.0, 0.0, 50.0, rate);
    EXPECT_EQ (render (jump, 4, 0.0), std::vector<double> (4, 5.0));
}

TEST (Ramp, AFloodOfTargetsInOneBlockStaysContinuousAndEndsExactly)
{
    // Far more events than the ramp keeps segments for: the oldest are merged, the curve stays
    // continuous and the last target is still reached on time.
    Ramp ramp;
    for (int event = 0; event < 100; ++event)
        ramp.setTarget (event % 2 == 0 ? 1.0 : -1.0, 0.0, 4.0 * event, rate);

    const auto out = render (ramp, 2048, 0.0);
    // The steepest allowed glide covers the whole span from -1 to 1 in 441 samples.
    for (std::size_t i = 1; i < out.size(); ++i)
        ASSERT_LE (std::abs (out[i] - out[i - 1]), 2.0 / 441.0 + 1e-12) << "jump at sample " << i;
    // Event 99 is odd, so it targets -1, and it starts at 4 * 99 = 396.
    EXPECT_EQ (out[396 + 441], -1.0);
}

TEST (Ramp, ResetReturnsToZeroWithNothingPending)
{
    Ramp ramp;
    ramp.setTarget (1.0, 0.0, 0.0, rate);
    render (ramp, 100, 0.0);
    ramp.reset();
    EXPECT_EQ (render (ramp, 600, 100.0), std::vector<double> (600, 0.0));
}

TEST (Ramp, JumpToTargetLandsOnTheLastTargetSetAndLaterTargetsGlideFromThere)
{
    Ramp ramp;
    ramp.setTarget (0.8, 0.0, 0.0, rate);
    ramp.setTarget (-0.3, 0.0, 200.0, rate); // queued behind a held stretch, not yet rendered
    ramp.jumpToTarget();
    EXPECT_TRUE (ramp.isSettled());
    EXPECT_EQ (render (ramp, 600, 0.0), std::vector<double> (600, -0.3));

    ramp.setTarget (0.5, 600.0, 0.0, rate);
    expectGlide (render (ramp, 600, 600.0), 0, -0.3, 0.5);
}

TEST (Ramp, TargetsThatAreNoNumberOrTooLargeToGlideToChangeNothing)
{
    constexpr double max = std::numeric_limits<double>::max();
    // 0.75 * max is finite, but the distance from it to its negative overflows.
    for (const double bad : { std::nan (""), HUGE_VAL, -HUGE_VAL, max, -max, 0.75 * max })
    {
        Ramp ramp, untouched;
        for (Ramp* r : { &ramp, &untouched })
            r->setTarget (0.5, 0.0, 0.0, rate);
        // Lands in the middle of the glide to 0.5, so cutting or bending that glide would show
        // against the untouched ramp.
        ramp.setTarget (bad, 0.0, 100.0, rate);
        EXPECT_EQ (render (ramp, 600, 0.0), render (untouched, 600, 0.0)) << bad;
    }
}
