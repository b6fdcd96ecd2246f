/*
 * Checks what reverbpatch does towards its host: parameter conversion, clamping, descriptors,
 * change reports, start-up resends and clock events. Calls go straight into a patch attached to a
 * fake engine, which records notices, preset marks and queued resends, so a test can compare the
 * stored value with what was reported. Only the two start-up tests call initialize; the others use
 * the patch as constructed, when some slots still hold 0. Resends queued by initialize change no
 * value until the fake engine delivers them.
 */
#include "FakeEngine.h"

#include "patcher/PatchRound.h"
#include "patcher/PatcherFactory.h"
#include "patcher/ReverbParameters.h"
#include "patcher/reverbpatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace halcyra
{
namespace
{

// The engine is declared before the patch, so it is constructed first and destroyed last, and it
// outlives the patch that was attached to it. GoogleTest builds a new fixture for each test, so
// records and parameter values do not carry over.
class ReverbpatchInterface : public ::testing::Test
{
protected:
    ReverbpatchInterface()
    {
        patch.setEngineAndPatcher (engine);
    }

    test::FakeEngine engine;
    reverbpatch patch;
};

// Ties move away from zero on both sides: 2.5 gives 3 where rounding half to even would give 2,
// and -0.5 gives -1 where floor (x + 0.5) would give 0. The -0.49 case also accepts a negative
// zero, because -0.0 == 0.0.
TEST (PatchRound, HalvesGoAwayFromZero)
{
    const struct { double x, rounded; } cases[] = {
        { 0.5, 1.0 }, { 0.49, 0.0 }, { 1.5, 2.0 }, { 2.5, 3.0 }, { -0.5, -1.0 }, { -1.5, -2.0 },
        { -0.49, 0.0 }, { 0.0, 0.0 }, { 7.2, 7.0 }, { -7.7, -8.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (patchRound (c.x), c.rounded) << c.x;
}

// Rebuilds each curve independently as lo + span * n^e and compares both directions of the
// conversion with it.
TEST_F (ReverbpatchInterface, NormalisationFollowsEachParametersCurve)
{
    using Curve = std::function<double (double)>;
    // The returned curve must capture by value, since lo, span and e are gone once this lambda
    // returns.
    const auto power = [] (double lo, double span, double e) { return Curve ([=] (double n) { return lo + span * std::pow (n, e); }); };
    const auto linear = [&] (double lo, double span) { return power (lo, span, 1.0); };
    // Position in this list is the parameter index, so the order must match the parameter table.
    // Entry 1 is low_cut: at n = 0.5 it gives 10 + 790 * 0.5^5 = 34.6875. Entry 0 is the lowcut
    // switch, which has only the values 0 and 1.
    const std::vector<Curve> curves {
        [] (double n) { return patchRound (n); },
        power (10, 790, 5), linear (-100, 200), linear (-100, 200), linear (0, 100), linear (0, 100),
        linear (0, 3), linear (0, 100), linear (0, 10), linear (0, 100), power (0, 500, 2.25), linear (0, 100),
        power (1000, 7000, 2.025), linear (-18, 36), power (1000, 15000, 2.25), linear (0, 2),
        linear (0.25, 4.75), linear (0, 6907), power (100, 1900, 2.025), linear (0.25, 1.75),
    };
    // Fatal on purpose: the loop below runs over the curves, so a size mismatch would leave
    // parameters untested or use indices outside the table.
    ASSERT_EQ (curves.size(), patch.getNumParameters());

    for (ParameterIndex i = 0; i < curves.size(); ++i)
    {
        // 0.49 and 0.5 sit on either side of the point where the switch flips.
        for (const double n : { 0.0, 0.1, 0.3, 0.49, 0.5, 0.77, 1.0 })
        {
            const double value = patch.convertFromNormalizedParameterValue (i, n);
            // The tolerance is relative for values above 1 and absolute below, so a range up to
            // 16000 and one up to 2 are held to comparable precision.
            EXPECT_NEAR (value, curves[i] (n), 1e-9 * std::max (1.0, std::fabs (value))) << "index " << i << ", n " << n;
            // The switch cannot give the original position back: 0.3 becomes value 0 and returns
            // as 0.0, while 0.77 becomes 1 and returns as 1.0. For the other parameters the round
            // trip restores n.
            const double back = i == param::lowcut ? patchRound (n) : n;
            EXPECT_NEAR (patch.convertToNormalizedParameterValue (i, value), back, 1e-9) << "index " << i << ", n " << n;
        }
        // Positions outside 0..1 and values outside the range are clamped first.
        EXPECT_EQ (patch.convertFromNormalizedParameterValue (i, -0.5), patch.convertFromNormalizedParameterValue (i, 0.0));
        EXPECT_EQ (patch.convertFromNormalizedParameterValue (i, 1.5), patch.convertFromNormalizedParameterValue (i, 1.0));
        EXPECT_EQ (patch.convertToNormalizedParameterValue (i, 1e9), 1.0) << i;
        EXPECT_EQ (patch.convertToNormalizedParameterValue (i, -1e9), 0.0) << i;
    }
}

// Compares with EXPECT_EQ instead of a tolerance: a curve whose top came out a rounding error
// below 8000 would pass the test above but fail here.
TEST_F (ReverbpatchInterface, NormalisationEndsAreExact)
{
    EXPECT_EQ (patch.convertToNormalizedParameterValue (param::low_cut, 10.0), 0.0);
    EXPECT_EQ (patch.convertFromNormalizedParameterValue (param::low_cut, 0.0), 10.0);
    EXPECT_EQ (patch.convertFromNormalizedParameterValue (param::himidfq, 1.0), 8000.0);
    EXPECT_EQ (patch.convertToNormalizedParameterValue (param::himidfq, 1000.0), 0.0);
    EXPECT_EQ (patch.convertToNormalizedParameterValue (param::lowcut, 0.5), 1.0);
    EXPECT_EQ (patch.convertToNormalizedParameterValue (param::lowcut, 0.49), 0.0);
}

// Runs each case twice, first through the pure constrain call and then through a real set, so that
// the stored value and the reported value must both be the constrained one and not the raw input.
TEST_F (ReverbpatchInterface, ConstrainClampsAndRoundsTheSwitch)
{
    const struct { ParameterIndex index; double value, constrained; } cases[] = {
        { param::lowcut, 0.5, 1.0 },     { param::lowcut, 0.49, 0.0 },     { param::lowcut, 7.0, 1.0 },
        { param::lowcut, -3.0, 0.0 },    { param::high_cut, 20000.0, 16000.0 }, { param::bass_mult, 0.0, 0.25 },
        { param::preq_level, -150.0, -100.0 }, { param::pre_del, 123.4, 123.4 }, { param::rt60_param, 1e6, 6907.0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (patch.constrainParameterValue (c.index, c.value), c.constrained) << c.index << ", " << c.value;
        patch.setParameterValue (c.index, c.value, 0.0);
        EXPECT_EQ (patch.getParameterValue (c.index), c.constrained) << c.index << ", " << c.value;
        // back() on an empty vector is undefined, so the test has to stop here if nothing was
        // reported.
        ASSERT_FALSE (engine.notices.empty());
        EXPECT_EQ (engine.notices.back().index, c.index);
        EXPECT_EQ (engine.notices.back().value, c.constrained);
        EXPECT_FALSE (engine.notices.back().ignoreValue);
    }
}

// Index 20 is the first one past the table of 20 parameters. For such indices the names fall back
// to a fixed text, values pass through unconstrained, and setters do nothing that the engine could
// notice.
TEST_F (ReverbpatchInterface, IndicesOutsideTheTableAreIgnored)
{
    for (const ParameterIndex index : { ParameterIndex (20), ParameterIndex (25), invalidParameterIndex })
    {
        EXPECT_EQ (patch.getParameterName (index), "bogus");
        EXPECT_EQ (patch.getParameterId (index), "bogus");
        EXPECT_EQ (patch.getParameterValue (index), 0.0);
        EXPECT_EQ (patch.constrainParameterValue (index, 123.0), 123.0);
        EXPECT_EQ (patch.convertToNormalizedParameterValue (index, 123.0), 123.0);
        // The position is clamped to 0..1 even though the index is unknown, so 3.0 comes back as
        // 1.0, while the opposite direction above returns 123.0 unchanged.
        EXPECT_EQ (patch.convertFromNormalizedParameterValue (index, 3.0), 1.0);

        // Filled with marker values first, to show that the descriptor is left alone and not reset
        // to defaults.
        ParameterDescriptor info;
        info.min = -42.0;
        info.displayName = "untouched";
        patch.getParameterInfo (index, info);
        EXPECT_EQ (info.min, -42.0);
        EXPECT_EQ (info.displayName, "untouched");

        patch.setParameterValue (index, 5.0, 0.0);
        patch.setParameterNormalized (index, 0.5, 0.0);
        patch.onParameterResend (index, 0.0);
    }
    // Checked after the loop, so it covers the three setters for all three indices at once.
    EXPECT_TRUE (engine.notices.empty());
    EXPECT_EQ (engine.presetTouches, 0);
}

TEST_F (ReverbpatchInterface, DescriptorsComeFromTheTable)
{
    for (ParameterIndex i = 0; i < patch.getNumParameters(); ++i)
    {
        ParameterDescriptor info;
        // A caller may reuse a descriptor, so getParameterInfo has to replace the list even for
        // parameters without enum values; otherwise "stale" would survive.
        info.enumValues = { "stale" };
        patch.getParameterInfo (i, info);
        const auto& entry = reverbParameterTable[i];
        EXPECT_EQ (patch.getParameterName (i), entry.id);
        EXPECT_EQ (patch.getParameterId (i), entry.id);
        EXPECT_EQ (info.kind, 0);
        EXPECT_EQ (info.direction, 2);
        EXPECT_EQ (info.min, entry.min);
        EXPECT_EQ (info.max, entry.max);
        EXPECT_EQ (info.initialValue, entry.initialValue);
        EXPECT_EQ (info.exponent, entry.exponent);
        EXPECT_EQ (info.steps, entry.steps);
        EXPECT_FALSE (info.debug);
        EXPECT_TRUE (info.saveable && info.transmittable && info.initialized && info.visible);
        EXPECT_EQ (info.signalIndex, -1);
        EXPECT_EQ (info.displayName, entry.displayName);
        EXPECT_EQ (info.unit, entry.unit);
        const std::vector<std::string> expectedEnum = i == param::lowcut ? std::vector<std::string> { "0", "1" }
                                                                         : std::vector<std::string> {};
        EXPECT_EQ (info.enumValues, expectedEnum);
    }

    ParameterDescriptor lowCut;
    patch.getParameterInfo (param::low_cut, lowCut);
    EXPECT_EQ (lowCut.displayName, "LowCut");
    EXPECT_EQ (lowCut.unit, "Hz");
    EXPECT_EQ (lowCut.exponent, 5.0);
    ParameterDescriptor feedback;
    patch.getParameterInfo (param::r_Feedback, feedback);
    EXPECT_EQ (feedback.displayName, "");
    EXPECT_EQ (feedback.initialValue, 50.0);
}

// The order is part of the behaviour, because parameters are applied one after another when the
// resends are delivered. It is neither the table order nor the order in which a preset is read.
TEST_F (ReverbpatchInterface, StartupResendsEveryParameterInTheFixedOrder)
{
    PatcherState state;
    patch.initialize (state);

    const std::vector<std::string> expected { "r_Feedback", "r_InGain", "lfo1_rate", "r_Damp", "apf_g", "pre_del",
                                              "Size", "lfo1_bw", "rt60_param", "bass_mult", "low_cut", "lowcut",
                                              "himidfq", "xover", "himid_lev", "himid_qf", "mix", "high_cut",
                                              "post_level", "preq_level" };
    std::vector<std::string> order;
    for (const auto& r : engine.resends)
    {
        order.push_back (patch.getParameterId (r.index));
        EXPECT_EQ (r.time, 0.0);
    }
    EXPECT_EQ (order, expected);
}

// Six slots start at 0, which lies below their range. Delivering the resend sends the stored value
// back through the setter, which clamps it, so bass_mult goes from 0 to 0.25.
TEST_F (ReverbpatchInterface, StartupResendLiftsZeroSlotsToTheirMinimum)
{
    const ParameterIndex startAtZero[] = { param::low_cut, param::himidfq, param::high_cut, param::himid_qf,
                                           param::xover, param::bass_mult };
    for (const auto index : startAtZero)
        EXPECT_EQ (patch.getParameterValue (index), 0.0) << index;
    EXPECT_EQ (patch.getParameterValue (param::Size), 45.0);
    EXPECT_EQ (patch.getParameterValue (param::r_Damp), 20.0);

    PatcherState state;
    patch.initialize (state);
    // initialize has only queued the resends; this call makes the patch process those due at time
    // 0.
    engine.deliverDue (patch, 0.0);

    for (ParameterIndex i = 0; i < patch.getNumParameters(); ++i)
        EXPECT_EQ (patch.getParameterValue (i), reverbParameterTable[i].initialValue) << i;
    // One notice for each parameter, including the fourteen whose value did not change.
    EXPECT_EQ (engine.notices.size(), 20u);
    EXPECT_EQ (engine.presetTouches, 6) << "only the six slots that moved mark the preset";
}

// Separates the two kinds of report: a notice follows every set, but the preset is marked only
// when the constrained value differs from the stored one.
TEST_F (ReverbpatchInterface, PresetMarkOnlyOnRealChange)
{
    patch.setParameterValue (param::mix, 30.0, 0.0);
    EXPECT_EQ (engine.presetTouches, 1);

    engine.clearRecords();
    patch.setParameterValue (param::mix, 30.0, 0.0);
    patch.setParameterValue (param::mix, 130.0, 0.0); // clamps to 100: a change
    patch.setParameterValue (param::mix, 100.0, 0.0); // the same as stored
    EXPECT_EQ (engine.notices.size(), 3u) << "every set is reported";
    EXPECT_EQ (engine.presetTouches, 1);

    engine.clearRecords();
    patch.setParameterValue (param::lowcut, 0.2, 0.0); // rounds to the stored 0
    EXPECT_EQ (engine.presetTouches, 0);
}

// NaN passes through the clamp and is stored. It compares unequal even to itself, so the second
// set counts as a change too, and so does the return to 20. Had the clamp turned NaN into a
// number, the second set would have matched the stored value and the count would be 2.
TEST_F (ReverbpatchInterface, NaNCountsAsAChange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    patch.setParameterValue (param::pre_del, nan, 0.0);
    patch.setParameterValue (param::pre_del, nan, 0.0);
    patch.setParameterValue (param::pre_del, 20.0, 0.0);
    EXPECT_EQ (engine.presetTouches, 3);
}

// A clock event with another id is dropped without trace. The matching one takes the same path as
// a normal set, with a notice, a preset mark and a clamp to 6907.
TEST_F (ReverbpatchInterface, OnlyTheReverbTimeClockSetsTheReverbTime)
{
    patch.processClockEvent (0.0, reverbpatch::rt60Clock + 1, true, 2.5);
    patch.processClockEvent (0.0, 0, true, 2.5);
    EXPECT_EQ (patch.getParameterValue (param::rt60_param), 0.0);
    EXPECT_TRUE (engine.notices.empty());
    EXPECT_EQ (engine.presetTouches, 0);

    patch.processClockEvent (0.0, reverbpatch::rt60Clock, true, 2.5);
    EXPECT_EQ (patch.getParameterValue (param::rt60_param), 2.5);
    ASSERT_EQ (engine.notices.size(), 1u);
    EXPECT_EQ (engine.notices[0].index, param::rt60_param);
    EXPECT_EQ (engine.notices[0].value, 2.5);
    EXPECT_EQ (engine.presetTouches, 1);

    patch.processClockEvent (0.0, reverbpatch::rt60Clock, true, 1e5);
    EXPECT_EQ (patch.getParameterValue (param::rt60_param), 6907.0);
}

TEST_F (ReverbpatchInterface, NormalizedEventsGoThroughTheCurve)
{
    patch.processNormalizedParameterEvent (param::pre_del, 0.5, 0.0);
    // 500 * 0.5^2.25 is about 105.1, so the middle position lies well below half the range.
    EXPECT_DOUBLE_EQ (patch.getParameterValue (param::pre_del), 500.0 * std::pow (0.5, 2.25));
    EXPECT_DOUBLE_EQ (patch.getParameterNormalized (param::pre_del), 0.5);
    patch.setParameterNormalized (param::lowcut, 0.6, 0.0);
    EXPECT_EQ (patch.getParameterValue (param::lowcut), 1.0);
}

TEST_F (ReverbpatchInterface, FixedFacts)
{
    EXPECT_EQ (patch.getNumParameters(), 20u);
    EXPECT_EQ (patch.getNumMidiInputPorts(), 1);
    EXPECT_EQ (patch.getNumMidiOutputPorts(), 0);
    EXPECT_EQ (patch.getNumInputChannels(), 2u);
    EXPECT_EQ (patch.getNumOutputChannels(), 2u);
    // No sample rate has been given to the patch at this point, so this is the value it starts
    // with.
    EXPECT_EQ (patch.getSampleRate(), 44100.0);
    EXPECT_FALSE (patch.hasFixedVectorSize());
    EXPECT_EQ (reverbpatch::rt60Clock, 0x622A0C4Fu);
    EXPECT_NE (createPatcher(), nullptr);
}

} // namespace
} // namespace halcyra
