/*
 * Drives the whole patch through the rig on a fake engine and compares the rendered samples with a
 * reference filter, a second rig or a model of the reverb time. Most tests render block by block
 * in place, so input has to be written again before each render and copied first where it is
 * needed later. Twin rigs get the same events and signal apart from the one thing under test,
 * which lets exact equality stand as the check. Scheduled clock events arrive at the start of the
 * following block, so whatever depends on them shows up one block late.
 */
#include "AllocationCounter.h"
#include "PatchRig.h"
#include "ReverbTimeModel.h"
#include "TestSignals.h"

#include "patcher/ReverbParameters.h"
#include "reverb/DcBlocker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace halcyra
{
namespace
{

/// A deterministic test signal: a few partials with a DC offset, peaking above full scale.
double testSignal (std::size_t n, std::size_t channel)
{
    // The sum stays between 0.2 - 1.3 = -1.1 and 0.2 + 1.3 = 1.5, so it can pass both clip limits.
    // The channel shifts the first partial by one radian and doubles the second one's frequency,
    // which keeps left and right distinct.
    const double t = (double) n;
    return 0.2 + 0.7 * std::sin (0.031 * t + (double) channel) + 0.6 * std::sin (0.0071 * t * (1.0 + (double) channel));
}

// `start` is the absolute sample index, so consecutive blocks join without a jump. `frames` must
// not exceed the length of the rig's buffers.
void fillTestSignal (test::PatchRig& rig, std::size_t start, std::size_t frames)
{
    for (std::size_t i = 0; i < frames; ++i)
    {
        rig.left[i] = testSignal (start + i, 0);
        rig.right[i] = testSignal (start + i, 1);
    }
}

TEST (ReverbpatchChain, DryMixIsTheInputDcBlockedAndClipped)
{
    test::PatchRig rig;
    ASSERT_EQ (rig.patch.getParameterValue (param::mix), 0.0);

    // The reference blockers live outside the loop: their state has to carry across block borders
    // just as the patch's does.
    DcBlocker referenceLeft, referenceRight;
    for (std::size_t block = 0; block < 8; ++block)
    {
        fillTestSignal (rig, block * rig.blockSize, rig.blockSize);
        if (block == 0)
            rig.left[0] = 1.5;
        // Rendering overwrites left and right, so the input is copied first for the reference.
        const auto dryLeft = rig.left;
        const auto dryRight = rig.right;
        rig.render (rig.blockSize);

        for (std::size_t i = 0; i < rig.blockSize; ++i)
        {
            const double expectedLeft = std::clamp (referenceLeft.process (dryLeft[i]), -1.0, 1.0);
            const double expectedRight = std::clamp (referenceRight.process (dryRight[i]), -1.0, 1.0);
            ASSERT_EQ (rig.left[i], expectedLeft) << "block " << block << ", sample " << i;
            ASSERT_EQ (rig.right[i], expectedRight) << "block " << block << ", sample " << i;
        }
    }
}

TEST (ReverbpatchChain, AFullyWetMixMakesATailFromTheInput)
{
    test::PatchRig rig;
    rig.patch.setParameterValue (param::mix, 100.0, 0.0);
    // A 10 ms glide takes 441 samples at 44.1 kHz, so one block of 512 brings the mix to fully wet
    // before the impulse.
    rig.renderSilence (1);
    // The buffers now hold the output of the silent block and must be cleared, or it would be fed
    // back in with the impulse.
    std::fill (rig.left.begin(), rig.left.end(), 0.0);
    std::fill (rig.right.begin(), rig.right.end(), 0.0);
    rig.left[0] = rig.right[0] = 0.5;
    rig.render (rig.blockSize);

    // Only the 40 blocks after the impulse's own are summed, 20480 samples or about 464 ms. The
    // difference adds absolute values, so deviations of opposite sign cannot cancel.
    double tailLeft = 0.0, tailRight = 0.0, difference = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        rig.renderSilence (1);
        tailLeft += test::energy (rig.left, 0, rig.blockSize);
        tailRight += test::energy (rig.right, 0, rig.blockSize);
        for (std::size_t i = 0; i < rig.blockSize; ++i)
            difference += std::fabs (rig.left[i] - rig.right[i]);
    }
    EXPECT_GT (tailLeft, 1e-4);
    EXPECT_GT (tailRight, 1e-4);
    EXPECT_GT (difference, 1e-3) << "the two halves of the tank differ";
}

TEST (ReverbpatchChain, OneInputChannelReadsSilenceOnTheRight)
{
    test::PatchRig mono, silentRight;
    for (auto* rig : { &mono, &silentRight })
        rig->patch.setParameterValue (param::mix, 50.0, 0.0);

    for (std::size_t block = 0; block < 10; ++block)
    {
        // The mono rig's right buffer carries signal too, although just one input channel is
        // passed; if the patch read it, the comparison with the silent right would fail.
        fillTestSignal (mono, block * mono.blockSize, mono.blockSize);
        fillTestSignal (silentRight, block * silentRight.blockSize, silentRight.blockSize);
        std::fill (silentRight.right.begin(), silentRight.right.end(), 0.0);
        mono.render (mono.blockSize, 1);
        silentRight.render (silentRight.blockSize, 2);
        ASSERT_EQ (mono.left, silentRight.left) << block;
        ASSERT_EQ (mono.right, silentRight.right) << block;
    }
    EXPECT_GT (test::energy (mono.right, 0, mono.blockSize), 0.0) << "the wet right channel comes from the left input";
}

TEST (ReverbpatchChain, InPlaceAndSeparateBuffersGiveTheSameResult)
{
    test::PatchRig inPlace, separate;
    for (auto* rig : { &inPlace, &separate })
        rig->patch.setParameterValue (param::mix, 70.0, 0.0);

    std::vector<SampleValue> inLeft (separate.blockSize), inRight (separate.blockSize);
    for (std::size_t block = 0; block < 6; ++block)
    {
        fillTestSignal (inPlace, block * inPlace.blockSize, inPlace.blockSize);
        // These copies must precede the in-place render, which replaces the input with output.
        inLeft = inPlace.left;
        inRight = inPlace.right;
        inPlace.render (inPlace.blockSize);

        const SampleValue* ins[] = { inLeft.data(), inRight.data() };
        SampleValue* outs[] = { separate.left.data(), separate.right.data() };
        separate.engine.runBlock (separate.patch, ins, 2, outs, 2, separate.blockSize);

        ASSERT_EQ (inPlace.left, separate.left) << block;
        ASSERT_EQ (inPlace.right, separate.right) << block;
    }
}

TEST (ReverbpatchChain, RestingStagesGiveTheSameBitsAsGlidingOnes)
{
    // Re-sending a stage's value starts a glide that stays on it, so the twin runs every block stage by stage
    // while the other runs its resting stages in one pass; the sound must not tell them apart, also across
    // a change that both receive and across clipping.
    constexpr ParameterIndex stageParameters[] = { param::lowcut,    param::low_cut,  param::preq_level, param::post_level,
                                                   param::mix,       param::himidfq,  param::himid_lev,  param::himid_qf,
                                                   param::high_cut };
    test::PatchRig resting, gliding;
    for (auto* rig : { &resting, &gliding })
    {
        rig->patch.setParameterValue (param::mix, 80.0, 0.0);
        rig->patch.setParameterValue (param::preq_level, 60.0, 0.0);
        rig->patch.setParameterValue (param::post_level, -30.0, 0.0);
        rig->patch.setParameterValue (param::himid_lev, -9.0, 0.0);
        rig->patch.setParameterValue (param::low_cut, 150.0, 0.0);
    }

    for (std::size_t block = 0; block < 24; ++block)
    {
        // The high cut glides from sample 77 of block 10 into block 11, where a re-send would restart it.
        for (const auto index : stageParameters)
            if (! (index == param::high_cut && block == 11))
                gliding.patch.onParameterResend (index, gliding.timeAt (0));

        // From sample 77 a 441-sample glide ends at 518, six samples past the block, so this
        // change also covers a glide that crosses a block border.
        if (block == 10)
            for (auto* rig : { &resting, &gliding })
                rig->patch.setParameterValue (param::high_cut, 3000.0, rig->timeAt (77));

        for (auto* rig : { &resting, &gliding })
        {
            fillTestSignal (*rig, block * rig->blockSize, rig->blockSize);
            rig->render (rig->blockSize);
        }
        ASSERT_EQ (resting.left, gliding.left) << block;
        ASSERT_EQ (resting.right, gliding.right) << block;
    }
}

TEST (ReverbpatchChain, MissingOrNullOutputsAreSkipped)
{
    test::PatchRig full, partial;
    for (std::size_t block = 0; block < 3; ++block)
    {
        fillTestSignal (full, block * full.blockSize, full.blockSize);
        fillTestSignal (partial, block * partial.blockSize, partial.blockSize);
        full.render (full.blockSize);

        // The left output is null while the right one shares its buffer with the right input; the
        // right channel must still match a full render.
        const SampleValue* ins[] = { partial.left.data(), partial.right.data() };
        SampleValue* outs[] = { nullptr, partial.right.data() };
        partial.engine.runBlock (partial.patch, ins, 2, outs, 2, partial.blockSize);
        ASSERT_EQ (full.right, partial.right) << block;
    }

    // A block of zero frames touches nothing.
    const auto before = full.left;
    full.render (0);
    EXPECT_EQ (full.left, before);
}

TEST (ReverbpatchChain, MixChangeTakesEffectAtTheEventsSample)
{
    test::PatchRig rig;
    rig.renderSilence (2);

    // At 44.1 kHz offset 100 is about 2.27 ms into the block, and the time has to convert back to
    // exactly that sample.
    constexpr std::size_t eventSample = 100;
    rig.patch.setParameterValue (param::mix, 100.0, rig.timeAt (eventSample));
    std::fill (rig.left.begin(), rig.left.end(), 0.25);
    std::fill (rig.right.begin(), rig.right.end(), 0.25);
    test::PatchRig dry;
    dry.renderSilence (2);
    std::fill (dry.left.begin(), dry.left.end(), 0.25);
    std::fill (dry.right.begin(), dry.right.end(), 0.25);

    rig.render (rig.blockSize);
    dry.render (dry.blockSize);
    // The event's own sample is included because a glide's first sample still has the old value;
    // sample 101 is the first that may differ.
    for (std::size_t i = 0; i <= eventSample; ++i)
        ASSERT_EQ (rig.left[i], dry.left[i]) << "the mix still rests at 0 at sample " << i;
    EXPECT_NE (rig.left[eventSample + 1], dry.left[eventSample + 1]) << "the glide starts after the event";
}

TEST (ReverbpatchChain, UnchangedPrepareKeepsStateAndForcedPrepareClearsIt)
{
    test::PatchRig reference, unchanged, forced;
    for (auto* rig : { &reference, &unchanged, &forced })
    {
        rig->patch.setParameterValue (param::mix, 100.0, 0.0);
        for (std::size_t block = 0; block < 20; ++block)
        {
            fillTestSignal (*rig, block * rig->blockSize, rig->blockSize);
            rig->render (rig->blockSize);
        }
    }

    // Rate, block size and state are the same for both calls; the last argument alone decides
    // whether the state is cleared.
    unchanged.patch.prepareToProcess (44100.0, 512, false);
    forced.patch.prepareToProcess (44100.0, 512, true);

    // With silent input, whatever is heard here comes from state stored before the prepare.
    for (auto* rig : { &reference, &unchanged, &forced })
        rig->renderSilence (1);
    EXPECT_EQ (reference.left, unchanged.left);
    EXPECT_EQ (reference.right, unchanged.right);

    // The forced prepare cleared the delay lines, the filters and the DC blockers: the tail is gone.
    const double referenceTail = test::energy (reference.left, 0, 512) + test::energy (reference.right, 0, 512);
    const double forcedTail = test::energy (forced.left, 0, 512) + test::energy (forced.right, 0, 512);
    // This bound ensures there is a tail to lose; without it the ratio below would prove little.
    // The factor 1e-3 in energy is a drop of 30 dB.
    EXPECT_GT (referenceTail, 1e-3);
    EXPECT_LT (forcedTail, referenceTail * 1e-3);
}

TEST (ReverbpatchChain, ABiggerBlockSizeRegrowsTheBuffers)
{
    test::PatchRig rig (48000.0, 64);
    rig.patch.prepareToProcess (48000.0, 1024, false);
    EXPECT_EQ (rig.patch.getMaxBlockSize(), 1024u);
    // The rig sized its own buffers for 64 samples, so they must grow to 1024 before render passes
    // their pointers on.
    rig.left.assign (1024, 0.1);
    rig.right.assign (1024, -0.1);
    rig.render (1024);
    EXPECT_TRUE (std::all_of (rig.left.begin(), rig.left.end(), [] (double x) { return std::isfinite (x) && std::fabs (x) <= 1.0; }));
}

TEST (ReverbpatchChain, ReverbTimeIsReportedEveryFiveMillisecondsOneBlockLate)
{
    test::PatchRig rig;
    // The rig sends no host values, so the model starts from the size of 1.01 that the patch has
    // after its start-up resend.
    test::ReverbTimeModel expected { 1.01, 0.55 };

    // Fires fall at samples 0, 220.5, 441, ... rounded up to the next whole sample.
    std::vector<double> fired;
    double nextFire = 0.0;
    std::size_t sample = 0;
    // Advances the model once per sample, because its slew depends on every step, and stores the
    // estimate at each fire. 5 ms is 220.5 samples; keeping the fraction in nextFire stops the
    // rounding from adding up.
    const auto renderAndPredict = [&] {
        for (std::size_t i = 0; i < rig.blockSize; ++i, ++sample)
        {
            const double estimate = expected.next();
            if (nextFire <= (double) sample)
            {
                fired.push_back (estimate);
                nextFire += 220.5;
            }
        }
        rig.renderSilence (1);
    };

    renderAndPredict();
    EXPECT_EQ (rig.patch.getParameterValue (param::rt60_param), 0.0) << "the first report arrives a block later";
    // Fires at samples 0, 221 and 441 lie in the first 512 samples; the next is due at 661.5. All
    // three carry the block's end as their time.
    ASSERT_EQ (rig.engine.clocks.size(), 3u);
    for (const auto& clock : rig.engine.clocks)
    {
        EXPECT_EQ (clock.id, reverbpatch::rt60Clock);
        EXPECT_EQ (clock.target, &rig.patch);
        EXPECT_DOUBLE_EQ (clock.time, 512 * 1000.0 / 44100.0);
    }

    for (int block = 1; block < 200; ++block)
    {
        // The last fire before this block is the value that remains once its reports are delivered
        // in order. For block 1 that is index 2, the fire at sample 441.
        const std::size_t firedBefore = fired.size();
        // Clearing drops the notices of earlier blocks but leaves the pending clock events, which
        // the next delivery needs.
        rig.engine.clearRecords();
        renderAndPredict();
        // The reports of the previous block arrived before this one was rendered.
        ASSERT_NEAR (rig.patch.getParameterValue (param::rt60_param), fired[firedBefore - 1], 1e-9) << block;
        std::size_t reports = 0;
        for (const auto& notice : rig.engine.notices)
            reports += notice.index == param::rt60_param ? 1 : 0;
        // 512 / 220.5 is about 2.3, so a block holds two or three fires.
        ASSERT_GE (reports, 2u);
        ASSERT_LE (reports, 3u);
    }
}

TEST (ReverbpatchChain, ASettledReverbTimeIsReportedWithoutMarkingThePreset)
{
    test::PatchRig rig;
    rig.renderSilence (400); // about 4.6 s: the size slew has settled to the last bit

    // Reports made while the estimate was still moving must not count towards the checks below.
    rig.engine.clearRecords();
    rig.renderSilence (10);
    std::size_t reports = 0;
    for (const auto& notice : rig.engine.notices)
        reports += notice.index == param::rt60_param ? 1 : 0;
    // Ten blocks with at least two reports each give 20.
    EXPECT_GE (reports, 20u);
    EXPECT_EQ (rig.engine.presetTouches, 0);

    // The closed form gives 1.01 * 0.45 * 3 / 0.2912, about 4.68.
    EXPECT_NEAR (rig.patch.getParameterValue (param::rt60_param), (test::ReverbTimeModel { 1.01, 0.55 }).settled(), 1e-9);
}

TEST (ReverbpatchChain, RenderingAndParameterChangesDoNotAllocate)
{
    test::PatchRig rig;
    // The fake engine's own records would allocate as they grow, so they are reserved before
    // counting begins. Notices are not cleared in this test, so their reserve has to last for all
    // 70 blocks.
    rig.engine.clocks.reserve (64);
    rig.engine.notices.reserve (4096);
    rig.renderSilence (1);

    test::ScopedAllocationCounter allocations;
    for (std::size_t block = 0; block < 60; ++block)
    {
        // Changes inside every block keep the ramps of every stage gliding.
        const double position = (double) (block % 10) / 10.0;
        // Each parameter gets its event 20 samples after the previous one, which fits a 512-sample
        // block for up to 26 parameters. The position steps from 0.0 to 0.9 and starts again every
        // ten blocks.
        for (ParameterIndex i = 0; i < rig.patch.getNumParameters(); ++i)
            rig.patch.setParameterNormalized (i, position, rig.timeAt ((double) (i * 20)));
        fillTestSignal (rig, block * rig.blockSize, rig.blockSize);
        rig.render (rig.blockSize);
    }
    // Then the controls rest, and the stages run their resting form.
    for (std::size_t block = 60; block < 70; ++block)
    {
        // The block index carries on from 60, so the input continues without a jump while the last
        // glides run out.
        fillTestSignal (rig, block * rig.blockSize, rig.blockSize);
        rig.render (rig.blockSize);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

} // namespace
} // namespace halcyra
