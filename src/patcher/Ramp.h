#pragma once

#include "engine/ParameterTypes.h"

#include <array>
#include <cstddef>

namespace halcyra
{

/** The patch's linear control ramp: every new target is reached by a straight glide of a fixed time.

    Positions are counted in samples on the owner's processed-sample clock (samples rendered before the
    current block); an event inside a block adds its sample offset, so a glide starts exactly at the
    event. Targets set several times before a block is rendered queue up as consecutive segments, cut
    where each new target arrives, so the rendered curve follows every event in time.

    Setting targets and rendering never allocate.
*/
class Ramp
{
public:
    explicit Ramp (double rampTimeMs = 10.0) noexcept;

    /** Starts a glide from the value the ramp has at processedSamples + sampleOffset to target.
        The glide lasts rampTimeMs * sampleRate / 1000 samples (not rounded; at least one). A NaN, an
        infinity or a target beyond half the largest double changes nothing, so the ramp stays finite.
    */
    void setTarget (SampleValue target, double processedSamples, double sampleOffset, double sampleRate) noexcept;

    /// Writes the next numSamples values into out; processedSamples is the owner's clock at out[0].
    void render (SampleValue* out, std::size_t numSamples, double processedSamples) noexcept;

    /// Back to the start state: value 0, nothing pending.
    void reset() noexcept;

    /// Ends every pending glide at once: the value jumps to the last target set.
    void jumpToTarget() noexcept;

    /// The value the next rendered sample starts from.
    SampleValue getValue() const noexcept { return value; }

    /// True when nothing is pending, so the next block renders getValue() throughout.
    bool isSettled() const noexcept { return numSegments == 0; }

private:
    struct Segment
    {
        SampleValue target;
        SampleValue increment;
        double end; ///< position on the processed-sample clock where the target is reached
    };

    void cutAt (double now) noexcept;
    SampleValue valueAfterPendingSegments() const noexcept;
    void makeRoomForTwo (double processedSamples) noexcept;
    void append (const Segment& segment) noexcept;
    void removeFirst() noexcept;

    // Many more targets than this between two blocks only happen under a flood of events; the oldest
    // segments are then merged into one, which keeps the curve continuous and the final target exact.
    static constexpr std::size_t maxSegments = 16;

    double rampTimeMs;
    SampleValue value = 0.0;
    std::array<Segment, maxSegments> segments {};
    std::size_t numSegments = 0;
};

} // namespace halcyra
