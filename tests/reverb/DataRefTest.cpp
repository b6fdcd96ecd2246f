/*
 * Checks how a DataRef keeps its samples while its memory is resized, lent and moved, and how
 * ReverbDataRefs places many such refs and passes their changes on. requestSize returns true only
 * for fresh memory, so the tests use its result to tell a first allocation from a resize that kept
 * contents. A size request alone leaves a bound view stale: onDataViewUpdate or sizeChanged has to
 * follow, and the latter also tells the listener. The delay lines share one buffer, so setting up
 * one line can move another.
 */
#include "reverb/DataRef.h"
#include "reverb/ReverbDataRefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace halcyra
{
namespace
{

TEST (DataRef, GrowingKeepsContentsAndZeroFillsTheRest)
{
    DataRef ref ("r", 3);
    EXPECT_TRUE (ref.requestSize (4, 1)) << "first memory is fresh";
    for (std::size_t i = 0; i < 4; ++i)
        ref.getData()[i] = static_cast<double> (i + 1);

    EXPECT_FALSE (ref.requestSize (8, 1)) << "memory with contents copied is not fresh";
    ASSERT_EQ (ref.getFrames(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ (ref.getData()[i], i < 4 ? static_cast<double> (i + 1) : 0.0) << i;
}

// The lines of a block write at one ring position: their buffers must not start on the same cache set.
TEST (DataRef, ConsecutiveRefsStartOnDistinctCacheSets)
{
    constexpr std::size_t doublesPerLine = 8, setsOfASmallCache = 64;
    ReverbDataRefs refs;
    std::vector<bool> taken (setsOfASmallCache, false);
    for (std::size_t i = 0; i < ReverbDataRefs::count; ++i)
    {
        const auto stagger = refs[i].getStagger();
        ASSERT_EQ (stagger % doublesPerLine, 0u) << "whole cache lines keep the buffers aligned";
        const auto set = stagger / doublesPerLine % setsOfASmallCache;
        EXPECT_FALSE (taken[set]) << i;
        taken[set] = true;
    }
}

TEST (DataRef, ShrinkThenRegrowWithinCapacityZeroesTheExposedPart)
{
    DataRef ref ("r", 0);
    ref.requestSize (8, 1);
    for (std::size_t i = 0; i < 8; ++i)
        ref.getData()[i] = 1.0;

    ref.requestSize (2, 1);
    // Elements 2 to 7 were set to 1.0 before the shrink, so regrowing in the same memory has to
    // zero them explicitly.
    EXPECT_FALSE (ref.requestSize (8, 1));
    EXPECT_EQ (ref.getData()[1], 1.0);
    for (std::size_t i = 2; i < 8; ++i)
        EXPECT_EQ (ref.getData()[i], 0.0) << i;
}

TEST (DataRef, MovesIntoLentMemoryWithItsMirrorAndGrowsOutOfItAgain)
{
    std::vector<double> lent (16, 0.0);
    DataRef ref ("r", 0);
    ref.moveInto (lent.data(), 8 + DataRef::slackSamples);
    EXPECT_TRUE (ref.requestSize (8, 1)) << "lent while empty, the first memory is fresh";
    EXPECT_EQ (ref.getData(), lent.data());
    EXPECT_FALSE (ref.requestSize (8, 1));

    // The mirror gets values of its own, continuing from 9, so a move that rebuilt it from the
    // first samples instead of copying it would be noticed.
    for (std::size_t i = 0; i < ref.getUsedSamples(); ++i)
        ref.getData()[i] = static_cast<double> (i + 1);
    std::vector<double> other (16, 0.0);
    ref.moveInto (other.data(), other.size());
    EXPECT_EQ (ref.getData(), other.data());
    EXPECT_EQ (ref.getFrames(), 8u);
    for (std::size_t i = 0; i < 8 + DataRef::slackSamples; ++i)
        EXPECT_EQ (other[i], static_cast<double> (i + 1)) << "samples and mirror move: " << i;
    EXPECT_FALSE (ref.requestSize (12, 1)) << "within the lent capacity";
    EXPECT_EQ (ref.getData(), other.data());

    EXPECT_FALSE (ref.requestSize (64, 1));
    EXPECT_NE (ref.getData(), other.data()) << "too large for the lent memory";
    EXPECT_GT (ref.getMemoryBytes(), 0u);
    // Index 8 onwards held the mirror before the growth to 12 frames, so growing must clear those
    // old values too, not just the memory gained.
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_EQ (ref.getData()[i], i < 8 ? static_cast<double> (i + 1) : 0.0) << i;
}

// Side by side in one buffer, the delay refs must still start on distinct cache sets, and never overlap.
TEST (ReverbDataRefs, DelayLinesSitAtTheirStaggersWithoutOverlapping)
{
    ReverbDataRefs refs;
    constexpr auto spanBytes = DataRef::staggerSpan * sizeof (double);
    const double* previousEnd = nullptr;
    for (std::size_t i = 0; i < ReverbDataRefs::count; ++i)
    {
        if (i == ReverbDataRefs::cosineTableIndex)
            continue;
        auto& ref = refs[i];
        ref.requestSize (65536, 1); // a line at 44.1 kHz
        const auto address = reinterpret_cast<std::uintptr_t> (ref.getData());
        EXPECT_EQ (address % spanBytes, ref.getStagger() * sizeof (double)) << ref.getName();
        EXPECT_GE (ref.getData(), previousEnd) << ref.getName();
        // Used samples include the mirror behind the frames, so the next line must start after
        // both. The comparison relies on later requests leaving the earlier lines in place.
        previousEnd = ref.getData() + ref.getUsedSamples();
    }
}

// A set-up for a higher rate regrows the shared buffer: every line moves, and a bound view must follow,
// or the kernels would read freed memory.
TEST (ReverbDataRefs, AHigherRateMovesEveryLineAndItsViewWithItsContents)
{
    ReverbDataRefs refs;
    GenDelay grown (refs[ReverbDataRefs::firstDiffuserLine]), kept (refs[ReverbDataRefs::firstDiffuserLine + 1]);
    refs.bindLine (grown);
    refs.bindLine (kept);
    refs.setUpLine (kept, 48000.0);
    kept.write (0.5);
    kept.step();
    // Kept for comparison only: once the other line has grown, this address may be freed memory
    // and must not be read.
    const double* before = kept.getData();

    refs.setUpLine (grown, 96000.0);
    // 131072 is the first power of two above 96000, as 65536 is above 48000.
    EXPECT_EQ (grown.getLength(), 131072u);
    EXPECT_EQ (kept.getLength(), 65536u) << "only the line set up grows";
    EXPECT_NE (kept.getData(), before);
    EXPECT_EQ (kept.getData(), refs[ReverbDataRefs::firstDiffuserLine + 1].getData());
    EXPECT_EQ (kept.read (2.0), 0.5);
    // The line that grew comes first in the buffer, so its neighbour has to start beyond all
    // 131072 samples and their mirror.
    EXPECT_GE (refs[ReverbDataRefs::firstDiffuserLine + 1].getData(),
               refs[ReverbDataRefs::firstDiffuserLine].getData() + refs[ReverbDataRefs::firstDiffuserLine].getUsedSamples());
}

TEST (ReverbDataRefs, NamesTypesAndOrder)
{
    ReverbDataRefs refs;
    ASSERT_EQ (refs.size(), 44u);
    EXPECT_EQ (refs.get (44), nullptr);

    // Both ends of each run of names are sampled. The last run skips the number 10, so the offset
    // changes: index 35 is delay 35 - 26 = 9, but index 36 is delay 36 - 25 = 11.
    const struct { std::size_t index; const char* name; } expected[] = {
        { 0, "gen_01_DL1_bufferobj" },        { 12, "gen_01_DL13_bufferobj" },
        { 13, "gen_01_dlL1_bufferobj" },      { 25, "gen_01_dlL13_bufferobj" },
        { 26, "DefaultSinus" },               { 27, "gen_02_delay_1_bufferobj" },
        { 35, "gen_02_delay_9_bufferobj" },   { 36, "gen_02_delay_11_bufferobj" },
        { 43, "gen_02_delay_18_bufferobj" },
    };
    for (const auto& e : expected)
        EXPECT_EQ (refs.get (e.index)->getName(), e.name);

    for (std::size_t i = 0; i < refs.size(); ++i)
    {
        EXPECT_EQ (refs.get (i)->getIndex(), i);
        EXPECT_EQ (std::string (refs.get (i)->getType()), "buffer~");
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE (refs.get (i)->getName(), refs.get (j)->getName());
    }
}

TEST (ReverbDataRefs, CosineTableIsFilledOnceOnFreshMemory)
{
    constexpr double pi = 3.14159265358979323846;
    ReverbDataRefs refs;
    auto& table = refs[ReverbDataRefs::cosineTableIndex];
    ASSERT_EQ (table.getFrames(), 16384u);
    ASSERT_EQ (table.getChannels(), 1u);
    // The table holds one period without repeating its start: 4096 is a quarter turn, 8192 gives
    // -1, and 16383 is one step short of the full turn. The tolerance absorbs rounding, as the
    // cosine at a quarter turn is not exactly 0 in doubles.
    for (std::size_t i : { 0u, 1000u, 4096u, 8192u, 16383u })
        EXPECT_NEAR (table.getData()[i], std::cos (static_cast<double> (i) * 2.0 * pi / 16384.0), 1e-15) << i;
}

TEST (ReverbDataRefs, UpdateRefreshesTheBoundViewAndSizeChangesReachTheListener)
{
    struct Recorder : DataRefListener
    {
        void dataRefChanged (std::size_t index) override { last = index; }
        // No ref has index 1000, so a listener that was not called cannot pass for one that was.
        std::size_t last = 1000;
    } recorder;

    ReverbDataRefs refs;
    DataView view;
    refs.bindView (5, view);
    EXPECT_EQ (view.frames, 0u);

    refs[5].requestSize (32, 1);
    EXPECT_EQ (view.frames, 0u) << "a view is a cache until refreshed";
    refs.onDataViewUpdate (5);
    EXPECT_EQ (view.frames, 32u);
    EXPECT_EQ (view.data, refs[5].getData());
    refs.onDataViewUpdate (44); // ignored

    refs.setListener (&recorder);
    refs[5].requestSize (64, 1);
    // The view reaches 64 frames with no onDataViewUpdate call in between, so sizeChanged has to
    // refresh it as well as notify.
    refs.sizeChanged (5);
    EXPECT_EQ (recorder.last, 5u);
    EXPECT_EQ (view.frames, 64u);
}

} // namespace
} // namespace halcyra
