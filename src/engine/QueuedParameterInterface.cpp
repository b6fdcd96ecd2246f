#include "QueuedParameterInterface.h"

#include "EngineCore.h"
#include "PatcherInterface.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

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
    return index < shadowValues.size() ? shadowValues[index].load() : 0.0;
}

void QueuedParameterInterface::setParameterValue (ParameterIndex index, double value, MillisecondTime time) noexcept
{
    // A NaN or infinity would poison every filter and delay it reaches, so it stops here.
    if (! std::isfinite (value) || ! std::isfinite (time))
        return;

    const double constrained = engine.constrainParameterValue (index, value);

    std::uint32_t sequence = 0;
    if (index < shadowValues.size())
    {
        sequence = changeCounts[index].fetch_add (1) + 1;
        shadowValues[index].store (constrained);
    }

    // An index beyond the table is still queued: the patcher ignores it.
    incoming.enqueue (ParameterEvent { index, time, constrained, this, sequence });
}

void QueuedParameterInterface::reset (const PatcherInterface& patcher)
{
    const auto count = patcher.getNumParameters();

    shadowValues = std::vector<std::atomic<double>> (count);
    for (ParameterIndex i = 0; i < count; ++i)
        shadowValues[i].store (patcher.getParameterValue (i));

    std::vector<std::atomic<std::uint32_t>> counts (count);
    for (ParameterIndex i = 0; i < std::min (count, changeCounts.size()); ++i)
        counts[i].store (changeCounts[i].load());
    changeCounts = std::move (counts);

    pendingNotifications.assign (count, std::nullopt);
    lastFlushTime = -1.0;
}

void QueuedParameterInterface::prepareProducerForThisThread()
{
    // An empty bulk enqueue creates this thread's implicit producer and enqueues nothing.
    const ParameterEvent* none = nullptr;
    incoming.enqueue_bulk (none, 0);
}

std::size_t QueuedParameterInterface::takeQueuedEvents (ParameterEvent* destination, std::size_t maxEvents) noexcept
{
    return incoming.try_dequeue_bulk (destination, maxEvents);
}

void QueuedParameterInterface::patcherParameterChanged (ParameterIndex index, double value, const ParameterEvent* cause) noexcept
{
    if (index >= pendingNotifications.size())
        return;

    const bool echo = cause != nullptr && cause->source == this && cause->index == index;
    pendingNotifications[index] = Notice { value, echo, echo ? cause->sequence : 0 };
}

void QueuedParameterInterface::flushNotifications (MillisecondTime now) noexcept
{
    if (lastFlushTime >= 0.0 && now < lastFlushTime + notificationInterval)
        return;

    for (std::size_t i = 0; i < pendingNotifications.size(); ++i)
    {
        if (auto& pending = pendingNotifications[i])
        {
            const bool superseded = pending->echoesOwnChange && pending->sequence != changeCounts[i].load();
            if (! superseded)
                shadowValues[i].store (pending->value);

            pending.reset();
        }
    }

    lastFlushTime = now;
}

} // namespace halcyra
