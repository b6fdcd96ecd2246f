#pragma once

// The objects a VST 3 host hands to a plug-in: the host application (which makes messages for the
// component and controller to exchange), the component handler, parameter changes of fixed capacity, an
// empty event list and a memory stream for states.

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstattributes.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace halcyra::test
{

/// queryInterface for an object offering FUnknown and one interface.
template <typename Interface>
Steinberg::tresult queryOne (Interface* self, const Steinberg::TUID requested, void** object)
{
    using Steinberg::FUnknownPrivate::iidEqual;
    // Both ids are answered with the same pointer, since the interface derives from FUnknown. An
    // id of any base interface in between is not recognised.
    if (iidEqual (requested, Steinberg::FUnknown::iid) || iidEqual (requested, Interface::iid))
    {
        // The caller receives a reference of its own and must release it. For host-owned objects
        // this call has no effect.
        self->addRef();
        *object = self;
        return Steinberg::kResultOk;
    }
    *object = nullptr;
    // The output pointer is cleared first, so a caller that ignores the result finds null and not
    // a stale address.
    return Steinberg::kNoInterface;
}

/// Reference counting for objects the host owns for its whole life: counted, never deleted.
#define HALCYRA_HOST_OWNED(Interface)                                                                    \
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** object) override\
    {                                                                                                      \
        return queryOne<Interface> (this, requested, object);                                                  \
    }                                                                                                      \
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }                                          \
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

/// Reference counting for objects handed over to the plug-in, which releases them.
#define HALCYRA_PLUGIN_OWNED(Interface)                                                                  \
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** object) override\
    {                                                                                                      \
        return queryOne<Interface> (this, requested, object);                                                  \
    }                                                                                                      \
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }                               \
    Steinberg::uint32 PLUGIN_API release() override                                                       \
    {                                                                                                      \
        const auto left = --references;                                                                    \
        if (left == 0)                                                                                     \
            delete this;                                                                                   \
        return left;                                                                                       \
    }                                                                                                      \
    std::atomic<Steinberg::uint32> references { 1 };

// Each type has its own map, so one id can hold an integer and a string at once, and a getter
// finds only what the setter of the same type stored.
class AttributeList final : public Steinberg::Vst::IAttributeList
{
public:
    // The count starts at 1 for whoever creates the object, so a list made with new needs exactly
    // one release more than it had addRef calls. It must live on the heap, because the last
    // release deletes it.
    HALCYRA_PLUGIN_OWNED (Steinberg::Vst::IAttributeList)
    virtual ~AttributeList() = default;

    Steinberg::tresult PLUGIN_API setInt (AttrID id, Steinberg::int64 value) override;
    Steinberg::tresult PLUGIN_API getInt (AttrID id, Steinberg::int64& value) override;
    Steinberg::tresult PLUGIN_API setFloat (AttrID id, double value) override;
    Steinberg::tresult PLUGIN_API getFloat (AttrID id, double& value) override;
    Steinberg::tresult PLUGIN_API setString (AttrID id, const Steinberg::Vst::TChar* string) override;
    Steinberg::tresult PLUGIN_API getString (AttrID id, Steinberg::Vst::TChar* string, Steinberg::uint32 sizeInBytes) override;
    Steinberg::tresult PLUGIN_API setBinary (AttrID id, const void* data, Steinberg::uint32 sizeInBytes) override;
    Steinberg::tresult PLUGIN_API getBinary (AttrID id, const void*& data, Steinberg::uint32& sizeInBytes) override;

private:
    std::map<std::string, Steinberg::int64> ints;
    std::map<std::string, double> floats;
    std::map<std::string, std::u16string> strings;
    // Vectors keep the size next to the bytes, and getBinary lends out their storage directly.
    std::map<std::string, std::vector<char>> binaries;
};

// Carries an id and one attribute list, which is created with the message. The destructor gives up
// the message's reference, so the list outlives the message only if someone else has added a
// reference.
class Message final : public Steinberg::Vst::IMessage
{
public:
    HALCYRA_PLUGIN_OWNED (Steinberg::Vst::IMessage)
    virtual ~Message() { attributes->release(); }

