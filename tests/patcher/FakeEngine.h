#pragma once

#include "engine/EngineLink.h"
#include "engine/PatcherInterface.h"

#include <cstddef>
#include <vector>

namespace halcyra::test
{

/** A stand-in for the engine host: records what the patch asks of it and, on request, delivers the
    resends and clock events it scheduled, the way the engine does before a block.
*/
class FakeEngine final : public EngineLink
{
public:
    struct Notice
    {
        ParameterIndex index;
        double value;
        bool ignoreValue;
    };

    struct Resend
    {
        ParameterIndex index;
        MillisecondTime time;
    };

    struct Clock
    {
        EventTarget* target;
        ClockId id;
        MillisecondTime time;
        double value;
    };

    MillisecondTime getCurrentTime() const override { return now; }

    void notifyParameterValueChanged (ParameterIndex index, double value, bool ignoreValue) override
    {
        notices.push_back ({ index, value, ignoreValue });
    }

    void presetTouched() override { ++presetTouches; }

    void scheduleParameterResend (ParameterIndex index, MillisecondTime time) override
    {
        resends.push_back ({ index, time });
    }

    void scheduleClockEventWithValue (EventTarget& target, ClockId id, MillisecondTime time, double value) override
    {
        clocks.push_back ({ &target, id, time, value });
    }

    /// Delivers every pending resend and every clock event due by `until`, in the order they were asked for.
    /// Allocates nothing, so that tests can count the patch's own allocations around it.
    void deliverDue (PatcherInterface& patcher, MillisecondTime until)
    {
        for (const auto& r : resends)
            patcher.onParameterResend (r.index, r.time < now ? now : r.time);
        resends.clear();

        std::size_t kept = 0;
        for (std::size_t i = 0; i < clocks.size(); ++i)
        {
            const Clock c = clocks[i];
            if (c.time <= until)
                c.target->processClockEvent (c.time < now ? now : c.time, c.id, true, c.value);
            else
                clocks[kept++] = c;
        }
        clocks.resize (kept);
    }

    /// One engine block: deliver what is due inside it, render it, advance the clock.
    void runBlock (PatcherInterface& patcher, const SampleValue* const* inputs, std::size_t numInputs,
                   SampleValue* const* outputs, std::size_t numOutputs, std::size_t frames)
    {
        const MillisecondTime end = now + (double) frames * 1000.0 / patcher.getSampleRate();
        deliverDue (patcher, end);
        patcher.process (inputs, numInputs, outputs, numOutputs, frames);
        now = end;
    }

    void clearRecords()
    {
        notices.clear();
        presetTouches = 0;
    }

    MillisecondTime now = 0.0;
    std::vector<Notice> notices;
    int presetTouches = 0;
    std::vector<Resend> resends;
    std::vector<Clock> clocks;
};

} // namespace halcyra::test
