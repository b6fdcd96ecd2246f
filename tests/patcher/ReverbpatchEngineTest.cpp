// The reverb patch hosted by the real engine: its start-up resend, the host's values and the way its
// reverb-time estimate travels back through the engine's 15 ms notification flush.

#include "ReverbTimeModel.h"

#include "ExpectedParameters.h"

#include "engine/CoreObject.h"
#include "patcher/PatcherFactory.h"

#include <gtest/gtest.h>

#include <vector>

namespace halcyra
{
namespace
{

class ReverbpatchInEngine : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 44100.0;
    static constexpr std::size_t blockSize = 256; // 5.8 ms: the engine flushes every third block

    ReverbpatchInEngine()
    {
        // The host's defaults, as the shell sends them to a new patch.
        for (const auto& parameter : test::expectedParameters)
            core.setParameterValue (core.findParameterIndex (parameter.id), parameter.defaultValue);
        core.prepareToProcess (sampleRate, blockSize);
        rt60 = core.findParameterIndex ("rt60_param");
    }

    void renderSilentBlock()
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        float* channels[] = { left.data(), right.data() };
        core.process (channels, 2, channels, 2, blockSize);
    }

    CoreObject core { createPatcher() };
    ParameterIndex rt60 = invalidParameterIndex;
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
};

TEST_F (ReverbpatchInEngine, ReverbTimeIsPublishedAtTheFifteenMillisecondFlushes)
{
    // At the host defaults Size 50 gives the tank a size of 1.1 and r_Feedback 50 a feedback of 0.55.
    test::ReverbTimeModel model { 1.1, 0.55 };

    const double blockMs = (double) blockSize * 1000.0 / sampleRate;
    double engineTime = 0.0;
    double lastFlush = -1.0;
    double patchValue = 0.0;    // what the patch holds after a block's events
    double lastFired = 0.0;     // the latest snapshot, delivered one block later
    bool firedInBlock = false;
    double nextFire = 0.0;
    std::size_t sample = 0;
    double published = 0.0;
    int changes = 0;

    // The size starts settled; a change after a second makes the estimate move through the flushes.
    constexpr int sizeChangeBlock = 172;

    for (int block = 0; block < 600; ++block) // about 3.5 s
    {
        if (block == sizeChangeBlock)
        {
            EXPECT_NEAR (core.getParameterValue (rt60), 5.10, 0.005) << "the defaults' estimate from the start";
            core.setParameterValue (core.findParameterIndex ("Size"), 80.0);
            model.size = 1.64;
        }
        if (firedInBlock)
            patchValue = lastFired;
        firedInBlock = false;
        for (std::size_t i = 0; i < blockSize; ++i, ++sample)
        {
            const double estimate = model.next();
            if (nextFire <= (double) sample)
            {
                lastFired = estimate;
                firedInBlock = true;
                nextFire += 5.0 * sampleRate * 0.001;
            }
        }
        const bool flushes = lastFlush < 0.0 || engineTime >= lastFlush + 15.0;
        if (flushes)
        {
            changes += patchValue != published ? 1 : 0;
            published = patchValue;
            lastFlush = engineTime;
        }

        renderSilentBlock();
        ASSERT_NEAR (core.getParameterValue (rt60), published, 1e-12) << "block " << block;
        engineTime += blockMs;
    }

    // The size slew glides for about two seconds; until then every flush brings a new estimate.
    EXPECT_GT (changes, 60);
    EXPECT_NEAR (core.getParameterValue (rt60), model.settled(), 1e-9);
}

TEST_F (ReverbpatchInEngine, TheHostsValuesWinOverTheStartupResend)
{
    renderSilentBlock();
    for (const auto& parameter : test::expectedParameters)
        EXPECT_EQ (core.getParameterValue (core.findParameterIndex (parameter.id)), parameter.defaultValue) << parameter.id;
}

} // namespace
} // namespace halcyra
