/*
 * Checks that a preset survives being written and read back, that damaged files are refused, and
 * that trailing wrapper data is removed from a state. The damage cases start from a valid file
 * made from the shared sample, so each fails only because of its own change.
 */
#include <presets/Vst3PresetFile.h>

#include <gtest/gtest.h>

#include <functional>

namespace halcyra::presets
{
namespace
{
// The length 11 counts the text without its terminating zero. The ampersand in the name makes the
// round trip test XML escaping as well.
const Vst3Preset sample { getProcessorClassId(), juce::MemoryBlock ("state bytes", 11), makeMetaInfo ("A & B") };

TEST (Vst3PresetFile, ReadsBackWhatItWrites)
{
    const auto file = writeVst3Preset (sample);
    Vst3Preset read;
    ASSERT_TRUE (readVst3Preset (file, read).wasOk());

    EXPECT_EQ (read.classId, "ABCDEF019182FAEB486C637952433032");
    EXPECT_EQ (read.componentState, sample.componentState);
    EXPECT_TRUE (read.metaInfo.contains ("value=\"A &amp; B\"")) << read.metaInfo;
    EXPECT_TRUE (read.metaInfo.contains ("id=\"MediaType\" value=\"VstPreset\"")) << read.metaInfo;
}

struct Damage
{
    const char* what;
    // Changes a valid file in place; it may also shorten it.
    std::function<void (juce::MemoryBlock&)> apply;
};

/// Little-endian int64 at `offset`.
void poke64 (juce::MemoryBlock& file, size_t offset, juce::int64 value)
{
    // The conversion to unsigned gives negative values a well-defined byte pattern: -8 becomes F8
    // followed by seven FF bytes.
    for (size_t i = 0; i < 8; ++i)
        file[offset + i] = (char) ((juce::uint64) value >> (8 * i));
}

size_t listOffset (const juce::MemoryBlock& file)
{
    // The position of the chunk list is stored in the header at byte 40.
    return (size_t) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (file.getData()) + 40);
}

class Vst3PresetFileRejects : public ::testing::TestWithParam<Damage> {};

// A preset file comes from anywhere: every damaged one is refused with a reason, never read past its end.
TEST_P (Vst3PresetFileRejects, ADamagedFile)
{
    auto file = writeVst3Preset (sample);
    GetParam().apply (file);

    Vst3Preset read;
    EXPECT_TRUE (readVst3Preset (file, read).failed()) << GetParam().what;
}

// Relative to the list, the entry count is at 4 and the first entry at 8. Within an entry the id
// comes first, the chunk's offset at 4 and its size at 12, so list + 20 addresses the first
// chunk's size.
INSTANTIATE_TEST_SUITE_P (Table, Vst3PresetFileRejects, ::testing::Values (
    Damage { "another format", [] (auto& f) { f[0] = 'X'; } },
    Damage { "cut inside the header", [] (auto& f) { f.setSize (30); } },
    Damage { "cut before the list", [] (auto& f) { f.setSize (listOffset (f)); } },
    Damage { "list offset past the end", [] (auto& f) { poke64 (f, 40, (juce::int64) f.getSize() + 100); } },
    Damage { "list offset negative", [] (auto& f) { poke64 (f, 40, -8); } },
    Damage { "list offset inside the header", [] (auto& f) { poke64 (f, 40, 8); } },
    Damage { "more entries than the file holds", [] (auto& f) { f[listOffset (f) + 4] = 100; } },
    Damage { "chunk past the list", [] (auto& f) { poke64 (f, listOffset (f) + 8 + 12, 1 << 20); } },
    Damage { "chunk of negative size", [] (auto& f) { poke64 (f, listOffset (f) + 8 + 12, -1); } },
    Damage { "chunk offset overflowing", [] (auto& f) { poke64 (f, listOffset (f) + 8 + 4, std::numeric_limits<juce::int64>::max()); } },
    Damage { "no component state", [] (auto& f) { f[listOffset (f) + 8] = 'X'; } }));

TEST (Vst3PresetFile, TheWrappersOwnDataIsLeftOutOfTheState)
{
    // Builds the suffix in order: eight zero bytes, the private data, its length of 7 and a
    // closing marker. A state without the marker must come back unchanged.
    juce::MemoryOutputStream withSuffix;
    withSuffix.write ("state bytes", 11);
    withSuffix.writeInt64 (0);
    withSuffix.write ("private", 7);
    withSuffix.writeInt64 (7);
    withSuffix << "JUCEPrivateData";

    EXPECT_EQ (withoutWrapperData (withSuffix.getMemoryBlock()), juce::MemoryBlock ("state bytes", 11));
    EXPECT_EQ (withoutWrapperData (sample.componentState), sample.componentState);
}
} // namespace
} // namespace halcyra::presets
