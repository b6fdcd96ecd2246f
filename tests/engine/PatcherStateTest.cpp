/*
 * Checks PatcherState as a keyed tree of numbers, strings and nested states. Most tests start from
 * presetLikeState and cover lookup by type, creation of nested states on request, harmless reads
 * of missing or mistyped entries, and comparison of copies by content.
 */
#include "engine/PatcherState.h"

#include <gtest/gtest.h>

namespace halcyra
{

namespace
{
    // Builds one string entry, one nested state holding a number, and one nested state holding an
    // empty one, which gives three entries at the top level.
    PatcherState presetLikeState()
    {
        PatcherState state;
        state.setString ("__presetid", "patch");
        state.getSubState ("Size").setNumber ("value", 45.0);
        // Asking is enough to create both levels; nothing is stored in the inner one.
        state.getSubState ("__sps").getSubState ("LowCut~");
        return state;
    }

    TEST (PatcherStateTest, HoldsNumbersStringsAndNestedStatesUnderTheirKeys)
    {
        auto state = presetLikeState();

        // Only top-level keys count, so "value" and "LowCut~" do not add to the three.
        EXPECT_EQ (state.size(), 3u);
        EXPECT_TRUE (state.isString ("__presetid"));
        EXPECT_EQ (state.getString ("__presetid"), "patch");
        EXPECT_TRUE (state.isSubState ("Size"));
        EXPECT_FALSE (state.isNumber ("Size"));
        EXPECT_EQ (state.getSubState ("Size").getNumber ("value"), 45.0);
        EXPECT_TRUE (state.getSubState ("__sps").getSubState ("LowCut~").isEmpty());
        EXPECT_EQ (state.size(), 3u) << "asking for existing nested states creates nothing";
    }

    TEST (PatcherStateTest, AskingForAMissingNestedStateCreatesAnEmptyOne)
    {
        PatcherState state;
        state.setNumber ("mix", 3.0);

        EXPECT_TRUE (state.getSubState ("r_InGain").isEmpty());
        // Shows that the empty state returned above was stored under its key and was not a
        // temporary.
        EXPECT_TRUE (state.contains ("r_InGain"));

        // A nested state asked for where a number was replaces it.
        state.getSubState ("mix").setNumber ("value", 1.0);
        EXPECT_TRUE (state.isSubState ("mix"));
        EXPECT_EQ (state.getSubState ("mix").getNumber ("value"), 1.0);
    }

    TEST (PatcherStateTest, ReadingAnAbsentOrMistypedEntryGivesZeroOrEmpty)
    {
        auto state = presetLikeState();

        EXPECT_EQ (state.getNumber ("absent"), 0.0);
        EXPECT_EQ (state.getNumber ("__presetid"), 0.0);
        EXPECT_EQ (state.getString ("Size"), "");
        // Follows getNumber on the same key, so it also proves that reading a number does not
        // insert an entry, unlike getSubState.
        EXPECT_FALSE (state.contains ("absent"));
    }

    TEST (PatcherStateTest, CopiesAreDeepAndCompareByContent)
    {
        const auto original = presetLikeState();
        auto copy = original;
        EXPECT_EQ (copy, original);

        // The change is made one level down on purpose: if copies shared nested states, the
        // original would change too and both would still compare equal.
        copy.getSubState ("Size").setNumber ("value", 46.0);
        EXPECT_NE (copy, original);
        EXPECT_EQ (original.size(), 3u);

        PatcherState assigned;
        assigned = original;
        EXPECT_EQ (assigned, original);

        auto moved = std::move (assigned);
        EXPECT_EQ (moved, original);

        // The same key holds the number 0 in one state and the text "0" in the other, so equality
        // has to take the entry's type into account.
        PatcherState numberNotString;
        numberNotString.setNumber ("__presetid", 0.0);
        PatcherState stringOnly;
        stringOnly.setString ("__presetid", "0");
        EXPECT_NE (numberNotString, stringOnly);
    }

} // namespace

} // namespace halcyra
