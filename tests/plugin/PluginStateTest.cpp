/*
 * Saves processors to binary blobs and loads these whole, cut short, damaged or with non-finite
 * values. A blob is a serialised value tree followed by the editor's width and height as two
 * little-endian 32-bit integers, and the tests reach the size by counting back from the end. Most
 * cases fill a source processor, take its blob, load it into another processor and compare
 * parameters and editor size. The receiving processor often gets values of its own first, to tell
 * a restored value from one that was kept.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace halcyra::test;

// Each value lies inside its range and differs from the default, so a parameter that was not
// restored shows up. They are all multiples of 0.01, the float parameters' interval, so snapping
// does not move them.
const struct { const char* id; float value; } changedValues[] = {
    { "lowcut", 1.0f },       { "low_cut", 123.45f },  { "post_level", -42.0f }, { "preq_level", 17.5f },
    { "r_Feedback", 81.0f },  { "r_InGain", 33.0f },   { "lfo1_rate", 1.5f },    { "r_Damp", 66.0f },
    { "apf_g", 7.25f },       { "mix", 12.0f },        { "pre_del", 250.0f },    { "Size", 90.0f },
    { "himidfq", 4500.0f },   { "high_cut", 12000.0f }, { "lfo1_bw", 1.2f },     { "xover", 800.0f },
    { "bass_mult", 1.75f },   { "rt60_param", 2500.0f }, { "himid_qf", 2.5f },   { "himid_lev", -7.5f },
};

// Starts from an empty block, because saving appends to whatever the block already holds.
juce::MemoryBlock stateOf (PluginProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Reads four bytes at a byte offset, which need not be aligned since the tree before it can have
// any length. The caller must make sure that offset + 4 does not pass the end of the block.
std::int32_t int32At (const juce::MemoryBlock& block, size_t offset)
{
    return static_cast<std::int32_t> (juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset));
}

/// A processor whose every parameter and the editor size differ from their defaults.
void changeEverything (PluginProcessor& processor)
{
    for (const auto& v : changedValues)
        setParameter (processor.parameters, v.id, v.value);

    processor.setEditorSize (800, 350);
}

TEST (PluginState, RoundTripRestoresEveryParameterAndTheEditorSize)
{
    PluginProcessor source;
    changeEverything (source);
    const auto blob = stateOf (source);

    PluginProcessor restored;
    restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    for (const auto& v : changedValues)
        EXPECT_NEAR (getParameter (restored.parameters, v.id), v.value, 0.01f) << v.id;

    EXPECT_EQ (restored.getEditorSize(), juce::Point<int> (800, 350));
}

TEST (PluginState, BlobIsTheTreeFollowedByWidthAndHeight)
{
    PluginProcessor processor;
    changeEverything (processor);
    const auto blob = stateOf (processor);

    // The stream reads the blob's memory without copying it, so the blob has to outlive the
    // stream.
    juce::MemoryInputStream stream { blob, false };
    const auto tree = juce::ValueTree::readFromStream (stream);
    ASSERT_TRUE (tree.hasType ("Parameters"));
    // Reading the tree leaves the stream just behind it, so exactly the two 4-byte integers must
    // remain.
    EXPECT_EQ (static_cast<size_t> (stream.getPosition()) + 8, blob.getSize());
    EXPECT_EQ (int32At (blob, blob.getSize() - 8), 800);
    EXPECT_EQ (int32At (blob, blob.getSize() - 4), 350);

    // The tree carries every value at once, without waiting for the parameter state's timer.
    const auto mix = tree.getChildWithProperty ("id", "mix");
    EXPECT_NEAR (static_cast<double> (mix.getProperty ("value")), 12.0, 0.01);
}

TEST (PluginState, NeverOpenedEditorSavesAndRestoresAs640By280)
{
    PluginProcessor source;
    const auto blob = stateOf (source);
    EXPECT_EQ (int32At (blob, blob.getSize() - 8), 640);
    EXPECT_EQ (int32At (blob, blob.getSize() - 4), 280);

    PluginProcessor restored;
    // A size other than the default comes first; otherwise 640 by 280 could be left over rather
    // than restored.
    restored.setEditorSize (1000, 437);
    restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_EQ (restored.getEditorSize(), juce::Point<int> (640, 280));
}

TEST (PluginState, SavingAppendsToWhatTheBlockHolds)
{
    PluginProcessor processor;
    const auto alone = stateOf (processor);

    // The length of 6 leaves out the terminating zero, so the saved state must begin at byte 6.
    juce::MemoryBlock block ("prefix", 6);
    processor.getStateInformation (block);

    ASSERT_EQ (block.getSize(), alone.getSize() + 6);
    EXPECT_EQ (std::memcmp (block.getData(), "prefix", 6), 0);
    EXPECT_EQ (std::memcmp (static_cast<const char*> (block.getData()) + 6, alone.getData(), alone.getSize()), 0);
}

TEST (PluginState, RestoringClearsTheUndoHistory)
{
    PluginProcessor source;
    const auto blob = stateOf (source);

    PluginProcessor processor;
    processor.undoManager.beginNewTransaction();
    setParameter (processor.parameters, "mix", 80.0f);
    // Written straight to the tree with the undo manager, which guarantees an undoable action even
    // if the parameter change above has not yet been copied to the tree.
    processor.parameters.state.setProperty ("marker", 1, &processor.undoManager);
    ASSERT_TRUE (processor.undoManager.canUndo());

    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_NEAR (getParameter (processor.parameters, "mix"), 50.0f, 0.01f);
}

TEST (PluginState, MissingOrShortTrailingSizeReadsAsZero)
{
    PluginProcessor source;
    changeEverything (source);
    const auto blob = stateOf (source);

    // Cutting 8 bytes removes both numbers, and 6 leaves two bytes of the width, so both read as
    // zero. Cutting 4 leaves the full width and no height; cutting 1 leaves three bytes of the
    // height, which still count as zero. The tree stays whole in each case, so the parameters are
    // restored.
    for (const auto cut : { 8, 6, 4, 1 })
    {
        PluginProcessor restored;
        restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()) - cut);
        const auto expectedWidth = cut <= 4 ? 800 : 0;
        EXPECT_EQ (restored.getEditorSize(), juce::Point<int> (expectedWidth, 0)) << cut;
        EXPECT_NEAR (getParameter (restored.parameters, "mix"), 12.0f, 0.01f) << cut;
    }
}

// Builds a blob in the saved layout around a given tree, with a fixed size of 900 by 400. That
// differs from the 800 by 350 of the changed source, so the size can be traced to this blob.
juce::MemoryBlock treeBlob (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream { block, false };
    tree.writeToStream (stream);
    stream.writeInt (900);
    stream.writeInt (400);
    // The stream enlarges the block ahead of need and trims it to the written length on flushing,
    // which has to happen before the block is returned.
    stream.flush();
    return block;
}

TEST (PluginState, MalformedBlobsChangeNothing)
{
    PluginProcessor source;
    changeEverything (source);
    const auto valid = stateOf (source);

    juce::ValueTree foreign { "SomeOtherPlugin" };
    foreign.setProperty ("gain", 0.5, nullptr);

    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random random { 1234 };
    juce::MemoryBlock noise (4096);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    // The type name "Parameters" takes 10 bytes and its terminating zero one more, hence the cut
    // at 11. Taking 9 bytes off the end removes the 8 bytes of the size and the last byte of the
    // tree.
    const struct { const char* name; juce::MemoryBlock blob; } cases[] = {
        { "empty", {} },
        { "one byte", { "P", 1 } },
        { "truncated after the type", { valid.getData(), 11 } },
        { "truncated in a parameter", { valid.getData(), valid.getSize() / 2 } },
        { "truncated at the last byte of the tree", { valid.getData(), valid.getSize() - 9 } },
        { "random bytes", noise },
        { "foreign tree", treeBlob (foreign) },
    };

    for (const auto& c : cases)
    {
        PluginProcessor processor;
        // 77 and 700 by 300 match neither the defaults nor the values in the blobs, so a partial
        // load and a reset to defaults would both be noticed.
        setParameter (processor.parameters, "mix", 77.0f);
        processor.setEditorSize (700, 300);
        const auto before = stateOf (processor);

        processor.setStateInformation (c.blob.getData(), static_cast<int> (c.blob.getSize()));

        // Comparing the whole saved state covers the other parameters and the editor size as well.
        EXPECT_EQ (stateOf (processor), before) << c.name;
        EXPECT_NEAR (getParameter (processor.parameters, "mix"), 77.0f, 0.01f) << c.name;
    }
}

TEST (PluginState, NonFiniteValuesLeaveTheirParameterAndRestoreTheRest)
{
    PluginProcessor source;
    changeEverything (source);
    const auto expectedSize = getParameter (source.parameters, "Size");

    // Numbers, and strings that the framework reads as such (written by hand or by other software).
    const juce::var brokenValues[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                       "nan", "NaN", " nan", "inf", "-inf" };

    for (const auto& broken : brokenValues)
    {
        // Works on a deep copy, so the source stays intact for the next broken value.
        auto tree = source.parameters.copyState();
        tree.getChildWithProperty ("id", "mix").setProperty ("value", broken, nullptr);
        const auto blob = treeBlob (tree);

        PluginProcessor restored;
        // 77 is neither the default of 50 nor the source's 12, so finding it afterwards means that
        // the parameter was left alone.
        setParameter (restored.parameters, "mix", 77.0f);
        restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

        EXPECT_NEAR (getParameter (restored.parameters, "mix"), 77.0f, 0.01f) << broken.toString();
        EXPECT_NEAR (getParameter (restored.parameters, "Size"), expectedSize, 0.01f) << broken.toString();
        EXPECT_EQ (restored.getEditorSize(), juce::Point<int> (900, 400)) << broken.toString();
    }
}

TEST (PluginState, AParameterHoldingNaNIsLeftOutOfTheSavedState)
{
    // A host can hand a parameter a non-finite normalised value, which the framework stores as it is.
    PluginProcessor source;
    changeEverything (source);
    // Takes a normalised value, so the NaN goes in directly instead of passing through the
    // conversion from a real value.
    source.parameters.getParameter ("himidfq")->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    const auto blob = stateOf (source);

    PluginProcessor restored;
    restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    EXPECT_NEAR (getParameter (restored.parameters, "Size"), getParameter (source.parameters, "Size"), 0.01f);
    EXPECT_TRUE (std::isfinite (getParameter (restored.parameters, "himidfq")));
}

TEST (PluginState, SavingWritesWhatThePatchPlaysAfterANonFiniteValue)
{
    // The framework takes an infinity to the end of the range, which reaches the patch; a NaN does not,
    // and the patch keeps the value it had.
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const struct { float sent, playing; } cases[] = { { std::numeric_limits<float>::quiet_NaN(), 30.0f },
                                                      { inf, 100.0f }, { -inf, 0.0f } };

    for (const auto& c : cases)
    {
        PluginProcessor source;
        setParameter (source.parameters, "mix", 30.0f);
        source.parameters.getParameter ("mix")->setValueNotifyingHost (c.sent);
        const auto blob = stateOf (source);

        juce::MemoryInputStream stream { blob, false };
        // The saved number is checked in the blob itself before a restore is tried, which tells an
        // error in saving from one in loading.
        const auto saved = juce::ValueTree::readFromStream (stream).getChildWithProperty ("id", "mix").getProperty ("value");
        EXPECT_NEAR (static_cast<double> (saved), c.playing, 0.01) << c.sent;

        PluginProcessor restored;
        restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        EXPECT_NEAR (getParameter (restored.parameters, "mix"), c.playing, 0.01f) << c.sent;
    }
}

TEST (PluginState, RestoredValuesReachTheSwitch)
{
    PluginProcessor source;
    setParameter (source.parameters, "lowcut", 1.0f);
    const auto blob = stateOf (source);

    // With the switch on, the converter stages add their noise floor to silence.
    PluginProcessor switchedOn, untouched;

    // Both are prepared before the state is loaded, so the switch has to take effect on a
    // processor that is already set up.
    for (auto* processor : { &switchedOn, &untouched })
        prepareProcessor (*processor);

    switchedOn.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    const auto silence = [] (int, juce::AudioBuffer<float>&) {};
    const auto on = processBlocks (switchedOn, 4, silence);
    const auto off = processBlocks (untouched, 4, silence);
    // The untouched processor serves as the reference, and the magnitudes span all channels of
    // each result.
    EXPECT_GT (on.getMagnitude (0, on.getNumSamples()), off.getMagnitude (0, off.getNumSamples()));
}
} // namespace
