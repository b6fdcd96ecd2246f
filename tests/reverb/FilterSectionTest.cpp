/*
 * Drives the reverb's small filters one sample at a time and compares them with closed forms or
 * with simpler sections. Coefficients are checked on their own as functions of frequency and
 * sample rate, then passed to the processing calls with each input. The all-pass test also needs
 * delay lines, which take their storage from a set of data refs and are stepped by the caller.
 */
#include "reverb/DampingLowpass.h"
#include "reverb/DcBlocker.h"
#include "reverb/DiffuserAllpass.h"
#include "reverb/LoopCrossover.h"
#include "reverb/ReverbDataRefs.h"
#include "reverb/TankAllpass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace halcyra
{
namespace
{

TEST (FilterCoefficients, AtTheDocumentedFrequencies)
{
    // The pole is exp (-2 pi f / fs): 12000 Hz at 44100 gives exp (-1.7097) = 0.18092.
    EXPECT_NEAR (DampingLowpass::coefficient (12000.0, 44100.0), 0.18092, 1e-5);
    EXPECT_NEAR (DampingLowpass::coefficient (500.0, 44100.0), 0.93124, 1e-5);
    EXPECT_EQ (DampingLowpass::coefficient (-500.0, 44100.0), DampingLowpass::coefficient (500.0, 44100.0));

    // With g = tan (pi f / fs) = 0.14345, lowpass is g / (1 + g) and allpass is (g - 1) / (g + 1).
    const auto at2k = LoopCrossover::coefficients (2000.0, 44100.0);
    EXPECT_NEAR (at2k.allpass, -0.74910, 1e-5);
    EXPECT_NEAR (at2k.lowpass, 0.125452, 1e-6);

    // Cutoffs are held to a quarter of the sample rate, where g = 1 gives 0.5 and 0.
    const auto clampedHigh = LoopCrossover::coefficients (20000.0, 44100.0);
    const auto quarter = LoopCrossover::coefficients (11025.0, 44100.0);
    EXPECT_EQ (clampedHigh.allpass, quarter.allpass);
    EXPECT_EQ (clampedHigh.lowpass, quarter.lowpass);
    EXPECT_NEAR (quarter.lowpass, 0.5, 1e-12);
    EXPECT_NEAR (quarter.allpass, 0.0, 1e-12);

    const auto clampedLow = LoopCrossover::coefficients (-100.0, 44100.0);
    EXPECT_EQ (clampedLow.allpass, -1.0);
    EXPECT_EQ (clampedLow.lowpass, 0.0);
}

TEST (FilterCoefficients, SampleRateZeroHoldsAndPassesNothingUndefined)
{
    EXPECT_EQ (DampingLowpass::coefficient (8000.0, 0.0), 1.0);
    // 0 Hz at rate 0 would be 0 / 0; the exact comparison also fails on NaN.
    EXPECT_EQ (DampingLowpass::coefficient (0.0, 0.0), 1.0);
    for (double hz : { 0.0, 400.0 })
    {
        const auto c = LoopCrossover::coefficients (hz, 0.0);
        EXPECT_EQ (c.allpass, -1.0);
        EXPECT_EQ (c.lowpass, 0.0);
    }
}

TEST (LoopCrossover, BandsSumToTheAllpassedSignal)
{
    const auto c = LoopCrossover::coefficients (1200.0, 48000.0);
    LoopCrossover unity, lowOnly;
    FirstOrderAllpass allpass;
    TptLowpass stage1, stage2;

    double seed = 0.5;
    for (int i = 0; i < 2000; ++i)
    {
        // A repeatable sequence within [0, 2), so x stays within [-1, 1).
        seed = std::fmod (seed * 3.7 + 0.123, 2.0);
        const double x = seed - 1.0;
        EXPECT_NEAR (unity.process (x, c, 1.0, 1.0), allpass.process (x, c.allpass), 1e-15) << i;
        EXPECT_NEAR (lowOnly.process (x, c, 1.0, 0.0), stage2.process (stage1.process (x, c.lowpass), c.lowpass), 1e-15);
    }
}

TEST (DcBlocker, StepDecaysWithThePole)
{
    DcBlocker blocker;
    for (int n = 0; n < 5000; ++n)
        EXPECT_NEAR (blocker.process (1.0), std::pow (0.9997, n), 1e-12) << n;
    // Without the reset, the input's fall from 1 to 0 would give 0.9997^5000 - 1, about -0.777.
    blocker.reset();
    EXPECT_EQ (blocker.process (0.0), 0.0);
}

/// Both all-pass forms with a whole delay D (read before write) have (z^-K - g) / (1 - g z^-K), K = D - 1.
TEST (SchroederAllpass, BothFormsGiveTheSameImpulseResponse)
{
    ReverbDataRefs refs;
    GenDelay diffuserLine (refs[0]), tankLine (refs[1]);
    diffuserLine.setup (48000.0);
    tankLine.setup (48000.0);

    constexpr double g = 0.6;
    constexpr int k = 7;
    for (int n = 0; n < 6 * k; ++n)
    {
        const double x = n == 0 ? 1.0 : 0.0;
        const double a = DiffuserAllpass::process (diffuserLine, x, g, k + 1.0);
        const double b = TankAllpass::process (tankLine, x, g, k + 1.0);
        // Processing leaves the line's position alone, so each line steps once per sample, after
        // its read and write.
        diffuserLine.step();
        tankLine.step();

        // For g = 0.6 this gives -0.6 at n = 0, 0.64 at 7, 0.384 at 14 and zero between.
        double expected = 0.0;
        if (n == 0)
            expected = -g;
        else if (n % k == 0)
            expected = (1.0 - g * g) * std::pow (g, n / k - 1);
        EXPECT_NEAR (a, expected, 1e-15) << n;
        EXPECT_NEAR (b, expected, 1e-15) << n;
    }
}

} // namespace
} // namespace halcyra
