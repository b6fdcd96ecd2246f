/*
 * Checks the gain of the two level stages and the dry/wet law of the mix stage. The level tests
 * share a typed fixture that prepares a fresh stage for each test and runs it on constant inputs,
 * so an output sample divided by its input is the gain at that moment. Level changes are
 * time-stamped and glide over 10 ms, which is why tests either run a block to settle or count
 * samples along the ramp. The mix tests feed the mix position as a fifth input signal beside the
 * dry and wet pairs.
 */
#include "SubpatcherTestSupport.h"
#include "patcher/Subpatcher_72.h"
#include "patcher/Subpatcher_73.h"
#include "patcher/Subpatcher_77.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace halcyra;
using namespace halcyra::test;

namespace
{
constexpr double pi = 3.14159265358979323846;

template <typename Stage>
class LevelStage : public ::testing::Test
{
protected:
    LevelStage()
    {
        stage.setEngineAndPatcher (engine);
        stage.initialize();
        stage.prepareToProcess (stageRate, stageBlock, false);
    }

    // The one-element channels are stretched over the block by runStage. The two defaults differ
    // in size and sign, so swapped channels would show.
    std::vector<std::vector<double>> run (double left = 0.5, double right = -0.25)
    {
        return runStage (stage, engine, { { left }, { right } });
    }

    FakeEngine engine;
    Stage stage;
};

using LevelStages = ::testing::Types<Subpatcher_73, Subpatcher_77>;
// Instantiates the typed tests for both level stages; it has to come before the first TYPED_TEST
// of the suite.
TYPED_TEST_SUITE (LevelStage, LevelStages);
} // namespace

TYPED_TEST (LevelStage, LevelMapsOntoPlusMinus18DecibelsOnceSettled)
{
    const struct
    {
        // The level scales to decibels by 18/100 and then to a factor: level 50 is 9 dB, and
        // 10^(9/20) = 10^0.45, about 2.82.
        double level, gain;
    } cases[] = { { -100.0, std::pow (10.0, -0.9) }, { 0.0, 1.0 }, { 100.0, std::pow (10.0, 0.9) }, { 50.0, std::pow (10.0, 0.45) } };

    for (const auto& c : cases)
    {
        // The cases share one stage, so the gain glides on from the previous case. The 441-sample
        // ramp fits in the first 512-sample block, and only the second block is measured. The
        // "this->" is required because the fixture is a dependent base class.
        this->stage.number_obj_14_value_set (c.level, this->engine.now);
        this->run();
        const auto out = this->run();
        for (std::size_t i = 0; i < stageBlock; ++i)
        {
            ASSERT_NEAR (out[0][i], 0.5 * c.gain, 1e-12) << "level " << c.level;
            ASSERT_NEAR (out[1][i], -0.25 * c.gain, 1e-12) << "level " << c.level;
        }
    }
}

TYPED_TEST (LevelStage, GainRisesFromZeroOver10ms)
{
    this->stage.number_obj_14_value_set (0.0, this->engine.now);
    const auto out = this->run (1.0, 1.0);

    // 10 ms at 44100 Hz is 441 samples. The ramp is linear and starts at exactly 0, so sample 220
    // stands at 220/441, about 0.499, and sample 441 lands exactly on 1.
    EXPECT_EQ (out[0][0], 0.0);
    EXPECT_NEAR (out[0][220], 220.0 / 441.0, 1e-12);
    EXPECT_EQ (out[0][441], 1.0);
}

TYPED_TEST (LevelStage, ChangeTakesEffectAtTheEventsSample)
{
    this->stage.number_obj_14_value_set (0.0, this->engine.now);
    this->run (1.0, 1.0);

    this->stage.number_obj_14_value_set (100.0, timeAtSample (this->engine, 100.0));
    const auto out = this->run (1.0, 1.0);

    for (std::size_t i = 0; i <= 100; ++i)
        ASSERT_EQ (out[0][i], 1.0) << i;
    // The event falls on sample 100, which still has the old gain; sample 101 takes the first
    // step. By sample 511 only 411 of the 441 steps are done, and the ramp ends at index 100 + 441
    // - 512 = 29 of the next block.
    EXPECT_GT (out[0][101], 1.0);
    EXPECT_LT (out[0][511], std::pow (10.0, 0.9));
    const auto next = this->run (1.0, 1.0);
    EXPECT_NEAR (next[0][100 + 441 - stageBlock], std::pow (10.0, 0.9), 1e-12);
}

