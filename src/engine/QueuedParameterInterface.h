#pragma once

#include "EventVariant.h"

#include <concurrentqueue.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace halcyra
{

class EngineCore;
class PatcherInterface;

/** Parameter access that is safe from any thread: values are published at once in an atomic shadow table
    and queued as time-stamped events, which the engine drains on the audio thread before each block.

    Values the patcher sets on its own parameters come back as notices; they are coalesced per parameter
    and published into the shadow table at most every notificationInterval of engine time.

    The incoming queue is pre-sized for queueCapacity events in flight. Each producer thread's first
    enqueue allocates that thread's slot in the queue once (the engine does this for the audio thread in
    the first block it runs there); after that, enqueueing allocates only if more than queueCapacity
    events are waiting, and the grown capacity is then kept, so a burst is never dropped.
*/
class QueuedParameterInterface final
{
public:
    static constexpr std::size_t queueCapacity = 4096;
    static constexpr MillisecondTime notificationInterval = 15.0;

    /// Registers itself with the engine; its table is sized and filled from `patcher`.
    QueuedParameterInterface (EngineCore& engine, const PatcherInterface& patcher);
    /// Posts a request to be removed from the engine.
    ~QueuedParameterInterface();

    QueuedParameterInterface (const QueuedParameterInterface&) = delete;
    QueuedParameterInterface& operator= (const QueuedParameterInterface&) = delete;

    /// The shadow value at index; 0 outside the table. Any thread.
    double getParameterValue (ParameterIndex index) const noexcept;

    /// Constrains value, publishes it and queues it (time 0 means now). Any thread; lock-free.
    /// Non-finite values or times are ignored.
    void setParameterValue (ParameterIndex index, double value, MillisecondTime time = 0.0) noexcept;

    // Engine side: audio thread, or the message thread while no block runs.

    /// Resizes the table to the patcher's parameters, reloads their values and forgets pending notices.
    void reset (const PatcherInterface& patcher);
    /// Creates this thread's producer slot in the queue, so that later calls from it do not allocate.
    void prepareProducerForThisThread();
    /// Moves up to maxEvents queued events, oldest first per producing thread, into destination.
    std::size_t takeQueuedEvents (ParameterEvent* destination, std::size_t maxEvents) noexcept;
    /// About how many events are queued now (exact when no producer is enqueueing at the same time).
    std::size_t queuedEventCount() const noexcept { return incoming.size_approx(); }
    /// A notice that the patcher now holds `value` at index, caused by delivering `cause` (or by the
    /// patcher itself when null). It is kept until the next flush, replacing an older one.
    void patcherParameterChanged (ParameterIndex index, double value, const ParameterEvent* cause) noexcept;
    /// Publishes the pending notices if the notification interval has passed since the last flush. The echo
    /// of one of this interface's own changes that has been superseded since is dropped instead, so that
    /// it cannot overwrite the newer value in the table.
    void flushNotifications (MillisecondTime now) noexcept;

private:
    EngineCore& engine;
    moodycamel::ConcurrentQueue<ParameterEvent> incoming { queueCapacity };
    std::vector<std::atomic<double>> shadowValues;
    std::vector<std::atomic<std::uint32_t>> changeCounts;  ///< per index, kept across resets
    struct Notice
    {
        double value;
        bool echoesOwnChange;
        std::uint32_t sequence;  ///< of the own change it echoes
    };
    std::vector<std::optional<Notice>> pendingNotifications;
    MillisecondTime lastFlushTime = -1.0;
};

} // namespace halcyra
