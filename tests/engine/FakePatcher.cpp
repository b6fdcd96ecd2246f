/*
 * Implements a patcher with four stored values whose behaviour can be predicted exactly. Value
 * changes arrive as parameter events, resends or the report clock, and each path ends in
 * setParameterValue, which constrains, stores and notifies through `link`. The audio path scales
 * input by `gain` and can schedule the next report. `link` must be set before initialize,
 * setParameterValue or process runs, because they use it unchecked.
 */
#include "FakePatcher.h"

#include <algorithm>
#include <cmath>

namespace halcyra::test
{

namespace
{
    struct Range
    {
        const char* id;
        double min;
        double max;
    };

    // Indexed by the Parameter enum, so the rows must keep the enum's order.
    constexpr std::array<Range, FakePatcher::numParameters> ranges { {
        { "level", 0.0, 100.0 },
        { "toggle", 0.0, 1.0 },
        { "depth", -1.0, 1.0 },
        { "report", 0.0, 1000.0 },
    } };
} // namespace

FakePatcher::FakePatcher()
{
    // Room for every test's records, so that recording does not allocate on the block path.
    deliveries.reserve (1 << 14);
    blockSizes.reserve (1 << 14);
    blockStartTimes.reserve (1 << 14);
}

std::string FakePatcher::getParameterId (ParameterIndex index) const
{
    return index < numParameters ? ranges[index].id : "bogus";
}

double FakePatcher::getParameterValue (ParameterIndex index) const
{
    return index < numParameters ? values[index] : 0.0;
}

double FakePatcher::constrainParameterValue (ParameterIndex index, double value) const
{
    if (index >= numParameters)
        return value;

    const double clamped = std::clamp (value, ranges[index].min, ranges[index].max);
    // Rounding after clamping leaves exactly 0 or 1: 0.4 becomes 0, 0.5 becomes 1, and 7 is first
    // clamped to 1.
    return index == toggle ? std::round (clamped) : clamped;
}

void FakePatcher::setParameterValue (ParameterIndex index, double value, MillisecondTime)
{
    if (index >= numParameters)
        return;

    // The notification carries the stored value, not the requested one: setting level to 150
    // stores and reports 100. It is sent even if the value did not change.
    values[index] = constrainParameterValue (index, value);
    link->notifyParameterValueChanged (index, values[index], false);
}

void FakePatcher::initialize (PatcherState&)
{
    // Values are only scheduled here; onParameterResend applies them when the engine delivers the
    // events.
    for (const auto index : startupOrder)
        link->scheduleParameterResend (index, 0.0);

    if (onInitialize)
        onInitialize();
}

void FakePatcher::process (const SampleValue* const* inputs, std::size_t numInputs,
                           SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames)
{
    // Runs before anything else in the block, so a callback that changes `recording` or `gain`
    // already affects this block.
    if (onProcess)
        onProcess();

    if (recording)
    {
        blockSizes.push_back (numFrames);
        blockStartTimes.push_back (link->getCurrentTime());
    }
    // Kept up to date even when `recording` is off.
    inputsSeen = numInputs;
    outputsSeen = numOutputs;

    // Each output reads only the input of the same index, sample by sample, so processing in place
    // works. Outputs without a matching input are filled with silence.
    for (std::size_t channel = 0; channel < numOutputs; ++channel)
    {
        if (channel < numInputs)
            std::transform (inputs[channel], inputs[channel] + numFrames, outputs[channel],
                            [this] (SampleValue s) { return s * gain; });
        else
            std::fill_n (outputs[channel], numFrames, 0.0);
    }

    if (reportEveryBlock)
    {
        // The block's length in milliseconds is added to its start time: 480 frames at 48000 Hz
        // put the event 10 ms later.
        const MillisecondTime nextBlock = link->getCurrentTime() + static_cast<double> (numFrames) * 1000.0 / getSampleRate();
        link->scheduleClockEventWithValue (*this, reportClock, nextBlock, reportValue);
    }
}

void FakePatcher::processClockEvent (MillisecondTime time, ClockId clockId, bool, double value)
{
    record (Kind::clock, clockId, value, time);

    // Other clock ids are recorded but change no value.
    if (clockId == reportClock)
        setParameterValue (report, value, time);
}

void FakePatcher::processParameterEvent (ParameterIndex index, double value, MillisecondTime time)
{
    record (Kind::parameter, index, value, time);
    setParameterValue (index, value, time);
}

void FakePatcher::onParameterResend (ParameterIndex index, MillisecondTime time)
{
    // Recorded before the value is applied again, so the record shows what was stored when the
    // resend arrived.
    record (Kind::resend, index, getParameterValue (index), time);
    setParameterValue (index, getParameterValue (index), time);
}

std::vector<FakePatcher::Delivery> FakePatcher::deliveriesOf (Kind kind) const
{
    std::vector<Delivery> selected;
    std::copy_if (deliveries.begin(), deliveries.end(), std::back_inserter (selected),
                  [kind] (const Delivery& d) { return d.kind == kind; });
    return selected;
}

void FakePatcher::record (Kind kind, ParameterIndex index, double value, MillisecondTime time)
{
    if (recording)
        deliveries.push_back ({ kind, index, value, time });
}

} // namespace halcyra::test
