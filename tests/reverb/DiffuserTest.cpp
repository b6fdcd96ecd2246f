#include "ReverbTestRig.h"

#include "reverb/LfoPhasor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace halcyra
{
namespace
{

using test::ReverbRig;
using test::Stereo;

constexpr std::size_t settleSamples = 100000; // slews within 1e-20 of their targets

/// A rig whose slews have settled on `controls` over silence, so the lines hold only zeros.
std::unique_ptr<ReverbRig> settledRig (const DiffuserControls& controls)
{
    auto rig = std::make_unique<ReverbRig>();
    rig->runDiffuser (Stereo (settleSamples), controls);
    return rig;
}

/// Unmodulated, no pre-delay, size 1 and all-pass gain 0: each section is then a plain delay.
DiffuserControls plainDelays()
{
    auto c = test::diffuserDefaults;
    c.lfoDepthMs = 0.0;
    c.preDelayMs = 0.0;
    c.size = 1.0;
    c.allpassGain = 0.0;
    return c;
}

/// The sums of the eight nominal delays of each chain.
constexpr double chainAMs = 32.869998931884766 + 36.150001525878906 + 41.720001220703125 + 46.400001525878906
                            + 52.45000076293945 + 57.720001220703125 + 65.02999877929688 + 73.69000244140625;
constexpr double chainBMs = 30.59000015258789 + 35.45000076293945 + 38.11000061035156 + 43.56999969482422
                            + 49.33000183105469 + 55.75 + 62.099998474121094 + 70.12999725341797;

std::size_t peakIndex (const std::vector<double>& x)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
        if (std::fabs (x[i]) > std::fabs (x[best]))
            best = i;
    return best;
}

TEST (Diffuser, EitherInputGivesTheSameOutput)
{
    ReverbRig left, right;
    const auto a = left.runDiffuser (test::impulse (6000, 10, true, false), test::diffuserDefaults);
    const auto b = right.runDiffuser (test::impulse (6000, 10, false, true), test::diffuserDefaults);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    EXPECT_GT (test::peakAbs (a.left), 0.01);
    EXPECT_NE (a.left, a.right) << "the two chains are decorrelated";
}

TEST (Diffuser, InputGainZeroDrainsToSilence)
{
    Stereo loud (48000);
    loud.left = test::noise (48000, 1);
    loud.right = test::noise (48000, 2);
    auto muted = test::diffuserDefaults;
    muted.inputGain = 0.0;

    ReverbRig silentHistory;
    const auto none = silentHistory.runDiffuser (loud, muted);
    EXPECT_EQ (test::peakAbs (none.left), 0.0);
    EXPECT_EQ (test::peakAbs (none.right), 0.0);

    ReverbRig rig;
    rig.runDiffuser (loud, test::diffuserDefaults);
    Stereo tail;
    for (int second = 0; second < 6; ++second)
        tail = rig.runDiffuser (loud, muted);
    EXPECT_LT (test::peakAbs (tail.left), 1e-6);
    EXPECT_LT (test::peakAbs (tail.right), 1e-6);
}

TEST (Diffuser, DepthZeroGivesTheNominalDelays)
{
    const auto still = plainDelays();
    DiffuserControls fast = still;
    fast.lfoRate = 3.0;
    DiffuserControls modulated = still;
    modulated.lfoDepthMs = 2.0;

    const auto input = test::impulse (24000, 0, true, false);
    const auto a = settledRig (still)->runDiffuser (input, still);
    const auto b = settledRig (fast)->runDiffuser (input, fast);
    const auto c = settledRig (modulated)->runDiffuser (input, modulated);
    EXPECT_EQ (a.left, b.left) << "with depth 0 the LFO rate has no effect";
    EXPECT_EQ (a.right, b.right);
    EXPECT_NE (a.left, c.left);

    // Each section delays by its length less one sample (read before write).
    EXPECT_NEAR (static_cast<double> (peakIndex (a.right)), chainAMs * 48.0 - 8.0, 2.0) << "out2 carries chain A";
    EXPECT_NEAR (static_cast<double> (peakIndex (a.left)), chainBMs * 48.0 - 8.0, 2.0) << "out1 carries chain B";
}

TEST (Diffuser, PreDelayZeroPassesTheCurrentSample)
{
    auto none = test::diffuserDefaults;
    none.preDelayMs = 0.0;
    none.lfoDepthMs = 0.0;
    DiffuserControls belowOneSample = none;
    belowOneSample.preDelayMs = 0.5 / 48.0;
    DiffuserControls twoSamples = none;
    twoSamples.preDelayMs = 2.0 / 48.0;

    const auto input = test::impulse (4000, 100, true, true);
    const auto a = settledRig (none)->runDiffuser (input, none);
    const auto b = settledRig (belowOneSample)->runDiffuser (input, belowOneSample);
    const auto c = settledRig (twoSamples)->runDiffuser (input, twoSamples);
    EXPECT_EQ (a.left, b.left) << "delays below one sample read at one, the sample just written";

    // A delay of 2 reads the previous sample: the same response, one sample later.
    for (std::size_t i = 1; i < a.left.size(); ++i)
    {
        ASSERT_NEAR (c.left[i], a.left[i - 1], 1e-9) << i;
        ASSERT_NEAR (c.right[i], a.right[i - 1], 1e-9) << i;
    }
}

TEST (Diffuser, ConstantInputReturnsTowardZero)
{
    Stereo constant (48000);
    std::fill (constant.left.begin(), constant.left.end(), 0.5);
    std::fill (constant.right.begin(), constant.right.end(), 0.25);

    ReverbRig rig;
    const auto first = rig.runDiffuser (constant, test::diffuserDefaults);
    Stereo last;
    for (int second = 0; second < 5; ++second)
        last = rig.runDiffuser (constant, test::diffuserDefaults);

    EXPECT_GT (test::peakAbs (first.left), 0.1);
    EXPECT_LT (test::peakAbs (last.left, 47000), 1e-6);
    EXPECT_LT (test::peakAbs (last.right, 47000), 1e-6);
}

TEST (Diffuser, SetupClearsTheLinesAndKeepsTheSlews)
{
    const auto still = plainDelays();
    auto rig = settledRig (still);
    Stereo loud (20000);
    loud.left = test::noise (20000, 3);
    rig->runDiffuser (loud, still);
    rig->runDiffuser (Stereo (30000), still); // drains the chains; the rings still hold the noise

    rig->diffuser.dspSetup (96000.0, false);
    EXPECT_EQ (rig->refs[ReverbDataRefs::firstDiffuserLine].getFrames(), 65536u) << "unforced set-up does nothing";

    rig->diffuser.dspSetup (96000.0, true);
    for (std::size_t i = 0; i < ReverbDataRefs::diffuserLineCount; ++i)
    {
        const auto& ref = rig->refs[ReverbDataRefs::firstDiffuserLine + i];
        ASSERT_EQ (ref.getFrames(), 131072u);
        EXPECT_EQ (test::peakAbs (std::vector<double> (ref.getData(), ref.getData() + ref.getFrames())), 0.0) << i;
    }

    // The size slew carries on at 1, so an impulse now takes the full chain length at the new rate.
    const auto out = rig->runDiffuser (test::impulse (48000, 0, true, false), still);
    EXPECT_NEAR (static_cast<double> (peakIndex (out.right)), chainAMs * 96.0 - 8.0, 2.0);
}

// The kernels take the phasor four samples at a time; across wraps, at rates that wrap every sample and at
// NaN it must give exactly what four single steps give.
TEST (Diffuser, PhasorRunsMatchSingleSteps)
{
    struct Case
    {
        double rateHz, startPhase;
    };
    const Case cases[] {
        { 0.2, 0.0 },        { 3.0, 0.9995 },     { -3.0, 0.0003 },  { 3.0, 1.0 },
        { 1.0e9, 0.25 },     { -1.0e9, 0.25 },    { 0.0, 1.5 },      { std::nan (""), 0.5 },
    };
    for (const auto& c : cases)
    {
        LfoPhasor single, run;
        single.setSampleRate (48000.0);
        run.setSampleRate (48000.0);
        // Walk both to the start phase the same way: one step of the rate that lands there.
        const double lead = c.startPhase * 48000.0;
        single.advance (lead);
        run.advance (lead);
        for (int k = 0; k < 200; ++k)
        {
            double phases[4];
            run.advanceRun (c.rateHz, phases);
            for (double phase : phases)
            {
                const double expected = single.advance (c.rateHz);
                if (std::isnan (expected))
                    ASSERT_TRUE (std::isnan (phase)) << c.rateHz;
                else
                    ASSERT_EQ (phase, expected) << c.rateHz << " from " << c.startPhase << ", run " << k;
            }
        }
    }
}

/// Noise through a diffuser whose slews have come to rest, then through a change of size and pre-delay that
/// sets them moving again: both output channels, one after the other.
std::vector<double> settledThenMoving (ReverbKernel kernel, std::size_t blockSize)
{
    auto still = test::diffuserDefaults;
    still.preDelayMs = 0.0; // below the run length: the pre-delay reads sample by sample
    auto moving = still;
    moving.size = 0.5;
    moving.preDelayMs = 30.0;

    ReverbRig rig (48000.0, kernel);
    rig.runDiffuser (Stereo (settleSamples), still);
    std::vector<double> out;
    for (const auto* controls : { &still, &moving })
    {
        Stereo in (6000);
        in.left = test::noise (6000, 7);
        in.right = test::noise (6000, 8);
        const auto wet = rig.runDiffuser (in, *controls, blockSize);
        out.insert (out.end(), wet.left.begin(), wet.left.end());
        out.insert (out.end(), wet.right.begin(), wet.right.end());
    }
    return out;
}

// The fast paths skip the steps of slews at rest and the per-run checks where a whole block is clear; the
// result must not depend on where the blocks fall, and must stay with the reference.
TEST (Diffuser, FastPathsHoldOnceTheSlewsRest)
{
    const auto expected = settledThenMoving (ReverbKernel::reference, 512);
    for (auto kernel : { ReverbKernel::baseline, ReverbKernel::avx2 })
    {
        if (! isKernelSupported (kernel))
            continue;
        const auto rendered = settledThenMoving (kernel, 512);
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR (rendered[i], expected[i], 1e-12) << static_cast<int> (kernel) << ", sample " << i;
        for (std::size_t blockSize : { 1u, 3u, 4u, 37u })
            EXPECT_EQ (settledThenMoving (kernel, blockSize), rendered) << static_cast<int> (kernel) << ", " << blockSize;
    }
}

} // namespace
} // namespace halcyra
