#pragma once

#include "EngineLink.h"

namespace halcyra
{

class QueuedParameterInterface;

/** What an engine offers its parameter interfaces, on top of what it offers its patcher. */
class EngineCore : public EngineLink
{
public:
    /// The patcher's clamp (and step) of value to the parameter's range. Reads constant tables only: any thread.
    virtual double constrainParameterValue (ParameterIndex index, double value) const = 0;

    /// Posts a request to start (or stop) draining the interface's queue and sending it notifications.
    /// Taken up by the next block or patcher install. Any thread except the audio thread.
    virtual void addParameterInterface (QueuedParameterInterface& parameterInterface) = 0;
    virtual void removeParameterInterface (QueuedParameterInterface& parameterInterface) = 0;
};

} // namespace halcyra
