#pragma once

#include "ParameterTypes.h"

#include <cstdint>
#include <variant>

namespace halcyra
{

class EventTarget;
class QueuedParameterInterface;

/// A parameter change on its way to the patcher.
struct ParameterEvent
{
    ParameterIndex index = invalidParameterIndex;
    MillisecondTime time = 0.0;
    double value = 0.0;
    /// The interface that queued it, or none for changes the engine makes itself. Compared, never followed.
    const QueuedParameterInterface* source = nullptr;
    /// The change's place in its source's queue (higher is newer; 0 for none); tells an echo of an
    /// outdated change from one of the latest.
    std::uint64_t ticket = 0;
};

/// A clock the patcher set for itself, delivered to processClockEvent.
struct ClockEvent
{
    EventTarget* target = nullptr;
    ClockId clockId = 0;
    MillisecondTime time = 0.0;
    double value = 0.0;
};

/// A request of the patcher to re-apply one of its stored parameter values, delivered to onParameterResend.
struct ParameterResendEvent
{
    ParameterIndex index = invalidParameterIndex;
    MillisecondTime time = 0.0;
};

/// Everything that travels through the engine's time-ordered event lists.
using EventVariant = std::variant<ParameterEvent, ClockEvent, ParameterResendEvent>;

inline MillisecondTime& eventTime (EventVariant& event) noexcept
{
    return std::visit ([] (auto& e) -> MillisecondTime& { return e.time; }, event);
}

inline MillisecondTime eventTime (const EventVariant& event) noexcept
{
    return std::visit ([] (const auto& e) { return e.time; }, event);
}

} // namespace halcyra
