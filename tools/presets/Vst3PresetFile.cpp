#include "presets/Vst3PresetFile.h"

#include <array>
#include <cstring>

namespace halcyra::presets
{
namespace
{
    constexpr char fileId[] = "VST3";
    constexpr char listId[] = "List";
    constexpr char componentId[] = "Comp";
    constexpr char metaInfoId[] = "Info";
    constexpr int formatVersion = 1;
    constexpr int classIdLength = 32;
    constexpr int headerSize = 4 + 4 + classIdLength + 8;
    constexpr int listEntrySize = 4 + 8 + 8;
    constexpr char wrapperDataId[] = "JUCEPrivateData";

    /// The words of a JUCE plug-in's processor class ID besides its two codes.
    constexpr juce::uint32 juceClassIdPrefix = 0xABCDEF01;
    constexpr juce::uint32 processorClassKind = 0x9182FAEB;

    juce::uint32 readUInt32 (const juce::MemoryBlock& data, size_t offset)
    {
        return juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + offset);
    }

    juce::int64 readInt64 (const juce::MemoryBlock& data, size_t offset)
    {
        return (juce::int64) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (data.getData()) + offset);
    }

    bool hasIdAt (const juce::MemoryBlock& data, size_t offset, const char* id)
    {
        return offset + 4 <= data.getSize() && std::memcmp (static_cast<const char*> (data.getData()) + offset, id, 4) == 0;
    }

    juce::String escapeXmlAttribute (const juce::String& text)
    {
        return text.replace ("&", "&amp;").replace ("\"", "&quot;").replace ("<", "&lt;").replace (">", "&gt;");
    }
} // namespace

juce::String getProcessorClassId()
{
    juce::String text;

    for (const auto word : { juceClassIdPrefix, processorClassKind, (juce::uint32) JucePlugin_ManufacturerCode,
                             (juce::uint32) JucePlugin_PluginCode })
        text << juce::String::toHexString ((juce::int64) word).paddedLeft ('0', 8).toUpperCase();

    return text;
}

juce::String makeMetaInfo (const juce::String& presetName)
{
    juce::String xml ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n");

    for (const auto& [id, value] : { std::pair<const char*, juce::String> { "MediaType", "VstPreset" },
                                     { "PlugInName", JucePlugin_Name },
                                     { "PlugInCategory", JucePlugin_Vst3Category },
                                     { "Name", presetName } })
        xml << "\t<Attr id=\"" << id << "\" value=\"" << escapeXmlAttribute (value)
            << "\" type=\"string\" flags=\"writeProtected\"/>\n";

    return xml << "</MetaInfo>\n";
}

juce::MemoryBlock writeVst3Preset (const Vst3Preset& preset)
{
    jassert (preset.classId.length() == classIdLength);

    juce::MemoryOutputStream out;
    out.write (fileId, 4);
    out.writeInt (formatVersion);
    out.write (preset.classId.toRawUTF8(), classIdLength);
    const auto listOffsetPosition = out.getPosition();
    out.writeInt64 (0);

    struct Entry { const char* id; juce::int64 offset, size; };
    std::vector<Entry> entries;
    const auto writeChunk = [&] (const char* id, const void* data, size_t size)
    {
        entries.push_back ({ id, out.getPosition(), (juce::int64) size });
        out.write (data, size);
    };

    writeChunk (componentId, preset.componentState.getData(), preset.componentState.getSize());

    if (preset.metaInfo.isNotEmpty())
        writeChunk (metaInfoId, preset.metaInfo.toRawUTF8(), preset.metaInfo.getNumBytesAsUTF8());

    const auto listOffset = out.getPosition();
    out.write (listId, 4);
    out.writeInt ((int) entries.size());

    for (const auto& entry : entries)
    {
        out.write (entry.id, 4);
        out.writeInt64 (entry.offset);
        out.writeInt64 (entry.size);
    }

    out.setPosition (listOffsetPosition);
    out.writeInt64 (listOffset);
    return out.getMemoryBlock();
}

bool looksLikeVst3Preset (const juce::MemoryBlock& data)
{
    return hasIdAt (data, 0, fileId);
}

juce::Result readVst3Preset (const juce::MemoryBlock& file, Vst3Preset& preset)
{
    const auto size = (juce::int64) file.getSize();

    if (! looksLikeVst3Preset (file))
        return juce::Result::fail ("not a VST 3 preset file");

    if (size < headerSize)
        return juce::Result::fail ("a VST 3 preset file cut short");

    const auto listOffset = readInt64 (file, 4 + 4 + classIdLength);

    if (listOffset < headerSize || listOffset > size - 8 || ! hasIdAt (file, (size_t) listOffset, listId))
        return juce::Result::fail ("a VST 3 preset file without its chunk list (cut short?)");

    const auto count = (juce::int64) readUInt32 (file, (size_t) listOffset + 4);

    if (count > (size - listOffset - 8) / listEntrySize)
        return juce::Result::fail ("a VST 3 preset file whose chunk list runs past its end");

    Vst3Preset result;
    result.classId = juce::String (static_cast<const char*> (file.getData()) + 8, (size_t) classIdLength);
    auto hasComponentState = false;

    for (juce::int64 i = 0; i < count; ++i)
    {
        const auto entry = (size_t) (listOffset + 8 + i * listEntrySize);
        const auto offset = readInt64 (file, entry + 4);
        const auto length = readInt64 (file, entry + 12);

        if (offset < headerSize || length < 0 || offset > listOffset || length > listOffset - offset)
            return juce::Result::fail ("a VST 3 preset file with a chunk outside its data");

        const auto* data = static_cast<const char*> (file.getData()) + offset;

        if (hasIdAt (file, entry, componentId))
        {
            result.componentState.replaceAll (data, (size_t) length);
            hasComponentState = true;
        }
        else if (hasIdAt (file, entry, metaInfoId))
        {
            result.metaInfo = juce::String::fromUTF8 (data, (int) length);
        }
    }

    if (! hasComponentState)
        return juce::Result::fail ("a VST 3 preset file without a component state");

    preset = std::move (result);
    return juce::Result::ok();
}

juce::MemoryBlock withoutWrapperData (const juce::MemoryBlock& componentState)
{
    const auto idLength = std::strlen (wrapperDataId);
    const auto size = componentState.getSize();
    const auto* bytes = static_cast<const char*> (componentState.getData());

    if (size < idLength + 16 || std::memcmp (bytes + size - idLength, wrapperDataId, idLength) != 0)
        return componentState;

    const auto privateSize = (juce::uint64) readInt64 (componentState, size - idLength - 8);

    if (privateSize > size - idLength - 16)
        return componentState;

    return { bytes, (size_t) (size - idLength - 16 - privateSize) };
}

} // namespace halcyra::presets
