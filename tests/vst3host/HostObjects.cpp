/*
 * Implements the host-side objects whose methods are too long for the header. Attributes are kept
 * in one map per type, parameter changes in fixed arrays that refuse additions once full, and
 * stream contents in a growing byte vector with a single position for reading and writing.
 * Failures are reported through VST result codes or null pointers, not exceptions.
 */
#include "HostObjects.h"

#include <algorithm>
#include <cstring>

namespace halcyra::test
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Leaves value untouched when the id is not found, so a caller's default survives.
template <typename Map, typename Value>
tresult lookUp (const Map& map, const char* id, Value& value)
{
    const auto found = map.find (id);
    if (found == map.end())
        return kResultFalse;
    value = found->second;
    return kResultOk;
}
} // namespace

tresult PLUGIN_API AttributeList::setInt (AttrID id, int64 value) { ints[id] = value; return kResultOk; }
tresult PLUGIN_API AttributeList::getInt (AttrID id, int64& value) { return lookUp (ints, id, value); }
tresult PLUGIN_API AttributeList::setFloat (AttrID id, double value) { floats[id] = value; return kResultOk; }
tresult PLUGIN_API AttributeList::getFloat (AttrID id, double& value) { return lookUp (floats, id, value); }

tresult PLUGIN_API AttributeList::setString (AttrID id, const TChar* string)
{
    // Copies up to the terminating zero, so string must be null-terminated. The cast relies on
    // TChar being a 16-bit character.
    strings[id] = std::u16string (reinterpret_cast<const char16_t*> (string));
    return kResultOk;
}

tresult PLUGIN_API AttributeList::getString (AttrID id, TChar* string, uint32 sizeInBytes)
{
    const auto found = strings.find (id);
    // A buffer without room for even the terminator is refused. This also keeps the unsigned
    // subtraction below from wrapping round.
    if (found == strings.end() || sizeInBytes < sizeof (TChar))
        return kResultFalse;
    // The size is in bytes, not characters: 8 bytes hold 3 characters and the terminator. Longer
    // strings are cut short and still reported as kResultOk.
    const auto length = std::min<std::size_t> (found->second.size(), sizeInBytes / sizeof (TChar) - 1);
    std::memcpy (string, found->second.data(), length * sizeof (TChar));
    string[length] = 0;
    return kResultOk;
}

tresult PLUGIN_API AttributeList::setBinary (AttrID id, const void* data, uint32 sizeInBytes)
{
    const auto* bytes = static_cast<const char*> (data);
    // Replaces any earlier bytes under this id, which can invalidate a pointer that getBinary
    // returned for it.
    binaries[id].assign (bytes, bytes + sizeInBytes);
    return kResultOk;
}

tresult PLUGIN_API AttributeList::getBinary (AttrID id, const void*& data, uint32& sizeInBytes)
{
    const auto found = binaries.find (id);
    if (found == binaries.end())
        return kResultFalse;
    // Hands out a pointer into the list's own storage, not a copy. It lasts until the same id is
    // set again or the list is destroyed.
    data = found->second.data();
    sizeInBytes = static_cast<uint32> (found->second.size());
    return kResultOk;
}

tresult PLUGIN_API HostApplication::getName (String128 name)
{
    const char* ours = "Halcyra test host";
    std::size_t i = 0;
    for (; ours[i] != 0; ++i)
        name[i] = static_cast<char16> (ours[i]);
    name[i] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance (TUID classId, TUID interfaceId, void** object)
{
    using FUnknownPrivate::iidEqual;
    // Class and interface must both match. The new object starts with one reference, which passes
    // to the caller, who has to release it.
    if (iidEqual (classId, IMessage::iid) && iidEqual (interfaceId, IMessage::iid))
    {
        *object = static_cast<IMessage*> (new Message);
        return kResultOk;
    }
    if (iidEqual (classId, IAttributeList::iid) && iidEqual (interfaceId, IAttributeList::iid))
    {
        *object = static_cast<IAttributeList*> (new AttributeList);
        return kResultOk;
    }
    *object = nullptr;
    return kResultFalse;
}

tresult PLUGIN_API ParameterQueue::getPoint (int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= count)
        return kResultFalse;
    sampleOffset = offsets[static_cast<std::size_t> (index)];
    value = values[static_cast<std::size_t> (index)];
    return kResultTrue;
}

tresult PLUGIN_API ParameterQueue::addPoint (int32 sampleOffset, ParamValue value, int32& index)
{
    // A point at an offset already present replaces it; the others stay sorted by offset.
    for (int32 i = 0; i < count; ++i)
        if (offsets[static_cast<std::size_t> (i)] == sampleOffset)
        {
            values[static_cast<std::size_t> (i)] = value;
            index = i;
            return kResultTrue;
        }
    // Checked after the search above, so a full queue can still replace a point it already holds.
    if (count >= capacity)
        return kResultFalse;

    // One step of insertion sort: later points move up until the right slot is free. With offsets
    // 0 and 64, adding 32 moves 64 to slot 2, stores 32 in slot 1 and returns index 1.
    auto i = static_cast<std::size_t> (count++);
    for (; i > 0 && offsets[i - 1] > sampleOffset; --i)
    {
        offsets[i] = offsets[i - 1];
        values[i] = values[i - 1];
    }
    offsets[i] = sampleOffset;
    values[i] = value;
    index = static_cast<int32> (i);
    return kResultTrue;
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
    return index >= 0 && index < count ? &queues[static_cast<std::size_t> (index)] : nullptr;
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const ParamID& id, int32& index)
{
    // A parameter has at most one queue per block, so asking again for the same id returns the
    // queue with its points intact.
    for (int32 i = 0; i < count; ++i)
        if (queues[static_cast<std::size_t> (i)].getParameterId() == id)
        {
            index = i;
            return &queues[static_cast<std::size_t> (i)];
        }
    if (count >= capacity)
        return nullptr;

    index = count;
    auto& queue = queues[static_cast<std::size_t> (count++)];
    // The slot may still hold points from an earlier block, as clear only resets the count.
    queue.reset (id);
    return &queue;
}

tresult PLUGIN_API MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    // After a seek past the end the difference is negative, so it is raised to 0 and nothing is
    // read.
    const auto available = std::max<int64> (0, static_cast<int64> (data.size()) - position);
    // A short read is not an error: asking for 10 bytes with 4 left copies 4 and returns
    // kResultOk. Callers detect the end through numBytesRead.
    const auto count = static_cast<int32> (std::clamp<int64> (numBytes, 0, available));
    if (count > 0)
        std::memcpy (buffer, data.data() + position, static_cast<std::size_t> (count));
    position += count;
    if (numBytesRead != nullptr)
        *numBytesRead = count;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0)
        return kInvalidArgument;
    // Grows only when the write runs past the end; otherwise it overwrites in place. If a seek
    // left the position beyond the end, resize fills the gap with zeros.
    if (position + numBytes > static_cast<int64> (data.size()))
        data.resize (static_cast<std::size_t> (position + numBytes));
    std::memcpy (data.data() + position, buffer, static_cast<std::size_t> (numBytes));
    position += numBytes;
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek (int64 newPosition, int32 mode, int64* result)
{
    // Any mode other than set or current counts from the end.
    const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : static_cast<int64> (data.size());
    // A target before the start is refused and leaves the position as it was. One past the end is
    // accepted.
    if (base + newPosition < 0)
        return kResultFalse;
    position = base + newPosition;
    if (result != nullptr)
        *result = position;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell (int64* result)
{
    if (result != nullptr)
        *result = position;
    return kResultOk;
}

} // namespace halcyra::test
