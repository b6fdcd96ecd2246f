#include "reverb/CosineTable.h"
#include "reverb/LfoPhasor.h"
#include "reverb/ReverbDataRefs.h"

#include <gtest/gtest.h>

#include <cmath>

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
