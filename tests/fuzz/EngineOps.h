#pragma once

#include "EngineRig.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace halcyra::fuzz
{

/** The calls a host makes on the engine, each decoded from the fuzzer's bytes. Shared by every fuzzer that
    drives the engine, so that all of them interleave the same host behaviour with their own inputs.
*/
class EngineOps
{
public:
    /// Audio rendered and prepare calls (each clears a second of delay lines) are capped per input, so that
    /// one input takes a few tens of milliseconds.
    static constexpr std::size_t maxFramesPerInput = 1 << 13;
    static constexpr int maxPreparesPerInput = 4;

    explicit EngineOps (EngineRig& rig) : rig (rig) {}

    /// prepareToProcess at a common rate or any rate from 8 kHz to 384 kHz, with a maximum block of 0 to 4096.
    void prepare (FuzzedDataProvider& data);
    /// One block of 0 to 3 x the prepared maximum (and beyond), with 0 to 2 channels each way.
    void render (FuzzedDataProvider& data);
    /// setParameterValue at any index (invalid ones included) with any value and time.
    void setParameter (FuzzedDataProvider& data);

    bool exhausted() const noexcept { return framesRendered >= maxFramesPerInput || prepares >= maxPreparesPerInput; }

private:
    EngineRig& rig;
    std::size_t maxBlockSize = 0;
    std::size_t framesRendered = 0;
    int prepares = 0;
};

} // namespace halcyra::fuzz
