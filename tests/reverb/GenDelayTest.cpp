#include "LaneEntryPoints.h"
#include "TestSignals.h"

#include "reverb/GenDelay.h"
#include "reverb/ReverbDataRefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace halcyra
{
namespace
{

struct LineFixture : ::testing::Test
{
    LineFixture() { refs.bindLine (line); }

    ReverbDataRefs refs;
    GenDelay line { refs[ReverbDataRefs::firstDiffuserLine] };

    /// Writes x, steps, and returns the value read after the write with delay d.
    double writeThenRead (double x, double d)
    {
        line.write (x);
        const double y = line.read (d);
        line.step();
        return y;
    }

    double readThenWrite (double x, double d)
    {
        const double y = line.read (d);
        line.write (x);
        line.step();
        return y;
    }
};

TEST_F (LineFixture, SizesFollowTheSampleRate)
{
    EXPECT_EQ (line.getMaxDelay(), 44100u) << "constructed for 44.1 kHz";
    EXPECT_EQ (line.getLength(), 65536u);

    const struct { double rate; std::uint64_t maxDelay; std::size_t length; } cases[] = {
        { 44100.0, 44100, 65536 },  { 48000.0, 48000, 65536 },   { 88200.0, 88200, 131072 },
        { 96000.0, 96000, 131072 }, { 176400.0, 176400, 262144 }, { 192000.0, 192000, 262144 },
        { 65536.0, 65536, 65536 },  { 0.0, 2, 2 },               { 1.5, 2, 2 },
    };
    for (const auto& c : cases)
    {
        line.setup (c.rate);
        EXPECT_EQ (line.getMaxDelay(), c.maxDelay) << c.rate;
        EXPECT_EQ (line.getLength(), c.length) << c.rate;
        EXPECT_EQ (refs[ReverbDataRefs::firstDiffuserLine].getFrames(), c.length) << c.rate;
    }
}

TEST_F (LineFixture, WholeDelaysReturnTheSampleWrittenDMinusOneStepsEarlier)
{
    line.setup (48000.0);
    for (int n = 0; n < 40; ++n)
    {
        const double afterWrite = writeThenRead (n + 1.0, 5.0);
        EXPECT_EQ (afterWrite, n >= 4 ? n + 1.0 - 4.0 : 0.0) << n;
    }

    GenDelay other (refs[ReverbDataRefs::firstDiffuserLine + 1]);
    other.setup (48000.0);
    other.write (7.0);
    EXPECT_EQ (other.read (1.0), 7.0) << "written first, D = 1 is the current input";
    other.step();
    EXPECT_EQ (other.read (2.0), 7.0) << "read first, D = 2 is the previous input";
}

TEST_F (LineFixture, ReadClampsToOneSampleAndToOneSecond)
{
    line.setup (48000.0);
    for (int n = 0; n < 48001; ++n)
        writeThenRead (n == 0 ? 1.0 : 0.0, 1.0);

    // The impulse was written 48000 steps ago: at D = maxDelay + 1. The line cannot reach it.
    line.write (0.5);
    EXPECT_EQ (line.read (1e9), line.read (48000.0));
    EXPECT_EQ (line.read (48000.0), 0.0);
    EXPECT_EQ (line.read (0.0), 0.5);
    EXPECT_EQ (line.read (-3.0), 0.5);
    EXPECT_EQ (line.read (std::nan ("")), 0.5);
    line.step();

    line.setup (48000.0);
    for (int n = 0; n < 47999; ++n)
        writeThenRead (n == 0 ? 1.0 : 0.0, 1.0);
    line.write (0.0);
    EXPECT_EQ (line.read (48000.0), 1.0) << "D = maxDelay is still reachable";
}

TEST_F (LineFixture, FractionalReadsUseTheFourLagrangeWeights)
{
    line.setup (48000.0);
    const double history[] = { 0.3, -1.2, 2.5, 0.7, -0.4 }; // oldest first
    for (double x : history)
        writeThenRead (x, 1.0);

    // Nothing is written in the current sample, so D = 4 - f puts nodes -1..2 on history[1..4].
    const double nodes[] = { history[1], history[2], history[3], history[4] };
    for (double fraction : { 0.0, 0.1, 0.25, 0.5, 0.9 })
    {
        const double d = 4.0 - fraction;
        const double position = 5.0 + 65536.0 - d;
        const double t = position - std::floor (position);
        // The Lagrange basis for nodes -1, 0, 1, 2, with the outer weights scaled by 0.1666667 * 6.
        const double wm1 = -(t * (t - 1.0) * (t - 2.0)) * 1.0000002 / 6.0;
        const double w0 = (t + 1.0) * (t - 1.0) * (t - 2.0) / 2.0;
        const double w1 = -(t + 1.0) * t * (t - 2.0) / 2.0;
        const double w2 = (t + 1.0) * t * (t - 1.0) * 1.0000002 / 6.0;
        const double expected = wm1 * nodes[0] + w0 * nodes[1] + w1 * nodes[2] + w2 * nodes[3];
        const double exactSixth = (wm1 * nodes[0] + w2 * nodes[3]) / 1.0000002 + w0 * nodes[1] + w1 * nodes[2];

        const double y = line.read (d);
        if (t == 0.0)
        {
            EXPECT_EQ (y, nodes[1]) << "f = 0 returns s1 exactly";
            continue;
        }
        EXPECT_NEAR (y, expected, 1e-14) << "f = " << t;
        EXPECT_GT (std::fabs (y - exactSixth), 1e-9) << "the outer weights use 0.1666667, not 1/6";
    }
}

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

// The kernels read four at a time and, at a block's odd samples, one at a time: on one lane type every
// form must give the same bits, or the output would depend on the block size; so must the forms without
// the clamps, wherever every delay lies within [1, maxDelay], up to both ends. Across lane types (one
// rounding in mulAdd or two) the reads agree closely with the line's own.
TEST (LaneReads, EveryFormGivesTheSameBitsAndAgreesWithTheLine)
{
    constexpr std::int32_t mask = 63; // a short ring, so runs reach its end
    constexpr double maxDelay = 48.0;
    // Two lines of noise, each with the three-frame mirror of its start past the end.
    std::vector<double> storage[2] { test::noise (mask + 4, 3), test::noise (mask + 4, 4) };
    for (auto& line : storage)
        std::copy (line.begin(), line.begin() + GenDelay::mirrorFrames, line.begin() + mask + 1);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct { std::int64_t ring; double delays[4]; } runs[] = {
        { 10, { 5.25, 5.3, 5.35, 5.4 } },    // consecutive frames
        { 10, { 5.9, 6.05, 6.1, 6.2 } },     // the delay crosses a whole sample inside the run
        { 59, { 1.5, 1.5, 1.5, 1.5 } },      // the frames reach the mirror
        { 61, { 2.75, 2.75, 2.75, 2.75 } },  // the run wraps around the ring's end
        { 0, { 0.0, -3.0, nan, 1.0e9 } },    // clamped to one sample and to the longest delay
        { 30, { 47.999, 1.0, 17.0, 3.5 } },
        { 62, { 1.0, 48.0, 1.0, 48.0 } },    // at both ends of the range, across the ring's end
    };
    for (const auto& lanes : test::laneEntryPointsOfThisCpu())
        for (const auto& run : runs)
        {
            double bases[4], oneLine[4], twoLines[4];
            for (int j = 0; j < 4; ++j)
                bases[j] = static_cast<double> (((run.ring + j) & mask) + mask + 1);
            lanes.readRun4 (storage[0].data(), run.delays, bases, mask, maxDelay, oneLine, ClampedDelays());
            const double* const alternating[4] { storage[0].data(), storage[1].data(), storage[0].data(), storage[1].data() };
            lanes.read4 (alternating, run.delays, bases, mask, maxDelay, twoLines, ClampedDelays());
            const bool withinRange = std::all_of (std::begin (run.delays), std::end (run.delays),
                                                  [&] (double d) { return d >= 1.0 && d <= maxDelay; });
            if (withinRange)
            {
                double oneLineProven[4], twoLinesProven[4];
                lanes.readRun4Proven (storage[0].data(), run.delays, bases, mask, maxDelay, oneLineProven, ProvenDelays());
                lanes.read4Proven (alternating, run.delays, bases, mask, maxDelay, twoLinesProven, ProvenDelays());
                for (int j = 0; j < 4; ++j)
                {
                    EXPECT_TRUE (sameBits (oneLineProven[j], oneLine[j])) << lanes.name << ", ring " << run.ring << ", lane " << j;
                    EXPECT_TRUE (sameBits (twoLinesProven[j], twoLines[j])) << lanes.name << ", ring " << run.ring << ", lane " << j;
                }
            }

            for (int j = 0; j < 4; ++j)
            {
                const auto ring = (run.ring + j) & mask;
                const double* const line = alternating[j];
                const double single = lanes.read1 (line, ring, mask, maxDelay, run.delays[j]);
                const double singleOnFirst = lanes.read1 (storage[0].data(), ring, mask, maxDelay, run.delays[j]);
                const auto where = ::testing::Message() << lanes.name << ", ring " << run.ring << ", lane " << j;
                EXPECT_TRUE (sameBits (oneLine[j], singleOnFirst)) << where << ": " << oneLine[j] << " against " << singleOnFirst;
                EXPECT_TRUE (sameBits (twoLines[j], single)) << where << ": " << twoLines[j] << " against " << single;
                EXPECT_NEAR (single, GenDelay::interpolate (line, ring, mask, maxDelay, run.delays[j]), 1e-15) << where;
            }
        }
}

TEST_F (LineFixture, SetupClearsAndRestartsIndicesBeyondTheNewLength)
{
    line.setup (96000.0);
    for (int n = 0; n < 60000; ++n)
        writeThenRead (1.0, 1.0);
    EXPECT_EQ (line.getReadIndex(), 60000);

    line.setup (48000.0);
    EXPECT_EQ (line.getReadIndex(), 0);
    for (double d : { 1.0, 100.0, 48000.0 })
        EXPECT_EQ (line.read (d), 0.0);

    for (int n = 0; n < 100; ++n)
        writeThenRead (1.0, 1.0);
    line.setup (48000.0);
    EXPECT_EQ (line.getReadIndex(), 100) << "indices within the new longest delay are kept";
}

TEST_F (LineFixture, WithoutStorageReadsZeroAndWritesNothing)
{
    refs[ReverbDataRefs::firstDiffuserLine].requestSize (0, 1);
    refs.onDataViewUpdate (ReverbDataRefs::firstDiffuserLine);
    line.write (1.0);
    EXPECT_EQ (line.read (1.0), 0.0);
    line.step();
}

} // namespace
} // namespace halcyra
