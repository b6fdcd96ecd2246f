/*
 * Checks findBinaryTreeSize, which measures how many bytes at the start of a buffer form one
 * complete serialized JUCE ValueTree and returns no value when they do not. Well-formed input
 * comes from JUCE's own writer, cut short, extended or nested by the tests; malformed input is
 * written out byte by byte or filled at random. The result has to agree with JUCE's reader: a
 * reported size is exactly what readFromStream consumes, and input that would make the reader loop
 * or allocate without bound is refused.
 */
#include <plugin/BinaryTreeScan.h>

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock written (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream { block, false };
    tree.writeToStream (stream);
    // While it writes, the stream may hold the block larger than its contents, and flush trims it
    // to the bytes written. Without it the returned block could carry extra bytes, as the stream
    // is still alive when the return value is made.
    stream.flush();
    return block;
}

// Builds a tree with a property of each value type the tests need, plus nested children, so that
// one scan goes through the different value encodings. The nullptr arguments mean that no undo
// manager is involved.
juce::ValueTree treeWithEveryValueKind()
{
    juce::ValueTree root { "Parameters" };
    root.setProperty ("int", 42, nullptr);
    // 2^40 does not fit in 32 bits, so it really needs the 64-bit encoding.
    root.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    root.setProperty ("double", 0.25, nullptr);
    root.setProperty ("yes", true, nullptr);
    root.setProperty ("no", false, nullptr);
    root.setProperty ("text", "hello", nullptr);
    root.setProperty ("empty text", juce::String(), nullptr);
    root.setProperty ("binary", juce::var (juce::MemoryBlock ("abc", 3)), nullptr);
    // The inner array makes the scanner handle an array as an element of another.
    root.setProperty ("array", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.0 } }, nullptr);
    root.setProperty ("void", juce::var(), nullptr);

    juce::ValueTree child { "PARAM" };
    child.setProperty ("id", "mix", nullptr);
    child.setProperty ("value", 50.0, nullptr);
    // Puts a node two levels below the root, so child counts are also read inside a child.
    child.appendChild (juce::ValueTree { "grandchild" }, nullptr);
    root.appendChild (child, nullptr);
    root.appendChild (juce::ValueTree { "editor" }, nullptr);
    return root;
}

TEST (BinaryTreeScan, MeasuresCompleteTreesAndIgnoresTrailingBytes)
{
    auto block = written (treeWithEveryValueKind());
    const auto treeSize = block.getSize();
    EXPECT_EQ (findBinaryTreeSize (block.getData(), block.getSize()), treeSize);

    // The eight extra bytes follow a complete tree, so the result has to stay at the tree's size
    // and not grow to the block's.
    block.append ("trailing", 8);
    EXPECT_EQ (findBinaryTreeSize (block.getData(), block.getSize()), treeSize);

    // The smallest kind of tree: a type name with no properties and no children.
    const auto single = written (juce::ValueTree { "x" });
    EXPECT_EQ (findBinaryTreeSize (single.getData(), single.getSize()), single.getSize());
}

TEST (BinaryTreeScan, RefusesEveryTruncation)
{
    const auto block = written (treeWithEveryValueKind());

    // Tries every proper prefix, from no bytes up to one byte short. The buffer still holds the
    // whole tree, so the scanner has to go by the size it is told.
    for (size_t size = 0; size < block.getSize(); ++size)
        EXPECT_FALSE (findBinaryTreeSize (block.getData(), size).has_value()) << size;
}

