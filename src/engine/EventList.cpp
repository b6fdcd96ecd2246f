/*
 * Keeps a vector sorted by event time, so that whatever is due always forms a run at its front.
 */
#include "EventList.h"

#include <algorithm>

namespace halcyra
{

void EventList::insert (const EventVariant& event)
{
    const auto time = eventTime (event);

    // Events mostly arrive in time order, so look from the back before bisecting.
    if (events.empty() || eventTime (events.back()) <= time)
    {
        events.push_back (event);
        return;
    }

    // upper_bound finds the first strictly later event: inserting 5 into 1, 5, 5, 9 places it just
    // before the 9.
    const auto position = std::upper_bound (events.begin(), events.end(), time,
                                            [] (MillisecondTime t, const EventVariant& e) { return t < eventTime (e); });
    events.insert (position, event);
}

bool EventList::hasEventDueBy (MillisecondTime endTime) const noexcept
{
    return ! events.empty() && eventTime (events.front()) <= endTime;
}

void EventList::moveDueEventsTo (EventList& due, MillisecondTime endTime)
{
    const auto firstLater = std::find_if (events.begin(), events.end(),
                                          [endTime] (const EventVariant& e) { return eventTime (e) > endTime; });
    // due must be a different list, as a vector cannot insert a range of its own elements. With
    // endTime 5, the list 1, 5, 5, 9 hands over three events and keeps the 9.
    due.events.insert (due.events.end(), events.begin(), firstLater);
    events.erase (events.begin(), firstLater);
}

} // namespace halcyra