TYPED_TEST (LevelStage, MissingInputReadsSilenceAndMissingOutputIsDiscarded)
{
    this->stage.number_obj_14_value_set (0.0, this->engine.now);
    // Brings the gain up to 1 first, so the silence expected below comes from the missing input
    // and not from a closed gain.
    this->run();
    std::vector<double> left (stageBlock, 0.5), out (stageBlock, -1.0);
    const SampleValue* in[] = { left.data() };
    SampleValue* outs[] = { nullptr, out.data() };

    this->stage.process (in, 1, outs, 2, stageBlock);

    EXPECT_EQ (out, std::vector<double> (stageBlock, 0.0));
}

TEST (FullMix, EqualPowerLaw)
{
    const struct
    {
        // The gains are cos and sin of mix * pi / 2, so their squares add up to 1. Mix 0.25 gives
        // cos(pi/8), about 0.924, and sin(pi/8), about 0.383. Positions outside 0 to 1 act like
        // the nearer end.
        double mix, dryGain, wetGain;
    } cases[] = {
        { 0.0, 1.0, 0.0 }, { 0.5, 0.70710678118654752, 0.70710678118654752 }, { 1.0, 0.0, 1.0 },
        { 0.25, std::cos (pi / 8.0), std::sin (pi / 8.0) }, { -0.5, 1.0, 0.0 }, { 1.5, 0.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        FakeEngine engine;
        Subpatcher_72 mix;
        mix.setEngineAndPatcher (engine);
        mix.prepareToProcess (stageRate, stageBlock, false);

        // dryRight lies above 1 on purpose for the check: at mix 0 it has to come out as 1.5, so
        // the stage may not clip.
        const double dryLeft = 0.3, dryRight = 1.5, wetLeft = -0.7, wetRight = 0.9;
        const auto out = runStage (mix, engine, { { dryLeft }, { dryRight }, { wetLeft }, { wetRight }, { c.mix } });

        if (c.wetGain == 0.0 || c.dryGain == 0.0)
        {
            // The ends are exact: nothing of the other signal leaks through.
            EXPECT_EQ (out[0][7], c.dryGain == 0.0 ? wetLeft : dryLeft) << "mix " << c.mix;
            EXPECT_EQ (out[1][7], c.dryGain == 0.0 ? wetRight : dryRight) << "mix " << c.mix;
        }
        EXPECT_NEAR (out[0][7], c.dryGain * dryLeft + c.wetGain * wetLeft, 1e-15) << "mix " << c.mix;
        EXPECT_NEAR (out[1][7], c.dryGain * dryRight + c.wetGain * wetRight, 1e-15) << "mix " << c.mix;
    }
}

TEST (FullMix, FollowsAMovingMixPerSampleAndMayWriteOverItsInput)
{
    FakeEngine engine;
    Subpatcher_72 mix;
    mix.setEngineAndPatcher (engine);
    mix.prepareToProcess (stageRate, 64, false);

    std::vector<double> dry (64, 1.0), wet (64, -1.0), control (64);
    for (std::size_t i = 0; i < 64; ++i)
        control[i] = (double) i / 63.0;
    // Each array serves as both channels of its pair, and the outputs overwrite them. A sample's
    // inputs therefore have to be read before its outputs are written.
    const SampleValue* in[] = { dry.data(), dry.data(), wet.data(), wet.data(), control.data() };
    SampleValue* out[] = { dry.data(), wet.data() }; // written over the inputs it reads

    mix.process (in, 5, out, 2, 64);

    for (std::size_t i = 0; i < 64; ++i)
    {
        // dry now holds the left output. With dry at 1 and wet at -1 it runs from 1 at the first
        // sample down to -1 at the last.
        const double m = (double) i / 63.0;
        ASSERT_NEAR (dry[i], std::cos (m * pi / 2.0) - std::sin (m * pi / 2.0), 1e-12) << i;
    }
}

TEST (FullMix, WithoutAMixSignalTheOutputIsDry)
{
    FakeEngine engine;
    Subpatcher_72 mix;
    mix.setEngineAndPatcher (engine);
    mix.prepareToProcess (stageRate, stageBlock, false);

    // Only four inputs are given. The absent mix signal reads as 0, so nothing of the 0.9 wet
    // signal is heard.
    const auto out = runStage (mix, engine, { { 0.4 }, { -0.6 }, { 0.9 }, { 0.9 } });
    EXPECT_EQ (out[0][3], 0.4);
    EXPECT_EQ (out[1][3], -0.6);
}

TYPED_TEST (LevelStage, InitializeStartsTheGainFromZeroAgain)
{
    this->stage.number_obj_14_value_set (0.0, this->engine.now);
    this->run (1.0, 1.0);
    // This change is still pending when initialize runs, so initialize has to drop it along with
    // the settled gain. If it survived, the gain would climb towards 10^0.45 and the block would
    // not be all zeros.
    this->stage.number_obj_14_value_set (50.0, this->engine.now);

    this->stage.initialize();

    EXPECT_EQ (this->run (1.0, 1.0)[0], std::vector<double> (stageBlock, 0.0));
}
