#include "LaneEntryPoints.h"

#include "reverb/CosineTable.h"
#include "reverb/LfoPhasor.h"
#include "reverb/LfoTaps.h"
#include "reverb/ReverbDataRefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace halcyra
{
namespace
{

struct TableFixture : ::testing::Test
{
    ReverbDataRefs refs;
    const CosineTable& table = refs.getCosineTable();
    const double* entries = refs[ReverbDataRefs::cosineTableIndex].getData();

    static double phaseOf (std::uint32_t k, std::uint32_t fraction)
    {
        return static_cast<double> ((k << 18) | fraction) / 4294967296.0;
    }
};

TEST_F (TableFixture, LookupAtTheQuarterPoints)
{
    EXPECT_EQ (table.lookup (0.0), 1.0);
    EXPECT_EQ (table.lookup (0.25), entries[4096]);
    EXPECT_NEAR (table.lookup (0.25), 0.0, 1e-15);
    EXPECT_EQ (table.lookup (0.5), -1.0);
    EXPECT_EQ (table.lookup (1.0), table.lookup (0.0));
    EXPECT_EQ (table.lookup (2.75), table.lookup (0.75));
    EXPECT_EQ (table.lookup (-0.25), table.lookup (0.75)) << "negative phases wrap too";
    EXPECT_EQ (table.lookup (1e12), 1.0) << "phases beyond the integer range read entry 0";
}

TEST_F (TableFixture, InterpolationDividesByTwoToTheEighteenMinusOne)
{
    const struct { std::uint32_t k; std::uint32_t fraction; } cases[] = {
        { 100, 131072 }, { 7000, 1 }, { 16383, 200000 }, { 12, 0x3FFFF },
    };
    for (const auto& c : cases)
    {
        const double a = entries[c.k];
        const double b = entries[(c.k + 1) % 16384];
        const double expected = a + (static_cast<double> (c.fraction) / 262143.0) * (b - a);
        EXPECT_NEAR (table.lookup (phaseOf (c.k, c.fraction)), expected, 1e-15) << c.k;
    }

    const double lastStep = table.lookup (phaseOf (12, 0x3FFFF));
    EXPECT_NEAR (lastStep, entries[13], 1e-15) << "the top fraction lands on the next entry";
}

// The kernels take the table position apart their own ways; every tap must still be the lookup's bits. Each
// row of four mixes phases the fast forms handle with ones they hand on to the general form.
TEST_F (TableFixture, LaneTapsGiveTheLookupsBits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double rows[][4] = {
        { 0.0, 0.25, 0.5, 1.0 },                        // the quarter points and the cycle's end
        { 1.3, 1.5, 0.9999999999, 1e-12 },               // the phasor's range with the offsets added
        { -0.25, -1.7, -3e-10, 2.75 },                   // negative phases wrap too
        { phaseOf (16383, 0x3FFFF), phaseOf (0, 1), 0.46 + 1.0 / 4294967296.0, 0.12 },
        // Halfway between whole steps (3.5 rounds up, 2^30 + 2.5 down), and the last whole step below 2^51.
        { 3.5 / 4294967296.0, 0.25 + 2.5 / 4294967296.0, 524288.0 - 1.0 / 4294967296.0, 1.75 - 0.5 / 4294967296.0 },
        // Around 2^51 steps, where the shift stops holding whole steps: odd step counts lose their last bit.
        { 524287.9, -524287.9, 524288.0 + 3.0 / 4294967296.0, -(1048576.0 + 5.0 / 4294967296.0) },
        { 1.0e12, nan, inf, -2.1e9 },                    // beyond the 64-bit range, NaN and infinity read entry 0
        { 0.3, 0.3, 0.3, nan },                          // one odd lane among ordinary ones
    };
    const double depthMs = 1.3;
    for (const auto& lanes : test::laneEntryPointsOfThisCpu())
        for (const auto& row : rows)
        {
            double taps[4];
            lanes.taps4 (table, row, depthMs, taps);
            for (int k = 0; k < 4; ++k)
            {
                const double expected = LfoTaps::modulationMs (table.lookup (row[k]), depthMs);
                EXPECT_EQ (std::memcmp (&taps[k], &expected, sizeof (double)), 0)
                    << lanes.name << ", phase " << row[k] << ": " << taps[k] << " against " << expected;
            }
        }
}

TEST (LfoPhasor, WrapsTheStoredPhaseOnceBeforeUse)
{
    const struct { double start; double used; } cases[] = {
        { 1.3, 1.3 - 1.0 }, { 1.0, 1.0 }, { 0.4, 0.4 }, { -0.25, 0.75 }, { 2.5, 1.5 },
    };
    for (const auto& c : cases)
    {
        LfoPhasor phasor;
        phasor.setSampleRate (1.0);
        EXPECT_EQ (phasor.advance (c.start), 0.0);
        EXPECT_EQ (phasor.advance (0.0), c.used) << c.start;
    }
}

TEST (LfoPhasor, AdvancesByRateOverSampleRateAndStandsStillAtRateZero)
{
    LfoPhasor phasor;
    phasor.setSampleRate (48000.0);
    phasor.advance (480.0);
    EXPECT_DOUBLE_EQ (phasor.advance (480.0), 0.01);
    EXPECT_DOUBLE_EQ (phasor.getPhase(), 0.02);

    phasor.setSampleRate (0.0);
    const double held = phasor.getPhase();
    for (int i = 0; i < 10; ++i)
        phasor.advance (3.0);
    EXPECT_EQ (phasor.getPhase(), held);
}

} // namespace
} // namespace halcyra
