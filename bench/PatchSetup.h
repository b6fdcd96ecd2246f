#pragma once

// The whole reverb patch on an engine that only keeps time, as the patch benchmark and the instruction
// counter run it.

#include "patcher/ReverbParameters.h"
#include "patcher/reverbpatch.h"

#include <ExpectedParameters.h>

#include <cstdint>
#include <vector>

namespace halcyra::bench
{

/// An engine that only keeps time: the patch's notices, resends and reports go nowhere.
class ClockOnlyEngine final : public EngineLink
{
public:
    MillisecondTime getCurrentTime() const override { return now; }
    void notifyParameterValueChanged (ParameterIndex, double, bool) override {}
    void presetTouched() override {}
    void scheduleParameterResend (ParameterIndex, MillisecondTime) override {}
    void scheduleClockEventWithValue (EventTarget&, ClockId, MillisecondTime, double) override {}

    MillisecondTime now = 0.0;
};

/// A patch at the plug-in's host defaults, rendering blocks of seeded noise as a fresh plug-in would.
struct PreparedPatch
{
    PreparedPatch (double rate, std::size_t frames)
        : sampleRate (rate), blockSize (frames), left (frames), right (frames), outLeft (frames), outRight (frames)
    {
        patch.setEngineAndPatcher (engine);
        PatcherState initialState;
        patch.initialize (initialState);
        patch.prepareToProcess (sampleRate, blockSize, false);
        // The host defaults, so that every stage runs as it does in a fresh plug-in.
        for (const auto& parameter : test::expectedParameters)
            patch.setParameterValue (parameterIndexOf (parameter.id), parameter.defaultValue, 0.0);

        std::uint32_t seed = 1;
        for (auto* channel : { &left, &right })
            for (auto& x : *channel)
            {
                seed = seed * 1664525u + 1013904223u;
                x = 0.5 * ((double) (seed >> 8) / 8388608.0 - 1.0);
            }
    }

    void render() noexcept
    {
        const double* ins[] = { left.data(), right.data() };
        double* outs[] = { outLeft.data(), outRight.data() };
        patch.process (ins, 2, outs, 2, blockSize);
        engine.now += (double) blockSize * 1000.0 / sampleRate;
    }

    double sampleRate;
    std::size_t blockSize;
    ClockOnlyEngine engine;
    reverbpatch patch;
    std::vector<double> left, right, outLeft, outRight;
};

} // namespace halcyra::bench
