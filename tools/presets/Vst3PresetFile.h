#pragma once

#include <juce_core/juce_core.h>

namespace halcyra::presets
{

/** A VST 3 preset file (.vstpreset): a 48-byte header ('VST3', version 1, the processor's class ID as 32
    hex digits, the offset of the chunk list), the chunks' data, then the chunk list ('List', a count, and
    per chunk its four-character ID, offset and size, all little-endian). Hosts restore the 'Comp' chunk as
    the processor's state; the 'Info' chunk is the XML meta information their preset browsers show.
*/
struct Vst3Preset
{
    juce::String classId;             ///< 32 hex digits
    juce::MemoryBlock componentState; ///< the 'Comp' chunk
    juce::String metaInfo;            ///< the 'Info' chunk's XML; empty for none
};

/// The class ID text of Halcyra's audio processor component, as the module's factory publishes it.
juce::String getProcessorClassId();

/// The meta information for a factory preset of this name: media type, plug-in name and category.
juce::String makeMetaInfo (const juce::String& presetName);

/// The file's bytes for `preset`; a classId that is not 32 characters is a programming error.
juce::MemoryBlock writeVst3Preset (const Vst3Preset& preset);

/** Reads a .vstpreset. Fails, saying why, for anything other than a complete file with a component state:
    another format, a truncated file, a chunk or list outside the file.
*/
juce::Result readVst3Preset (const juce::MemoryBlock& file, Vst3Preset& preset);

/// True when the data starts like a .vstpreset, so a caller can tell it from a plain saved state.
bool looksLikeVst3Preset (const juce::MemoryBlock& data);

/** The processor's own state inside a component state written by JUCE's VST 3 wrapper, which appends its
    private data (an int64 of zero, the data, its size as int64, "JUCEPrivateData") after it. Data
    without that suffix is returned as it is.
*/
juce::MemoryBlock withoutWrapperData (const juce::MemoryBlock& componentState);

} // namespace halcyra::presets