    Steinberg::FIDString PLUGIN_API getMessageID() override { return id.c_str(); }
    // Null is turned into an empty string, because assigning a null pointer to std::string is
    // undefined.
    void PLUGIN_API setMessageID (Steinberg::FIDString newId) override { id = newId != nullptr ? newId : ""; }
    // Returns a borrowed pointer without adding a reference. A caller that wants to keep the list
    // beyond the message has to call addRef itself.
    Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributes; }

private:
    std::string id;
    AttributeList* attributes = new AttributeList;
};

// Must outlive any plug-in that holds a pointer to it, since its reference count does not keep it
// alive.
class HostApplication final : public Steinberg::Vst::IHostApplication
{
public:
    HALCYRA_HOST_OWNED (Steinberg::Vst::IHostApplication)
    virtual ~HostApplication() = default;

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID classId, Steinberg::TUID interfaceId, void** object) override;
};

// Accepts every notification and discards it: edits reported by the controller are neither
// recorded nor passed on, and a restart request has no effect beyond its kResultOk.
class ComponentHandler final : public Steinberg::Vst::IComponentHandler
{
public:
    HALCYRA_HOST_OWNED (Steinberg::Vst::IComponentHandler)
    virtual ~ComponentHandler() = default;

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override { return Steinberg::kResultOk; }
};

/// One parameter's points in a block, kept in offset order, with a fixed capacity.
class ParameterQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    HALCYRA_HOST_OWNED (Steinberg::Vst::IParamValueQueue)
    virtual ~ParameterQueue() = default;

    // The arrays sit inside the object, so adding points allocates no memory. The 65th distinct
    // offset is refused.
    static constexpr Steinberg::int32 capacity = 64;

    // Only the count is reset. Old points stay in the arrays but are out of reach, since getPoint
    // checks the index against the count.
    void reset (Steinberg::Vst::ParamID newId) noexcept { id = newId; count = 0; }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return count; }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                            Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                            Steinberg::int32& index) override;

private:
    Steinberg::Vst::ParamID id = 0;
    Steinberg::int32 count = 0;
    // offsets[i] and values[i] form one point. Only the first count entries are valid, sorted by
    // strictly rising offset, because an equal offset replaces the value already there.
    std::array<Steinberg::int32, capacity> offsets {};
    std::array<Steinberg::Vst::ParamValue, capacity> values {};
};

/// A block's parameter changes, with a fixed capacity of queues.
class ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    HALCYRA_HOST_OWNED (Steinberg::Vst::IParameterChanges)
    virtual ~ParameterChanges() = default;

    // Limits the number of different parameters per block, separately from the limit on points in
    // a ParameterQueue.
    static constexpr Steinberg::int32 capacity = 64;

    // Call this before filling the next block. Queue pointers obtained earlier still point at
    // valid memory, but their slots will be reused for other parameters.
    void clear() noexcept { count = 0; }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return count; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                   Steinberg::int32& index) override;

private:
    // Stored by value, so the pointers handed out stay valid as more queues are added, for as long
    // as this object lives.
    std::array<ParameterQueue, capacity> queues;
    Steinberg::int32 count = 0;
};

// For a plug-in that expects an event list but gets no events. Attempts to add one are refused, so
// the count stays at 0.
class EmptyEventList final : public Steinberg::Vst::IEventList
{
public:
    HALCYRA_HOST_OWNED (Steinberg::Vst::IEventList)
    virtual ~EmptyEventList() = default;

    Steinberg::int32 PLUGIN_API getEventCount() override { return 0; }
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32, Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }
};

// A growable in-memory stream for saving and restoring states. Reading and writing share one
// position, so after a write the host has to seek back to 0 before the same bytes can be read.
class MemoryStream final : public Steinberg::IBStream
{
public:
    HALCYRA_HOST_OWNED (Steinberg::IBStream)
    MemoryStream() = default;
    // Takes over the bytes and starts at position 0, ready to be read from the beginning.
    explicit MemoryStream (std::vector<char> contents) : data (std::move (contents)) {}
    virtual ~MemoryStream() = default;

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 position, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* position) override;

    // Public so that a test can take the bytes out after a save or change them before a restore.
    std::vector<char> data;
    // Is not negative as long as it is changed through the methods, but may lie beyond the end of
    // data after a seek. Reads then return 0 bytes.
    Steinberg::int64 position = 0;
};

} // namespace halcyra::test
