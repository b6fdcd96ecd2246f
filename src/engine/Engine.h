#pragma once

#include "EngineCore.h"
#include "EventList.h"
#include "PatcherInterface.h"

#include <concurrentqueue.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace halcyra
{

/** Hosts one patcher: keeps the engine clock, delivers time-stamped events to the patcher before each
    block, and carries the values the patcher sets back to the parameter interfaces.

    Threads: process runs on the audio thread; setPatcher, prepareToProcess and creating or destroying
    interfaces run on the message thread. A patcher is never swapped during a block: installing raises
    a flag and waits for the running block to end; a block that sees the flag is skipped.
*/
class Engine final : public EngineCore
{
public:
    /// Most queued changes one interface hands over per block. Far above what a host sends, it bounds the
    /// audio thread's work when writers flood the queue; the rest waits, in order, for the next blocks.
    static constexpr std::size_t maxEventsTakenPerBlock = 2048;
    /// Reserved room in the scheduled and due lists, above what one block takes from an interface; only
    /// events the patcher schedules beyond that would grow them, once.
    static constexpr std::size_t eventListCapacity = maxEventsTakenPerBlock + 1024;
    static constexpr std::chrono::seconds installTimeout { 10 };
    /// Room reserved for registered interfaces (the shell uses one).
    static constexpr std::size_t interfaceCapacity = 8;

    Engine();
    ~Engine() override;

    Engine (const Engine&) = delete;
    Engine& operator= (const Engine&) = delete;

    /// Installs `newPatcher` in place of the current one: links and initialises it, rebuilds the ID map,
    /// resets every interface, and prepares it if the engine was prepared. Fails, keeping the old patcher,
    /// if a block stays in progress for installTimeout. Must not run while other threads set parameters.
    bool setPatcher (std::unique_ptr<PatcherInterface> newPatcher);

    PatcherInterface& getPatcher() noexcept { return *patcher; }
    const PatcherInterface& getPatcher() const noexcept { return *patcher; }

    /// A queued interface for this engine, registered with it. It must be destroyed before the engine.
    std::unique_ptr<QueuedParameterInterface> createParameterInterface();

    /// invalidParameterIndex for an ID the installed patcher does not have.
    ParameterIndex findParameterIndex (const std::string& id) const;

    /// Returns false, doing nothing, while a patcher is being installed.
    bool prepareToProcess (double sampleRate, std::size_t maxBlockSize, bool force = false);

    /// Silences the patcher at its current settings (PatcherInterface::reset). Audio thread or between
    /// blocks, never during one; allocation-free.
    void reset();

    /// One engine block (audio thread). numFrames must not exceed the prepared maximum block size.
    void process (const SampleValue* const* inputs, std::size_t numInputs,
                  SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames);

    /** A block of silence for a patch that holds only silence: the clock moves on by numFrames, due clock
        events are delivered and the patch skips the frames (PatcherInterface::skipSilence) instead of
        rendering them. Returns false, having moved nothing, when a change is due in the block (or a patcher
        is being installed): the block must then be rendered with process. Audio thread; allocation-free.
    */
    bool skipSilence (std::size_t numFrames);

    /// How many parameter changes and resends have reached the patch since the engine was created.
    std::uint64_t getDeliveredChangeCount() const noexcept { return deliveredChanges; }

    // EngineLink
    MillisecondTime getCurrentTime() const override { return currentTime; }
    void notifyParameterValueChanged (ParameterIndex index, double value, bool ignoreValue) override;
    void presetTouched() override;
    void scheduleParameterResend (ParameterIndex index, MillisecondTime time) override;
    void scheduleClockEventWithValue (EventTarget& target, ClockId clockId, MillisecondTime time, double value) override;

    // EngineCore
    double constrainParameterValue (ParameterIndex index, double value) const override;
    void addParameterInterface (QueuedParameterInterface& parameterInterface) override;
    void removeParameterInterface (QueuedParameterInterface& parameterInterface) override;

private:
    struct Registration
    {
        QueuedParameterInterface* parameterInterface;
        bool add;
    };

    void postRegistration (Registration request);
    void takeUpRegistrations();
    /// Runs body (returning whether it did the block) unless a patcher is being installed.
    template <typename Body>
    bool runUnlessInstalling (Body&& body);
    void takeQueuedChanges();
    MillisecondTime blockEndTime (std::size_t numFrames) const;
    void schedule (EventVariant event);
    void deliverDueEvents (MillisecondTime endTime);
    void deliver (const EventVariant& event);
    void renderBlock (const SampleValue* const* inputs, std::size_t numInputs,
                      SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames);

    std::unique_ptr<PatcherInterface> patcher;
    MillisecondTime currentTime = 0.0;
    double preparedSampleRate = 0.0;   ///< 0 until prepared
    std::size_t preparedMaxBlockSize = 0;

    EventList scheduledEvents { eventListCapacity };
    EventList dueEvents { eventListCapacity };
    /// The queued change being delivered, so that the notice it causes is recognised as its echo.
    const ParameterEvent* deliveringEvent = nullptr;
    std::uint64_t deliveredChanges = 0;

    std::vector<QueuedParameterInterface*> parameterInterfaces;
    std::map<std::string, ParameterIndex> parameterIds;

    // Producers share one explicit producer token, serialised by the mutex; the audio thread consumes
    // without locking.
    moodycamel::ConcurrentQueue<Registration> registrations;
    std::mutex registrationMutex;
    moodycamel::ProducerToken registrationProducer { registrations };

    std::atomic<bool> inProcess { false };
    std::atomic<bool> patcherChanging { false };
};

} // namespace halcyra
