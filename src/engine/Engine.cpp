/*
 * Runs one patcher and keeps its timeline in milliseconds. A rendered block moves queued parameter
 * changes into scheduledEvents, delivers what is due by its end, lets the patcher render and then
 * advances currentTime; a skipped block does the same without rendering. Block work and the
 * replacement of the patcher exclude each other through inProcess and patcherChanging, each side
 * raising its own flag before it relies on the other's. Interfaces register through a queue that
 * is emptied only under that exclusion, so their list needs no lock.
 */
#include "Engine.h"

#include "NullPatcher.h"
#include "PatcherState.h"
#include "QueuedParameterInterface.h"

#include <algorithm>
#include <thread>

namespace halcyra
{

Engine::Engine() : patcher (std::make_unique<NullPatcher>())
{
    // Reserved up front so that push_back in takeUpRegistrations does not allocate on the audio
    // thread while at most interfaceCapacity interfaces are listed.
    parameterInterfaces.reserve (interfaceCapacity);
}

Engine::~Engine() = default;

bool Engine::setPatcher (std::unique_ptr<PatcherInterface> newPatcher)
{
    if (newPatcher == nullptr)
        return false;

    // Must be raised before inProcess is read, mirroring runUnlessInstalling. The default
    // sequentially consistent ordering matters: with a weaker one, both sides could see the
    // other's flag down and go on together.
    patcherChanging.store (true);

    const auto deadline = std::chrono::steady_clock::now() + installTimeout;
    while (inProcess.load())
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            // Giving up lowers the flag so that blocks run again with the old patcher; the new one
            // is destroyed on return.
            patcherChanging.store (false);
            return false;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    takeUpRegistrations();

    PatcherState state;
    patcher->writePreset (state);

    // Clocks and resends were set by the old patcher for itself; queued parameter changes stay.
    scheduledEvents.removeIf ([] (const EventVariant& e) { return ! std::holds_alternative<ParameterEvent> (e); });

    // The old patcher lives until this function returns, so it is destroyed after the interfaces
    // have been reset to the new one and blocks may run again.
    auto oldPatcher = std::exchange (patcher, std::move (newPatcher));
    patcher->setEngineAndPatcher (*this);
    patcher->initialize (state);

    parameterIds.clear();
    // emplace keeps an existing entry, so if two parameters share an ID the lower index is the one
    // found.
    for (ParameterIndex i = 0; i < patcher->getNumParameters(); ++i)
        parameterIds.emplace (patcher->getParameterId (i), i);

    for (auto* parameterInterface : parameterInterfaces)
        parameterInterface->reset (*patcher);

    // A patcher installed after preparation takes over the stored settings, without waiting for
    // another prepareToProcess.
    if (preparedSampleRate > 0.0)
        patcher->prepareToProcess (preparedSampleRate, preparedMaxBlockSize, false);

    patcherChanging.store (false);
    return true;
}

std::unique_ptr<QueuedParameterInterface> Engine::createParameterInterface()
{
    return std::make_unique<QueuedParameterInterface> (*this, *patcher);
}

ParameterIndex Engine::findParameterIndex (const std::string& id) const
{
    const auto entry = parameterIds.find (id);
    return entry != parameterIds.end() ? entry->second : invalidParameterIndex;
}

bool Engine::prepareToProcess (double sampleRate, std::size_t maxBlockSize, bool force)
{
    if (patcherChanging.load())
        return false;

    preparedSampleRate = sampleRate;
    preparedMaxBlockSize = maxBlockSize;
    patcher->prepareToProcess (sampleRate, maxBlockSize, force);
    return true;
}

void Engine::reset()
{
    // Touches neither scheduledEvents nor currentTime, so pending changes keep their times. It
    // raises no flag: callers must keep it apart from block work and installs.
    patcher->reset();
}

template <typename Body>
bool Engine::runUnlessInstalling (Body&& body)
{
    // Raise in-process, then look again: an install raises its flag first and then waits for ours.
    if (patcherChanging.load())
        return false;

    inProcess.store (true);

    if (patcherChanging.load())
    {
        inProcess.store (false);
        return false;
    }

    takeUpRegistrations();
    const bool done = body();
    inProcess.store (false);
    return done;
}

void Engine::process (const SampleValue* const* inputs, std::size_t numInputs,
                      SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames)
{
    runUnlessInstalling ([&] {
        const MillisecondTime endTime = blockEndTime (numFrames);

        // A patcher with a fixed vector size cannot render any other length. Such a block is
        // silent and takes or delivers no events, yet time still advances; the events wait for a
        // block that fits.
        if (patcher->hasFixedVectorSize() && numFrames != patcher->getMaxBlockSize())
        {
            for (std::size_t channel = 0; channel < numOutputs; ++channel)
                std::fill_n (outputs[channel], numFrames, 0.0);
        }
        else
        {
            takeQueuedChanges();
            deliverDueEvents (endTime);
            renderBlock (inputs, numInputs, outputs, numOutputs, numFrames);

            for (auto* parameterInterface : parameterInterfaces)
                parameterInterface->flushNotifications (currentTime);
        }

        // Advanced last, because schedule clamps to currentTime: events the patcher adds during
        // the block may still fall anywhere inside it.
        currentTime = endTime;
        return true;
    });
}

bool Engine::skipSilence (std::size_t numFrames)
{
    return runUnlessInstalling ([&] {
        // Drained before the check so that a change queued just now also prevents the skip. On
        // false the changes stay in scheduledEvents and currentTime has not moved, so processing
        // the same block next delivers them.
        takeQueuedChanges();
        const MillisecondTime endTime = blockEndTime (numFrames);

        // Only the patch's own clocks may pass unrendered; a change has to be heard from its sample on.
        if (scheduledEvents.hasEventDueBy (endTime, [] (const EventVariant& e) { return ! std::holds_alternative<ClockEvent> (e); }))
            return false;

        deliverDueEvents (endTime);
        patcher->skipSilence (numFrames);

        for (auto* parameterInterface : parameterInterfaces)
            parameterInterface->flushNotifications (currentTime);

        currentTime = endTime;
        return true;
    });
}

void Engine::takeQueuedChanges()
{
    // Only what was queued when the block started, and at most maxEventsTakenPerBlock: producers that
    // keep pace with the drain would otherwise hold the audio thread here for good. What they add
    // meanwhile waits for the next blocks.
    for (auto* parameterInterface : parameterInterfaces)
        parameterInterface->takeQueuedEvents (maxEventsTakenPerBlock, [this] (const ParameterEvent& event) { schedule (event); });
}

MillisecondTime Engine::blockEndTime (std::size_t numFrames) const
{
    // 480 frames at 48000 Hz add 10 ms.
    return currentTime + static_cast<double> (numFrames) * 1000.0 / patcher->getSampleRate();
}

void Engine::renderBlock (const SampleValue* const* inputs, std::size_t numInputs,
                          SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames)
{
    const auto patcherInputs = std::min (numInputs, patcher->getNumInputChannels());
    const auto patcherOutputs = std::min (numOutputs, patcher->getNumOutputChannels());

    patcher->process (inputs, patcherInputs, outputs, patcherOutputs, numFrames);

    // Outputs the patcher does not have are cleared: with one patcher channel and two outputs, the
    // second is silent.
    for (auto channel = patcherOutputs; channel < numOutputs; ++channel)
        std::fill_n (outputs[channel], numFrames, 0.0);
}

void Engine::deliverDueEvents (MillisecondTime endTime)
{
    // The patcher may schedule more events while it receives these; those due in this block are
    // picked up by the next round.
    while (scheduledEvents.hasEventDueBy (endTime))
    {
        // Moving the due events out first lets handlers insert into scheduledEvents without
        // disturbing the list being walked.
        scheduledEvents.moveDueEventsTo (dueEvents, endTime);

        for (std::size_t i = 0; i < dueEvents.size(); ++i)
            deliver (dueEvents[i]);

        dueEvents.clear();
    }
}

void Engine::deliver (const EventVariant& event)
{
    if (const auto* change = std::get_if<ParameterEvent> (&event))
    {
        // Set only for the length of the call, so that a notifyParameterValueChanged made from
        // inside it can tell the interfaces which change caused it; otherwise they get null.
        deliveringEvent = change;
        patcher->processParameterEvent (change->index, change->value, change->time);
        deliveringEvent = nullptr;
        ++deliveredChanges;
    }
    else if (const auto* clock = std::get_if<ClockEvent> (&event))
    {
        clock->target->processClockEvent (clock->time, clock->clockId, true, clock->value);
    }
    else if (const auto* resend = std::get_if<ParameterResendEvent> (&event))
    {
        patcher->onParameterResend (resend->index, resend->time);
        ++deliveredChanges;
    }
}

void Engine::schedule (EventVariant event)
{
    // An event stamped in the past happens now.
    auto& time = eventTime (event);
    // At currentTime 120 an event stamped 0 becomes 120, which is how time 0 comes to mean now;
    // one stamped 125 keeps its time.
    time = std::max (time, currentTime);
    scheduledEvents.insert (event);
}

void Engine::notifyParameterValueChanged (ParameterIndex index, double value, bool ignoreValue)
{
    // With ignoreValue set, the interfaces are told what the patcher now holds, not the value
    // passed in.
    const double current = ignoreValue ? patcher->getParameterValue (index) : value;

    for (auto* parameterInterface : parameterInterfaces)
        parameterInterface->patcherParameterChanged (index, current, deliveringEvent);
}

void Engine::presetTouched()
{
    // Only handler-based interfaces act on a changed preset; the queued interface has no use for the mark.
}

void Engine::scheduleParameterResend (ParameterIndex index, MillisecondTime time)
{
    schedule (ParameterResendEvent { index, time });
}

void Engine::scheduleClockEventWithValue (EventTarget& target, ClockId clockId, MillisecondTime time, double value)
{
    schedule (ClockEvent { &target, clockId, time, value });
}

double Engine::constrainParameterValue (ParameterIndex index, double value) const
{
    return patcher->constrainParameterValue (index, value);
}

void Engine::addParameterInterface (QueuedParameterInterface& parameterInterface)
{
    postRegistration ({ &parameterInterface, true });
}

void Engine::removeParameterInterface (QueuedParameterInterface& parameterInterface)
{
    postRegistration ({ &parameterInterface, false });
}

void Engine::postRegistration (Registration request)
{
    // The lock is for the posting threads, which share one producer token that must not be used
    // concurrently. The single token also keeps an add ahead of its later remove. The taking side
    // does not lock, so a block never waits here.
    const std::lock_guard<std::mutex> lock (registrationMutex);
    registrations.enqueue (registrationProducer, request);
}

void Engine::takeUpRegistrations()
{
    Registration request {};

    // Pointers are only stored or compared here: an interface added and removed before this runs is gone.
    while (registrations.try_dequeue_from_producer (registrationProducer, request))
    {
        if (request.add)
        {
            parameterInterfaces.push_back (request.parameterInterface);
        }
        else
        {
            // Removing an interface that is not listed changes nothing.
            parameterInterfaces.erase (std::remove (parameterInterfaces.begin(), parameterInterfaces.end(),
                                                    request.parameterInterface),
                                       parameterInterfaces.end());
        }
    }
}

} // namespace halcyra
