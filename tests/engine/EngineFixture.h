/*
 * Gives every test a prepared engine with a FakePatcher inside and buffers filled with ones. The
 * constructor creates the parameter interface, installs the patcher and then prepares the engine,
 * so a test can call runBlock straight away.
 */
#pragma once

#include "FakePatcher.h"

#include "engine/Engine.h"
#include "engine/QueuedParameterInterface.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace halcyra::test
{

/// An engine hosting a FakePatcher at 48 kHz, with one queued interface and stereo double buffers.
class EngineFixture : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr std::size_t maxBlockSize = 2048;

    EngineFixture()
    {
        auto fake = std::make_unique<FakePatcher>();
        // Taken before the move, which leaves `fake` null. Ownership passes on with the move, and
        // this pointer only observes.
        patcher = fake.get();
        parameters = engine.createParameterInterface();
        engine.setPatcher (std::move (fake));
        engine.prepareToProcess (sampleRate, maxBlockSize);

        for (std::size_t channel = 0; channel < channels.size(); ++channel)
        {
            channels[channel].assign (maxBlockSize, 1.0);
            pointers[channel] = channels[channel].data();
        }
    }

    void runBlock (std::size_t frames = 480, std::size_t numChannels = 2)
    {
        // Input and output share the same pointers, so a block overwrites its own input and the
        // next block reads what is left there.
        engine.process (pointers.data(), numChannels, pointers.data(), numChannels, frames);
    }

    /// Frames of one millisecond at the fixture's rate.
    static constexpr std::size_t oneMs = 48;

    Engine engine;
    FakePatcher* patcher = nullptr;
    std::unique_ptr<QueuedParameterInterface> parameters;
    std::array<std::vector<SampleValue>, 3> channels;
    std::array<SampleValue*, 3> pointers {};
};

} // namespace halcyra::test
