#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <ostream>
#include <vector>

namespace halcyra::render
{

/// The stereo impulse response as the renderer delivered it, one vector per output channel.
struct ImpulseResponse
{
    std::vector<float> left, right;
    double sampleRate = 0.0;
};

/// What --analyse reports about an impulse response. Times are in seconds, NaN where a decay curve does
/// not fall through the range its measure needs.
struct ImpulseAnalysis
{
    struct Channel
    {
        double edt, t20, t30;
    };

    double lengthSeconds = 0.0;
    double sampleRate = 0.0;
    /// From the impulse to the response's onset (within 20 dB of its peak): the pre-delay as heard.
    double onsetSeconds = 0.0;
    Channel left {}, right {};
    double correlationOverall = 0.0, correlationEarly = 0.0, correlationLate = 0.0;
    std::optional<double> pluginRt60; ///< the processor's own estimate, when it offers one

    static ImpulseAnalysis measure (const ImpulseResponse& response, std::optional<double> pluginRt60);

    void printText (std::ostream& out) const;
    /// One JSON object; a time that could not be measured is null.
    void printJson (std::ostream& out) const;
};

} // namespace halcyra::render
