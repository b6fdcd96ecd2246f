#include "QueuedParameterInterface.h"

#include "EngineCore.h"
#include "PatcherInterface.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

namespace
{
    void raiseToAtLeast (std::atomic<std::uint64_t>& latest, std::uint64_t value) noexcept
    {
        auto current = latest.load();
        while (current < value && ! latest.compare_exchange_weak (current, value))
        {
        }
    }
} // namespace

QueuedParameterInterface::QueuedParameterInterface (EngineCore& engineToUse, const PatcherInterface& patcher)
    : engine (engineToUse)
{
    reset (patcher);
    engine.addParameterInterface (*this);
}

QueuedParameterInterface::~QueuedParameterInterface()
{
    engine.removeParameterInterface (*this);
}

double QueuedParameterInterface::getParameterValue (ParameterIndex index) const noexcept
{
    return index < slots.size() ? slots[index].value.load() : 0.0;
}

void QueuedParameterInterface::setParameterValue (ParameterIndex index, double value, MillisecondTime time) noexcept
{
    // A NaN or infinity would poison every filter and delay it reaches, so it stops here.
    if (! std::isfinite (value) || ! std::isfinite (time))
        return;

    const double constrained = engine.constrainParameterValue (index, value);

    // An index beyond the table is still queued: the patcher ignores it.
    const auto ticket = incoming.push ({ index, time, constrained });

    if (index < slots.size())
    {
        auto& slot = slots[index];
        // Marked as the latest change before its value is stored, so that the echo of an older one does
        // not replace it at a flush. A change that found the queue full ranks above every change queued.
        raiseToAtLeast (slot.latestTicket, ticket != 0 ? ticket : incoming.nextTicket());
        slot.value.store (constrained);

        if (ticket == 0 && ! slot.overflowed.exchange (true))
            overflowCount.fetch_add (1);
    }
}

void QueuedParameterInterface::reset (const PatcherInterface& patcher)
{
    const auto count = patcher.getNumParameters();

    std::vector<Slot> newSlots (count);
    for (ParameterIndex i = 0; i < count; ++i)
    {
        newSlots[i].value.store (patcher.getParameterValue (i));
        if (i < slots.size())
            newSlots[i].latestTicket.store (slots[i].latestTicket.load());
    }

    // An overflowed value was in the table that the new patcher's values have just replaced.
    slots = std::move (newSlots);
    overflowCount.store (0);

    pendingNotifications.assign (count, std::nullopt);
    lastFlushTime = -1.0;
}

void QueuedParameterInterface::patcherParameterChanged (ParameterIndex index, double value, const ParameterEvent* cause) noexcept
{
    if (index >= pendingNotifications.size())
        return;

    const bool echo = cause != nullptr && cause->source == this && cause->index == index;
    pendingNotifications[index] = Notice { value, echo, echo ? cause->ticket : 0 };
}

void QueuedParameterInterface::flushNotifications (MillisecondTime now) noexcept
{
    if (lastFlushTime >= 0.0 && now < lastFlushTime + notificationInterval)
        return;

    for (std::size_t i = 0; i < pendingNotifications.size(); ++i)
    {
        if (auto& pending = pendingNotifications[i])
        {
            auto& slot = slots[i];
            auto shown = slot.value.load();
            const bool superseded = pending->echoesOwnChange && slot.latestTicket.load() > pending->ticket;

            // A setter that stores its value after the reads above wins: the exchange then fails.
            if (! superseded)
                slot.value.compare_exchange_strong (shown, pending->value);

            pending.reset();
        }
    }

    lastFlushTime = now;
}

} // namespace halcyra
