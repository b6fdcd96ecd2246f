#pragma once

#include "BoundedQueue.h"
#include "EventVariant.h"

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

    The queue keeps one order across all threads, so changes reach the patcher in the order they were
    made, whichever threads made them. It holds queueCapacity changes in storage allocated at construction;
    neither setting nor taking allocates, on any thread, seen before or not. A change that finds the queue
    full is not lost: its value is in the shadow table, and once the queue has been drained the engine
    delivers the latest value of every parameter that overflowed (timed at that block, not at the change).

    Values the patcher sets on its own parameters come back as notices; they are coalesced per parameter
    and published into the shadow table at most every notificationInterval of engine time.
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

    /// Constrains value, publishes it and queues it (time 0 means now). Any thread; lock-free, never
    /// allocates. Non-finite values or times are ignored; beyond a full queue, an index outside the table
    /// is dropped (the patcher would ignore it).
    void setParameterValue (ParameterIndex index, double value, MillisecondTime time = 0.0) noexcept;

    // Engine side: audio thread, or the message thread while no block runs.

    /// Resizes the table to the patcher's parameters, reloads their values and forgets pending notices.
    void reset (const PatcherInterface& patcher);

    /// Hands `consume` each ParameterEvent queued before this call, in the order they were queued, at most
    /// maxEvents of them. If that empties the queue, it then hands on the latest value of every parameter
    /// whose change found the queue full.
    template <typename Consume>
    void takeQueuedEvents (std::size_t maxEvents, Consume&& consume)
    {
        incoming.take (maxEvents, [&] (const QueuedChange& change, std::uint64_t ticket) {
            consume (ParameterEvent { change.index, change.time, change.value, this, ticket });
        });

        if (overflowCount.load() > 0 && incoming.empty())
            takeOverflowedChanges (consume);
    }

    /// How many changes wait for a block (exact when no producer is enqueueing at the same time).
    std::size_t queuedEventCount() const noexcept { return incoming.sizeApprox() + overflowCount.load(); }

    /// A notice that the patcher now holds `value` at index, caused by delivering `cause` (or by the
    /// patcher itself when null). It is kept until the next flush, replacing an older one.
    void patcherParameterChanged (ParameterIndex index, double value, const ParameterEvent* cause) noexcept;
    /// Publishes the pending notices if the notification interval has passed since the last flush. The echo
    /// of one of this interface's own changes that has been superseded since is dropped instead, so that
    /// it cannot overwrite the newer value in the table.
    void flushNotifications (MillisecondTime now) noexcept;

private:
    struct QueuedChange
    {
        ParameterIndex index;
        MillisecondTime time;
        double value;
    };

    struct Notice
    {
        double value;
        bool echoesOwnChange;
        std::uint64_t ticket;  ///< of the own change it echoes
    };

    /// One parameter's published state, on a cache line of its own so that writers of different
    /// parameters do not contend.
    struct alignas (64) Slot
    {
        std::atomic<double> value { 0.0 };
        /// At least the ticket of the latest change made to it (queued or not).
        std::atomic<std::uint64_t> latestTicket { 0 };
        /// Whether a change found the queue full since the value was last handed on.
        std::atomic<bool> overflowed { false };
    };

    template <typename Consume>
    void takeOverflowedChanges (Consume& consume)
    {
        for (ParameterIndex i = 0; i < slots.size(); ++i)
        {
            auto& slot = slots[i];
            if (slot.overflowed.exchange (false))
            {
                overflowCount.fetch_sub (1);
                // The ticket read before the value: a change made in between supersedes this one.
                const auto ticket = slot.latestTicket.load();
                consume (ParameterEvent { i, 0.0, slot.value.load(), this, ticket });
            }
        }
    }

    EngineCore& engine;
    BoundedQueue<QueuedChange, queueCapacity> incoming;
    std::vector<Slot> slots;  ///< the shadow table; the tickets are kept across resets
    std::atomic<std::size_t> overflowCount { 0 };
    std::vector<std::optional<Notice>> pendingNotifications;
    MillisecondTime lastFlushTime = -1.0;
};

} // namespace halcyra
