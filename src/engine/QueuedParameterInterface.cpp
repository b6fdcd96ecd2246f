#include "QueuedParameterInterface.h"

#include "EngineCore.h"
#include "PatcherInterface.h"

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

    if (index < shadowValues.size())
        shadowValues[index].store (constrained);

    // An index beyond the table is still queued: the patcher ignores it.
    incoming.enqueue (ParameterEvent { index, time, constrained, this });
}

void QueuedParameterInterface::reset (const PatcherInterface& patcher)
{
    const auto count = patcher.getNumParameters();

    shadowValues = std::vector<std::atomic<double>> (count);
    for (ParameterIndex i = 0; i < count; ++i)
        shadowValues[i].store (patcher.getParameterValue (i));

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

void QueuedParameterInterface::patcherParameterChanged (ParameterIndex index, double value, bool causedByThisInterface) noexcept
{
    if (index >= pendingNotifications.size())
        return;

    // Publishing our own value back could overwrite a newer one set since it was queued.
    if (causedByThisInterface)
        pendingNotifications[index].reset();
    else
        pendingNotifications[index] = value;
}

void QueuedParameterInterface::flushNotifications (MillisecondTime now) noexcept
{
    if (lastFlushTime >= 0.0 && now < lastFlushTime + notificationInterval)
        return;

    for (std::size_t i = 0; i < pendingNotifications.size(); ++i)
    {
        if (auto& pending = pendingNotifications[i])
        {
            shadowValues[i].store (*pending);
            pending.reset();
        }
    }

    lastFlushTime = now;
}

} // namespace halcyra
