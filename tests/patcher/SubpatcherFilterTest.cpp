/*
 * Compares the filter stages' impulse responses, sample by sample, with a reference cookbook
 * design. A typical test stamps its controls with the fake engine's current time, runs silent
 * blocks until the glide is over, then sends an impulse. The stage has to be given its engine and
 * prepared before it processes, and runStage moves that engine's clock on after the block, so
 * stage and engine go through a test as a pair. Other tests re-prepare a running stage, skip the
 * settling or leave channels out, to pin down what happens to its state and design.
 */
#include "CookbookReference.h"
#include "SubpatcherTestSupport.h"
#include "patcher/Subpatcher_74.h"
#include "patcher/Subpatcher_75.h"
#include "patcher/Subpatcher_76.h"
#include "patcher/Subpatcher_78.h"

#include <gtest/gtest.h>

#include <functional>

using namespace halcyra;
using namespace halcyra::test;

namespace
{
/// Sets the stage's controls, lets them settle on silence, then returns its response to an impulse on
/// both channels (the left one; the right must be the same).
template <typename Stage>
std::vector<double> settledImpulseResponse (Stage& stage, FakeEngine& engine, const std::function<void (Stage&)>& setControls)
{
    setControls (stage);
    // Two blocks of 512 samples last about 23 ms at 44100 Hz, time for the controls to stop
    // moving; a response taken during a glide would match no fixed filter. A filter at rest that
    // is fed zeros stays at rest, so the impulse starts from empty memory.
    runStage (stage, engine, { { 0.0 }, { 0.0 } });
    runStage (stage, engine, { { 0.0 }, { 0.0 } });
    const auto out = runStage (stage, engine, { impulse (stageBlock), impulse (stageBlock) });
    // Exact equality, with no tolerance: the same input on both channels has to take the same
    // arithmetic path.
    EXPECT_EQ (out[0], out[1]);
    return out[0];
}

// A fatal assertion leaves only this function, so the first bad sample ends the comparison while
// the calling test carries on with its next case.
void expectResponse (const std::vector<double>& actual, const Cookbook& reference, const char* what)
{
    const auto expected = impulseResponse (reference, actual.size());
    for (std::size_t n = 0; n < actual.size(); ++n)
        ASSERT_NEAR (actual[n], expected[n], 1e-12) << what << ", sample " << n;
}

template <typename Stage>
struct PreparedStage
{
    PreparedStage()
    {
        stage.setEngineAndPatcher (engine);
        stage.initialize();
        stage.prepareToProcess (stageRate, stageBlock, false);
    }

    // Declared before the stage so that it is constructed first and destroyed last; the stage is
    // handed a reference to it.
    FakeEngine engine;
    Stage stage;
};
} // namespace

TEST (FilterStages, SettleOnTheCookbookFilterOfTheirControls)
{
    {
        // Each scope builds its own stage and engine, so neither filter memory nor a control value
        // carries over into the next case.
        PreparedStage<Subpatcher_78> s;
        // The stage type is spelled out because it cannot be deduced from a lambda passed for a
        // std::function parameter. Switch value 0 selects the 20 Hz corner.
        expectResponse (settledImpulseResponse<Subpatcher_78> (s.stage, s.engine, [&] (auto& st) { st.toggle_obj_42_value_set (0.0, s.engine.now); }),
                        cookbook (CookbookForm::highPass, 20.0, stageRate, 1.0), "pre low cut, switch off");
    }
    {
        PreparedStage<Subpatcher_78> s;
        // A negative value counts as on as well and selects 45 Hz, so the switch is not a test for
        // 1 or for a positive number.
        expectResponse (settledImpulseResponse<Subpatcher_78> (s.stage, s.engine, [&] (auto& st) { st.toggle_obj_42_value_set (-3.0, s.engine.now); }),
                        cookbook (CookbookForm::highPass, 45.0, stageRate, 1.0), "pre low cut, switch on");
    }
    {
        PreparedStage<Subpatcher_74> s;
        expectResponse (settledImpulseResponse<Subpatcher_74> (s.stage, s.engine, [&] (auto& st) { st.number_obj_37_value_set (250.0, s.engine.now); }),
                        cookbook (CookbookForm::highPass, 250.0, stageRate, 1.0), "low cut");
    }
    {
        PreparedStage<Subpatcher_75> s;
        expectResponse (settledImpulseResponse<Subpatcher_75> (s.stage, s.engine, [&] (auto& st) { st.number_obj_37_value_set (5000.0, s.engine.now); }),
                        cookbook (CookbookForm::lowPass, 5000.0, stageRate, 1.0), "high cut");
    }
    {
        PreparedStage<Subpatcher_76> s;
        expectResponse (settledImpulseResponse<Subpatcher_76> (s.stage, s.engine,
                                                               [&] (auto& st)
                                                               {
                                                                   // Frequency, decibels and Q carry the same time
                                                                   // stamp, so one settling period covers all three.
                                                                   st.number_obj_7_value_set (3000.0, s.engine.now);
                                                                   st.number_obj_4_value_set (-9.0, s.engine.now);
                                                                   st.q_value_set (2.5, s.engine.now);
                                                               }),
                        cookbook (CookbookForm::peak, 3000.0, stageRate, 2.5, -9.0), "high-mid band");
    }
}