TEST (BinaryTreeScan, RefusesCountsTheBytesCannotHold)
{
    // "T", then a property count of 0x7fffffff: readFromStream would loop two billion times.
    const unsigned char hugePropertyCount[] = { 'T', 0, 4, 0xff, 0xff, 0xff, 0x7f, 0 };
    // "T", no properties, then 0x10000000 children: readFromStream would reserve 2 GB of pointers.
    const unsigned char hugeChildCount[] = { 'T', 0, 0, 4, 0, 0, 0, 0x10 };
    // A negative property count.
    const unsigned char negativeCount[] = { 'T', 0, 0x81, 1, 0 };
    // A size byte claiming more than four value bytes.
    const unsigned char oversizedCount[] = { 'T', 0, 5, 1, 0, 0, 0, 0, 0 };
    // An empty type name, which readFromStream takes for "no tree".
    const unsigned char emptyType[] = { 0, 0, 0 };
    // A property with an empty name, which readFromStream skips without reading its value.
    const unsigned char emptyName[] = { 'T', 0, 1, 1, 0, 0, 0 };
    // An int value whose byte count disagrees with its marker.
    const unsigned char badIntSize[] = { 'T', 0, 1, 1, 'v', 0, 1, 3, 1, 0, 0, 0 };
    // An unknown value marker.
    const unsigned char unknownMarker[] = { 'T', 0, 1, 1, 'v', 0, 1, 1, 42, 0 };
    // An array claiming more elements than its bytes hold.
    const unsigned char hugeArray[] = { 'T', 0, 1, 1, 'v', 0, 1, 6, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0 };

    // The size is stored beside the pointer because an array decays to a pointer here and sizeof
    // would no longer give its length.
    const struct { const char* name; const unsigned char* bytes; size_t size; } cases[] = {
        { "huge property count", hugePropertyCount, sizeof (hugePropertyCount) },
        { "huge child count", hugeChildCount, sizeof (hugeChildCount) },
        { "negative count", negativeCount, sizeof (negativeCount) },
        { "oversized count", oversizedCount, sizeof (oversizedCount) },
        { "empty type", emptyType, sizeof (emptyType) },
        { "empty property name", emptyName, sizeof (emptyName) },
        { "int of the wrong size", badIntSize, sizeof (badIntSize) },
        { "unknown marker", unknownMarker, sizeof (unknownMarker) },
        { "huge array", hugeArray, sizeof (hugeArray) },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (findBinaryTreeSize (c.bytes, c.size).has_value()) << c.name;

    // A null pointer with size 0 is valid input and simply contains no tree.
    EXPECT_FALSE (findBinaryTreeSize (nullptr, 0).has_value());
}

TEST (BinaryTreeScan, RefusesNestingBeyondThirtyTwoLevels)
{
    // Builds a chain with the given number of levels below the root, so nested (32) has 33 nodes.
    // A ValueTree is a handle to shared data, so appending through node extends the tree that root
    // refers to.
    const auto nested = [] (int depth) {
        juce::ValueTree root { "level" };
        auto node = root;

        for (int i = 0; i < depth; ++i)
        {
            juce::ValueTree child { "level" };
            node.appendChild (child, nullptr);
            node = child;
        }

        return written (root);
    };

    // Both sides of the limit: 32 levels below the root are accepted and 33 are not.
    const auto deepest = nested (32);
    EXPECT_TRUE (findBinaryTreeSize (deepest.getData(), deepest.getSize()).has_value());
    const auto tooDeep = nested (33);
    EXPECT_FALSE (findBinaryTreeSize (tooDeep.getData(), tooDeep.getSize()).has_value());
}

TEST (BinaryTreeScan, RandomBytesNeverHangOrPassAsAPartialTree)
{
    // The fixed seed repeats the same 2000 blocks on every run, so a failure can be reproduced.
    juce::Random random { 99 };
    juce::MemoryBlock block (256);

    for (int trial = 0; trial < 2000; ++trial)
    {
        random.fillBitsRandomly (block.getData(), block.getSize());
        const auto size = findBinaryTreeSize (block.getData(), block.getSize());

        // Whatever passes must be read back by JUCE to exactly that many bytes.
        if (size.has_value())
        {
            // The stream ends at the reported size. The tree has to be valid and the read position
            // has to land exactly there, which rules out a size that is too long as well as one
            // that is too short. A refused block needs no further check.
            juce::MemoryInputStream stream { block.getData(), *size, false };
            EXPECT_TRUE (juce::ValueTree::readFromStream (stream).isValid());
            EXPECT_EQ (static_cast<size_t> (stream.getPosition()), *size);
        }
    }
}
} // namespace
