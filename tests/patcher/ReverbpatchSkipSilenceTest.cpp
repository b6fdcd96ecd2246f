// Skipping silent blocks instead of rendering them: a patch that holds only silence must come out of the
// skipped stretch exactly where rendering would have left it.

#include "ExpectedParameters.h"
#include "TestSignals.h"

#include "engine/CoreObject.h"
#include "engine/Engine.h"
#include "patcher/PatcherFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace halcyra
{
namespace
{

constexpr double sampleRate = 48000.0;

/// The host defaults with the modulation at its fastest and deepest, where a phase off by one rounding
/// shows at once.
void setUp (CoreObject& core, std::size_t blockSize)
{
    for (const auto& parameter : test::expectedParameters)
        core.setParameterValue (core.findParameterIndex (parameter.id), parameter.defaultValue);
    for (const auto& [id, value] : { std::pair { "mix", 100.0 }, { "lfo1_rate", 3.0 }, { "lfo1_bw", 2.0 }, { "Size", 100.0 } })
        core.setParameterValue (core.findParameterIndex (id), value);
    core.prepareToProcess (sampleRate, blockSize);
}

void render (Engine& engine, const std::vector<double>& left, const std::vector<double>& right, std::size_t offset,
             std::size_t frames, std::vector<double>& outLeft, std::vector<double>& outRight)
{
    const double* ins[] = { left.data() + offset, right.data() + offset };
    double* outs[] = { outLeft.data() + offset, outRight.data() + offset };
    engine.process (ins, 2, outs, 2, frames);
}

TEST (ReverbpatchSkipSilence, SkippedBlocksLeaveThePatchWhereRenderingThemWould)
{
    for (const std::size_t blockSize : { 1u, 37u, 512u })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (blockSize));
        CoreObject skipping { createPatcher() }, rendering { createPatcher() };
        setUp (skipping, blockSize);
        setUp (rendering, blockSize);
        // A fresh patch fed silence holds exact zeros: rendering and skipping differ only in what time moves.
        const std::size_t silent = 3 * 48000 + 11, sound = 4096;
        const auto total = silent + sound;
        std::vector<double> left (total, 0.0), right (total, 0.0);
        const auto noise = test::noise (sound, 7);
        std::copy (noise.begin(), noise.end(), left.begin() + (std::ptrdiff_t) silent);
        std::copy (noise.rbegin(), noise.rend(), right.begin() + (std::ptrdiff_t) silent);
        std::vector<double> a[2] = { std::vector<double> (total), std::vector<double> (total) };
        std::vector<double> b[2] = { std::vector<double> (total), std::vector<double> (total) };

        for (std::size_t offset = 0; offset < total; offset += blockSize)
        {
            const auto frames = std::min (blockSize, total - offset);
            // The first block settles the start-up changes; sound must be rendered.
            if (offset == 0 || offset + frames > silent || ! skipping.getEngine().skipSilence (frames))
                render (skipping.getEngine(), left, right, offset, frames, a[0], a[1]);
            render (rendering.getEngine(), left, right, offset, frames, b[0], b[1]);
        }

        for (std::size_t i = silent; i < total; ++i)
        {
            ASSERT_EQ (a[0][i], b[0][i]) << "left at " << i;
            ASSERT_EQ (a[1][i], b[1][i]) << "right at " << i;
        }
        EXPECT_GT (test::peakAbs (b[0], silent), 0.01);
    }
}

TEST (ReverbpatchSkipSilence, AQueuedChangeMustBeRenderedAndTimeStandsStillUntilItIs)
{
    CoreObject core { createPatcher() };
    setUp (core, 64);
    std::vector<double> silence (64, 0.0), out (64);
    render (core.getEngine(), silence, silence, 0, 64, out, out);

    const auto before = core.getEngine().getCurrentTime();
    ASSERT_TRUE (core.getEngine().skipSilence (64));
    EXPECT_GT (core.getEngine().getCurrentTime(), before);

    const auto changes = core.getDeliveredChangeCount();
    core.setParameterValue (core.findParameterIndex ("Size"), 20.0);
    const auto stopped = core.getEngine().getCurrentTime();
    EXPECT_FALSE (core.getEngine().skipSilence (64));
    EXPECT_EQ (core.getEngine().getCurrentTime(), stopped);

    render (core.getEngine(), silence, silence, 0, 64, out, out);
    EXPECT_EQ (core.getDeliveredChangeCount(), changes + 1);
    EXPECT_TRUE (core.getEngine().skipSilence (64));
}

} // namespace
} // namespace halcyra
