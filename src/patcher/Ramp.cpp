#include "Ramp.h"

#include <cmath>
#include <limits>

namespace halcyra
{

Ramp::Ramp (double rampTime) noexcept : rampTimeMs (rampTime) {}

void Ramp::setTarget (SampleValue target, double processedSamples, double sampleOffset, double sampleRate) noexcept
{
    // Within half the largest double, the step between any two targets stays finite.
    static constexpr SampleValue largestTarget = std::numeric_limits<SampleValue>::max() * 0.5;
    if (! (std::abs (target) <= largestTarget))
        return;

    if (rampTimeMs == 0.0)
    {
        numSegments = 0;
        value = target;
        return;
    }

    const double now = processedSamples + sampleOffset;
    cutAt (now);
    const SampleValue valueAtNow = valueAfterPendingSegments();
    makeRoomForTwo (processedSamples);

    // Rendering walks the segments back to back from the block start, so an event later in the block
    // needs the value held until it arrives.
    const double lastEnd = numSegments > 0 ? segments[numSegments - 1].end : processedSamples;
    if (lastEnd < now)
        append ({ valueAtNow, 0.0, now });

    double length = rampTimeMs * sampleRate * 0.001;
    if (length <= 0.0)
        length = 1.0;

    append ({ target, (target - valueAtNow) / length, now + length });
}

void Ramp::render (SampleValue* out, std::size_t numSamples, double processedSamples) noexcept
{
    std::size_t i = 0;

    while (numSegments > 0 && i < numSamples)
    {
        const Segment& segment = segments[0];
        // Worked out from the clock, so a glide longer than the block goes on in the next one. A
        // fractional end rounds up: 441.5 left takes 442 samples.
        double remaining = segment.end - processedSamples - static_cast<double> (i);

        while (remaining > 0.0 && i < numSamples)
        {
            out[i++] = value;
            value += segment.increment;
            remaining -= 1.0;
        }

        if (remaining <= 0.0)
        {
            // Land exactly on the target, whatever the increments summed to.
            value = segment.target;
            removeFirst();
        }
    }

    for (; i < numSamples; ++i)
        out[i] = value;
}

void Ramp::reset() noexcept
{
    value = 0.0;
    numSegments = 0;
}

void Ramp::jumpToTarget() noexcept
{
    value = valueAfterPendingSegments();
    numSegments = 0;
}

void Ramp::cutAt (double now) noexcept
{
    // Ends never decrease along the queue, so the first segment ending after now is the one to
    // shorten, and those behind it are dropped.
    for (std::size_t i = 0; i < numSegments; ++i)
    {
        Segment& segment = segments[i];

        if (segment.end > now)
        {
            segment.target -= segment.increment * (segment.end - now);
            segment.end = now;
            numSegments = i + 1;
            return;
        }
    }
}

SampleValue Ramp::valueAfterPendingSegments() const noexcept
{
    return numSegments > 0 ? segments[numSegments - 1].target : value;
}

void Ramp::makeRoomForTwo (double processedSamples) noexcept
{
    // setTarget appends at most a hold and a glide. With 15 pending, one merge leaves 14, and both
    // fit in the 16 slots.
    while (numSegments + 2 > maxSegments)
    {
        // One straight line from the current value to the second segment's target and end.
        Segment merged = segments[1];
        const double remaining = merged.end - processedSamples;
        merged.increment = remaining > 0.0 ? (merged.target - value) / remaining : 0.0;
        removeFirst();
        segments[0] = merged;
    }
}

void Ramp::append (const Segment& segment) noexcept
{
    segments[numSegments++] = segment;
}

// The queue must not be empty, as the unsigned count would wrap.
void Ramp::removeFirst() noexcept
{
    for (std::size_t i = 1; i < numSegments; ++i)
        segments[i - 1] = segments[i];

    --numSegments;
}

} // namespace halcyra
