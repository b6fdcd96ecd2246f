#pragma once

#include "EventVariant.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace halcyra
{

/** Events kept in time order; events with equal times keep the order in which they were inserted.

    Storage is reserved up front. A burst beyond the reservation grows the list once (never drops an
    event), after which that larger capacity is kept, so steady state does not allocate.
*/
class EventList
{
public:
    explicit EventList (std::size_t capacity) { events.reserve (capacity); }

    /// Inserts after every event whose time is not later than its own.
    void insert (const EventVariant& event);

    /// Whether the earliest event is due by `endTime`.
    bool hasEventDueBy (MillisecondTime endTime) const noexcept;

    /// Whether an event due by `endTime` satisfies `predicate`.
    template <typename Predicate>
    bool hasEventDueBy (MillisecondTime endTime, Predicate predicate) const
    {
        for (const auto& event : events)
        {
            if (eventTime (event) > endTime)
                return false;
            if (predicate (event))
                return true;
        }
        return false;
    }

    /// Moves every event due by `endTime`, in order, to the back of `due`.
    void moveDueEventsTo (EventList& due, MillisecondTime endTime);

    template <typename Predicate>
    void removeIf (Predicate predicate)
    {
        events.erase (std::remove_if (events.begin(), events.end(), predicate), events.end());
    }

    void clear() noexcept { events.clear(); }
    bool empty() const noexcept { return events.empty(); }
    std::size_t size() const noexcept { return events.size(); }
    std::size_t capacity() const noexcept { return events.capacity(); }

    const EventVariant& operator[] (std::size_t i) const noexcept { return events[i]; }

private:
    std::vector<EventVariant> events;
};

} // namespace halcyra
