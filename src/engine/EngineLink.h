#pragma once

#include "ParameterTypes.h"

namespace halcyra
{

class EventTarget;

/** The services a patcher asks of the engine that hosts it.

    Every call comes from the engine's processing thread (inside event delivery or a block), so an
    implementation needs no locking on these paths and must not allocate beyond its preallocated lists.
*/
class EngineLink
{
public:
    virtual ~EngineLink() = default;

    /// Engine time at the start of the block being rendered.
    virtual MillisecondTime getCurrentTime() const = 0;

    /// A patcher parameter now holds `value` (or changed without a meaningful value when ignoreValue is set).
    virtual void notifyParameterValueChanged (ParameterIndex index, double value, bool ignoreValue) = 0;

    /// Marks the patcher's preset as changed; the engine passes the mark on after the block.
    virtual void presetTouched() = 0;

    /// Asks for onParameterResend (index, time) to be delivered at `time`.
    virtual void scheduleParameterResend (ParameterIndex index, MillisecondTime time) = 0;

    /// Asks for processClockEvent (time, clockId, true, value) to be delivered to `target` at `time`.
    virtual void scheduleClockEventWithValue (EventTarget& target, ClockId clockId, MillisecondTime time, double value) = 0;
};

} // namespace halcyra
