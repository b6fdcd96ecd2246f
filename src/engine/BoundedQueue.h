#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace halcyra
{

/** A fixed-size queue without locks for many producers and one consumer, in one order across all threads.

    Every push claims the next place with one compare-and-swap on a shared position, so the places are a
    single global order: an item pushed after another push returned (on any thread) is taken after it.
    A push returns its ticket, 1 for the first item and rising by one per item, or 0 when the queue is
    full: it never allocates and never waits for the consumer.

    The consumer never waits either. An item whose producer has claimed its place but not yet finished
    writing it holds back the items behind it until the next take, so they are never taken out of order.

    Storage is allocated once, by the constructor.
*/
template <typename Item, std::size_t capacity>
class BoundedQueue
{
public:
    static_assert (capacity > 0 && (capacity & (capacity - 1)) == 0, "a power of two, so that positions wrap cleanly");

    BoundedQueue() : cells (std::make_unique<Cell[]> (capacity))
    {
        for (std::size_t i = 0; i < capacity; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    BoundedQueue (const BoundedQueue&) = delete;
    BoundedQueue& operator= (const BoundedQueue&) = delete;

    /// Any thread. The item's ticket, or 0 (storing nothing) when the queue is full.
    std::uint64_t push (const Item& item) noexcept
    {
        auto position = enqueuePosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& cell = cells[position & mask];
            const auto sequence = cell.sequence.load (std::memory_order_acquire);
            const auto lag = static_cast<std::int64_t> (sequence - position);

            if (lag == 0)
            {
                if (enqueuePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    cell.item = item;
                    cell.sequence.store (position + 1, std::memory_order_release);
                    return position + 1;
                }
            }
            else if (lag < 0)
            {
                return 0;  // the consumer has not yet taken the item a full turn ago
            }
            else
            {
                position = enqueuePosition.load (std::memory_order_relaxed);
            }
        }
    }

    /// The lowest ticket a push that starts now can get: higher than every ticket handed out so far.
    std::uint64_t nextTicket() const noexcept { return enqueuePosition.load (std::memory_order_acquire) + 1; }

    /// Consumer thread. Hands `consume` (item, ticket), oldest first, up to maxItems of the items whose
    /// place was claimed before this call; returns how many.
    template <typename Consume>
    std::size_t take (std::size_t maxItems, Consume&& consume)
    {
        const auto end = enqueuePosition.load (std::memory_order_acquire);
        auto position = dequeuePosition.load (std::memory_order_relaxed);
        std::size_t taken = 0;

        for (; taken < maxItems && position != end; ++taken, ++position)
        {
            auto& cell = cells[position & mask];
            if (cell.sequence.load (std::memory_order_acquire) != position + 1)
                break;  // still being written

            consume (static_cast<const Item&> (cell.item), position + 1);
            cell.sequence.store (position + capacity, std::memory_order_release);
        }

        dequeuePosition.store (position, std::memory_order_release);
        return taken;
    }

    /// Consumer thread. Whether nothing is queued, or being written, now.
    bool empty() const noexcept
    {
        return enqueuePosition.load (std::memory_order_acquire) == dequeuePosition.load (std::memory_order_relaxed);
    }

    /// How many items are queued or being written (exact while no one pushes or takes). Any thread.
    std::size_t sizeApprox() const noexcept
    {
        // The consumer's position first: it never passes the producers' one read after it.
        const auto taken = dequeuePosition.load (std::memory_order_acquire);
        return static_cast<std::size_t> (enqueuePosition.load (std::memory_order_acquire) - taken);
    }

private:
    struct Cell
    {
        /// position + 1 once the item at position is written; position + capacity once it is taken.
        std::atomic<std::uint64_t> sequence { 0 };
        Item item {};
    };

    static constexpr std::uint64_t mask = capacity - 1;

    std::unique_ptr<Cell[]> cells;
    // On cache lines of their own: producers contend for the first, only the consumer writes the second.
    alignas (64) std::atomic<std::uint64_t> enqueuePosition { 0 };
    alignas (64) std::atomic<std::uint64_t> dequeuePosition { 0 };
};

} // namespace halcyra
