#pragma once

#include "FakeEngine.h"
#include "TestSignals.h"
#include "engine/ParameterTypes.h"

#include <cstddef>
#include <vector>

namespace halcyra::test
{

constexpr double stageRate = 44100.0;
constexpr std::size_t stageBlock = 512;

/// Milliseconds of engine time at `samples` samples into the block that starts at engine.now.
inline MillisecondTime timeAtSample (const FakeEngine& engine, double samples)
{
    return engine.now + samples * 1000.0 / stageRate;
}

/** Runs one block of a stereo stage with the given inputs (missing ones left out) and returns both
    outputs, advancing the fake engine's clock the way the engine does.
*/
template <typename Stage>
std::vector<std::vector<double>> runStage (Stage& stage, FakeEngine& engine, std::vector<std::vector<double>> inputs,
                                           std::size_t frames = stageBlock)
{
    std::vector<const SampleValue*> in;
    for (auto& channel : inputs)
    {
        channel.resize (frames, channel.empty() ? 0.0 : channel.back());
        in.push_back (channel.data());
    }

    std::vector<std::vector<double>> out (2, std::vector<double> (frames, -99.0));
    SampleValue* outPointers[] = { out[0].data(), out[1].data() };
    stage.process (in.data(), in.size(), outPointers, 2, frames);
    engine.now += (double) frames * 1000.0 / stage.getSampleRate();
    return out;
}

} // namespace halcyra::test