TEST (FilterStages, HighMidAtZeroDecibelsPassesTheSignal)
{
    PreparedStage<Subpatcher_76> s;
    const auto response = settledImpulseResponse<Subpatcher_76> (s.stage, s.engine,
                                                                 [&] (auto& st)
                                                                 {
                                                                     st.number_obj_7_value_set (1000.0, s.engine.now);
                                                                     st.number_obj_4_value_set (0.0, s.engine.now);
                                                                     st.q_value_set (0.5, s.engine.now);
                                                                 });
    // At 0 dB the numerator and denominator of a peak filter coincide, so it passes the impulse
    // unchanged: 1 at the first sample, 0 after it, whatever the frequency and Q.
    EXPECT_NEAR (response[0], 1.0, 1e-12);
    for (std::size_t n = 1; n < response.size(); ++n)
        ASSERT_NEAR (response[n], 0.0, 1e-12) << n;
}

TEST (FilterStages, HighCutAbovehalfTheRateDesignsAtHalfTheRate)
{
    // Set up by hand because PreparedStage fixes the rate at stageRate.
    FakeEngine engine;
    Subpatcher_75 stage;
    stage.setEngineAndPatcher (engine);
    stage.prepareToProcess (22050.0, stageBlock, false);

    const auto response = settledImpulseResponse<Subpatcher_75> (stage, engine, [&] (auto& st) { st.number_obj_37_value_set (16000.0, engine.now); });
    // Half of 22050 is 11025, so the 16000 Hz request has to give the same response as a design at
    // 11025 Hz.
    expectResponse (response, cookbook (CookbookForm::lowPass, 11025.0, 22050.0, 1.0), "16 kHz at 22050 Hz");
}

TEST (FilterStages, PrepareKeepsTheFilterStateUnlessForcedOrChanged)
{
    // Leaves the filter ringing from an impulse, prepares it again and returns the next block
    // under silent input. Whatever that block contains can only come from filter memory that
    // survived the prepare.
    const auto tailAfterPrepare = [] (double rate, bool force)
    {
        PreparedStage<Subpatcher_74> s;
        s.stage.number_obj_37_value_set (400.0, s.engine.now);
        runStage (s.stage, s.engine, { { 0.0 }, { 0.0 } });
        runStage (s.stage, s.engine, { { 0.0 }, { 0.0 } });
        runStage (s.stage, s.engine, { impulse (stageBlock), impulse (stageBlock) });
        s.stage.prepareToProcess (rate, stageBlock, force);
        return runStage (s.stage, s.engine, { { 0.0 }, { 0.0 } });
    };

    // Two blocks long, because the block after the prepare continues the response at index 512.
    // Sample 100 of that block is therefore compared with expected[612].
    const auto expected = impulseResponse (cookbook (CookbookForm::highPass, 400.0, stageRate, 1.0), 2 * stageBlock);
    const auto kept = tailAfterPrepare (stageRate, false);
    EXPECT_NEAR (kept[0][0], expected[stageBlock], 1e-12);
    EXPECT_NEAR (kept[1][100], expected[stageBlock + 100], 1e-12);

    // A forced prepare at the same rate, or an unforced one at a new rate, has to clear the memory
    // completely, hence exact zeros.
    EXPECT_EQ (tailAfterPrepare (stageRate, true)[0], std::vector<double> (stageBlock, 0.0));
    EXPECT_EQ (tailAfterPrepare (48000.0, false)[0], std::vector<double> (stageBlock, 0.0));
}

TEST (FilterStages, ANewRateRedesignsTheRestingCutoff)
{
    PreparedStage<Subpatcher_74> s;
    s.stage.number_obj_37_value_set (600.0, s.engine.now);
    runStage (s.stage, s.engine, { { 0.0 }, { 0.0 } });
    runStage (s.stage, s.engine, { { 0.0 }, { 0.0 } });

    // No cutoff is sent after this and no settling block follows, so the prepare itself has to
    // recompute the coefficients for 600 Hz at 96000 Hz and have them ready at the first sample.
    s.stage.prepareToProcess (96000.0, stageBlock, false);
    const auto response = runStage (s.stage, s.engine, { impulse (stageBlock), impulse (stageBlock) });
    expectResponse (response[0], cookbook (CookbookForm::highPass, 600.0, 96000.0, 1.0), "after the rate change");
}

TEST (FilterStages, CutoffStartsGlidingFromTheLowerLimit)
{
    // Before any cutoff arrives the ramp sits at 0, which designs at 1 Hz: the stage is a filter already.
    PreparedStage<Subpatcher_74> s;
    const auto response = runStage (s.stage, s.engine, { impulse (stageBlock), impulse (stageBlock) });
    expectResponse (response[0], cookbook (CookbookForm::highPass, 1.0, stageRate, 1.0), "before the first cutoff");
}

TEST (FilterStages, MissingChannelsReadSilence)
{
    PreparedStage<Subpatcher_75> s;
    s.stage.number_obj_37_value_set (2000.0, s.engine.now);
    // The -1.0 prefill shows that the stage really writes zeros instead of leaving the buffer
    // alone.
    std::vector<double> left (stageBlock, 0.5), right (stageBlock, -1.0);
    const SampleValue* in[] = { left.data() };
    SampleValue* out[] = { nullptr, right.data() };

    // Called directly because runStage passes two valid output pointers. The left output is null
    // and the right input is absent, so the 0.5 on the left must not reach the right output.
    s.stage.process (in, 1, out, 2, stageBlock);

    EXPECT_EQ (right, std::vector<double> (stageBlock, 0.0));
}
