// Regression test of the arithmetic of both blocks against a checked-in rendering.
//
// The reference data/golden_48k.f64 holds 4096 frames of five interleaved little-endian doubles: diffuser
// out1, out2, tank out1, out2, out3. To regenerate it after an intended change of the sound, run
//     HALCYRA_WRITE_GOLDEN=1 halcyra_reverb_tests --gtest_filter='*GoldenOutput.Matches*'
// which rewrites the file in the source tree from the reference path (and skips the comparisons); review
// and commit the result. Every path, including the vectorised ones, must then match it within 1e-12.

#include "ReverbTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

namespace halcyra
{
namespace
{

constexpr std::size_t frames = 4096;
constexpr std::size_t channels = 5;
const std::string goldenPath = std::string (HALCYRA_REVERB_TEST_DATA) + "/golden_48k.f64";

/// An impulse on the left, then bursts of noise on each side, so both halves and the loop see signal.
test::Stereo goldenInput()
{
    auto in = test::impulse (frames, 0, true, false);
    const auto burst = test::noise (frames, 12345);
    for (std::size_t i = 512; i < 1536; ++i)
        in.right[i] = 0.5 * burst[i];
    for (std::size_t i = 2048; i < 2560; ++i)
        in.left[i] = burst[i];
    return in;
}

/// Both blocks in series at 48 kHz with settings that exercise modulation, crossover and pre-delay.
std::vector<double> render (ReverbKernel kernel, std::size_t blockSize, double lfoRate = 1.3)
{
    auto diffuserControls = test::diffuserDefaults;
    diffuserControls.lfoRate = lfoRate;
    diffuserControls.lfoDepthMs = 1.0;
    diffuserControls.preDelayMs = 5.0;
    auto tankControls = test::tankDefaults;
    tankControls.lfoRate = lfoRate;
    tankControls.lfoDepthMs = 1.0;
    tankControls.feedback = 0.8;
    tankControls.crossoverHz = 1200.0;
    tankControls.bassMult = 1.5;

    test::ReverbRig rig (48000.0, kernel);
    const auto diffused = rig.runDiffuser (goldenInput(), diffuserControls, blockSize);
    std::vector<double> rt60;
    const auto wet = rig.runTank (diffused, tankControls, &rt60, blockSize);

    std::vector<double> interleaved;
    interleaved.reserve (frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (double x : { diffused.left[i], diffused.right[i], wet.left[i], wet.right[i], rt60[i] })
            interleaved.push_back (x);
    return interleaved;
}

/// Every code path this CPU can run is held to the same reference.
struct GoldenOutput : ::testing::TestWithParam<ReverbKernel>
{
    void SetUp() override
    {
        if (! isKernelSupported (GetParam()))
            GTEST_SKIP() << "this CPU cannot run the path";
    }
};

TEST_P (GoldenOutput, MatchesTheReferenceRendering)
{
    const auto rendered = render (GetParam(), 300);

    if (std::getenv ("HALCYRA_WRITE_GOLDEN") != nullptr)
    {
        if (GetParam() != ReverbKernel::reference)
            GTEST_SKIP() << "the reference is written from the reference path only";
        std::ofstream file (goldenPath, std::ios::binary);
        file.write (reinterpret_cast<const char*> (rendered.data()),
                    static_cast<std::streamsize> (rendered.size() * sizeof (double)));
        ASSERT_TRUE (file.good());
        GTEST_SKIP() << "wrote " << goldenPath;
    }

    std::vector<double> golden (frames * channels);
    std::ifstream file (goldenPath, std::ios::binary);
    file.read (reinterpret_cast<char*> (golden.data()), static_cast<std::streamsize> (golden.size() * sizeof (double)));
    ASSERT_TRUE (file.good()) << "cannot read " << goldenPath;

    for (std::size_t i = 0; i < golden.size(); ++i)
        ASSERT_NEAR (rendered[i], golden[i], 1e-12) << "frame " << i / channels << ", channel " << i % channels;
}

TEST_P (GoldenOutput, RenderingIsIndependentOfTheBlockSize)
{
    const auto reference = render (GetParam(), 512);
    for (std::size_t blockSize : { 1u, 37u, 4096u })
        EXPECT_EQ (render (GetParam(), blockSize), reference) << blockSize;
}

// Phases far outside one cycle, negative, beyond the 64-bit range of the scaled phase (reached midway at
// 1e12 Hz) and NaN: the fast paths take the table position apart differently and must still agree.
TEST_P (GoldenOutput, ExtremeLfoRatesGiveTheReferenceOutput)
{
    for (double rate : { -1.0e9, 1.0e9, 1.0e12, std::numeric_limits<double>::quiet_NaN() })
    {
        const auto expected = render (ReverbKernel::reference, 512, rate);
        const auto rendered = render (GetParam(), 512, rate);
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR (rendered[i], expected[i], 1e-12) << "rate " << rate << ", frame " << i / channels;
    }
}

// Past the end of the one-second rings, where the first frames are read through their mirror.
TEST_P (GoldenOutput, AgreesWithTheReferenceWhereTheRingsWrap)
{
    constexpr std::size_t length = 70000; // beyond the 65536 frames of a line at 48 kHz
    test::Stereo in (length);
    in.left = test::noise (length, 5);
    in.right = test::noise (length, 6);
    const auto run = [&] (ReverbKernel kernel)
    {
        test::ReverbRig rig (48000.0, kernel);
        std::vector<double> rt60;
        const auto wet = rig.runTank (rig.runDiffuser (in, test::diffuserDefaults), test::tankDefaults, &rt60);
        return wet;
    };
    const auto expected = run (ReverbKernel::reference);
    const auto rendered = run (GetParam());
    for (std::size_t i = 65000; i < length; ++i)
    {
        ASSERT_NEAR (rendered.left[i], expected.left[i], 1e-12) << i;
        ASSERT_NEAR (rendered.right[i], expected.right[i], 1e-12) << i;
    }
}

std::string pathName (const ::testing::TestParamInfo<ReverbKernel>& info)
{
    switch (info.param)
    {
        case ReverbKernel::reference: return "reference";
        case ReverbKernel::baseline: return "baseline";
        case ReverbKernel::avx2: return "avx2";
    }
    return "unknown";
}

INSTANTIATE_TEST_SUITE_P (AllPaths, GoldenOutput,
                          ::testing::Values (ReverbKernel::reference, ReverbKernel::baseline, ReverbKernel::avx2),
                          pathName);

} // namespace
} // namespace halcyra
