/*
 * Writes the patch state into a PatcherState and reads it back, checking the layout, the order of
 * application and the treatment of odd entries. A preset holds one sub-state with a "value" number
 * for each parameter except r_InGain, plus an id and a container for the sub-patchers. Reading
 * goes through the normal setter, so values are clamped and reported, and the preset is marked
 * only where a value really changed.
 */
#include "PatchRig.h"

#include "patcher/ReverbParameters.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace halcyra
{
namespace
{

class ReverbpatchPreset : public ::testing::Test
{
protected:
    /// Moves every parameter away from its start-up value.
    void setNonDefaultValues()
    {
        // Positions run from 0.3 for index 0 to 0.87 for index 19, so they stay inside 0..1 and
        // nothing is clamped.
        for (ParameterIndex i = 0; i < rig.patch.getNumParameters(); ++i)
            rig.patch.setParameterNormalized (i, 0.3 + 0.03 * (double) i, 0.0);
        // Drops the records of start-up and of the sets above, so the counts in a test start from
        // zero.
        rig.engine.clearRecords();
    }

    std::vector<double> values() const
    {
        std::vector<double> v;
        for (ParameterIndex i = 0; i < rig.patch.getNumParameters(); ++i)
            v.push_back (rig.patch.getParameterValue (i));
        return v;
    }

    test::PatchRig rig;
};

TEST_F (ReverbpatchPreset, WriteThenReadChangesNothing)
{
    setNonDefaultValues();
    const auto before = values();

    PatcherState preset;
    rig.patch.writePreset (preset);
    rig.patch.readPreset (rig.engine.now, preset);

    // Exact comparison: the preset stores plain values and not normalized positions, so no curve
    // rounding creeps in.
    EXPECT_EQ (values(), before);
    EXPECT_EQ (rig.engine.presetTouches, 0);
    // Twenty parameters less r_InGain.
    EXPECT_EQ (rig.engine.notices.size(), 19u) << "every stored parameter is set again and reported";
}

TEST_F (ReverbpatchPreset, HoldsNineteenParametersAndTheSubpatcherStates)
{
    setNonDefaultValues();
    PatcherState preset;
    rig.patch.writePreset (preset);

    ASSERT_TRUE (preset.isString ("__presetid"));
    EXPECT_EQ (preset.getString ("__presetid"), "patch");
    // Nineteen parameter entries, the id and the "__sps" container.
    EXPECT_EQ (preset.size(), 21u);
    EXPECT_FALSE (preset.contains ("r_InGain"));
    for (ParameterIndex i = 0; i < rig.patch.getNumParameters(); ++i)
    {
        const std::string id = rig.patch.getParameterId (i);
        if (i == param::r_InGain)
            continue;
        ASSERT_TRUE (preset.isSubState (id)) << id;
        auto& entry = preset.getSubState (id);
        EXPECT_EQ (entry.size(), 1u);
        ASSERT_TRUE (entry.isNumber ("value")) << id;
        EXPECT_EQ (entry.getNumber ("value"), rig.patch.getParameterValue (i)) << id;
    }

    auto& subpatchers = preset.getSubState ("__sps");
    EXPECT_EQ (subpatchers.size(), 7u);
    for (const char* name : { "Full_Mix~", "postq_Level~", "LowCut~", "HighCut~", "HighMid~", "preq_Level~", "preq_LowCut~" })
    {
        ASSERT_TRUE (subpatchers.isSubState (name)) << name;
        // The sub-patcher entries exist but hold nothing.
        EXPECT_TRUE (subpatchers.getSubState (name).isEmpty()) << name;
    }
}

TEST_F (ReverbpatchPreset, ReadsInItsOwnOrderAndClamps)
{
    PatcherState preset;
    rig.patch.writePreset (preset);
    // Out-of-range numbers in a preset meet the same rules as any set: 250 is clamped to 100 and
    // 0.7 rounds to 1. Only these two entries differ from the stored values, hence two preset
    // marks.
    preset.getSubState ("Size").setNumber ("value", 250.0);
    preset.getSubState ("lowcut").setNumber ("value", 0.7);
    rig.engine.clearRecords();
    rig.patch.readPreset (rig.engine.now, preset);

    EXPECT_EQ (rig.patch.getParameterValue (param::Size), 100.0);
    EXPECT_EQ (rig.patch.getParameterValue (param::lowcut), 1.0);
    EXPECT_EQ (rig.engine.presetTouches, 2);

    // Differs from the start-up order, for example in reading lowcut before low_cut.
    const std::vector<std::string> expected { "pre_del", "apf_g", "Size", "lfo1_bw", "r_Feedback", "lfo1_rate",
                                              "r_Damp", "rt60_param", "bass_mult", "lowcut", "low_cut", "himidfq",
                                              "xover", "mix", "himid_lev", "himid_qf", "high_cut", "preq_level",
                                              "post_level" };
    std::vector<std::string> order;
    for (const auto& notice : rig.engine.notices)
        order.push_back (rig.patch.getParameterId (notice.index));
    EXPECT_EQ (order, expected);
}

// Reads one preset without an input gain entry and one with a well-formed entry of 90. The slot
// must stay at 33 both times, so the entry is ignored and not merely absent.
TEST_F (ReverbpatchPreset, NeverTouchesTheInputGain)
{
    rig.patch.setParameterValue (param::r_InGain, 33.0, 0.0);
    PatcherState without;
    rig.patch.writePreset (without);
    PatcherState with = without;
    with.getSubState ("r_InGain").setNumber ("value", 90.0);

    rig.patch.readPreset (0.0, without);
    EXPECT_EQ (rig.patch.getParameterValue (param::r_InGain), 33.0);
    rig.patch.readPreset (0.0, with);
    EXPECT_EQ (rig.patch.getParameterValue (param::r_InGain), 33.0);
}

TEST_F (ReverbpatchPreset, MissingEmptyOrUnreadableEntriesAreSkipped)
{
    setNonDefaultValues();
    const auto before = values();

    PatcherState onlyId;
    onlyId.setString ("__presetid", "patch");
    rig.patch.readPreset (0.0, onlyId);
    EXPECT_EQ (values(), before);
    EXPECT_TRUE (rig.engine.notices.empty());
    // Asking for the entries left them behind, empty.
    ASSERT_TRUE (onlyId.isSubState ("pre_del"));
    EXPECT_TRUE (onlyId.getSubState ("pre_del").isEmpty());
    EXPECT_TRUE (onlyId.isSubState ("__sps"));
    EXPECT_FALSE (onlyId.contains ("r_InGain"));

    PatcherState odd;
    // Three ways for an entry to be unusable: a string as value, a missing "value" key and a NaN.
    // The NaN is dropped here although setParameterValue would store it.
    odd.getSubState ("mix").setString ("value", "loud");
    odd.getSubState ("Size").setNumber ("other", 3.0);
    odd.getSubState ("pre_del").setNumber ("value", std::numeric_limits<double>::quiet_NaN());
    rig.patch.readPreset (0.0, odd);
    EXPECT_EQ (values(), before);
    EXPECT_TRUE (rig.engine.notices.empty());
}

} // namespace
} // namespace halcyra
