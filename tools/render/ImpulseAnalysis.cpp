/*
 * Turns a stereo impulse response into decay times, an onset and left/right correlations, then
 * writes them as text or JSON. measure does the arithmetic and fills a plain value that both
 * printers merely read, so they can run in either order. A decay time that could not be measured
 * travels as NaN until it is printed, where the text shows n/a and the JSON shows null.
 */
#include "render/ImpulseAnalysis.h"

#include <analysis/DecayAnalysis.h>

#include <cmath>
#include <iomanip>

namespace halcyra::render
{
namespace
{
    /// Early reflections end, and the late tail begins, this long after the onset.
    constexpr double earlyPartSeconds = 0.08;

    juce::String formatSeconds (double seconds)
    {
        return std::isnan (seconds) ? juce::String ("n/a") : juce::String (seconds, 2) + " s";
    }

    juce::var toJson (double value)
    {
        // JSON has no spelling for NaN or infinity, so these become a void var, which is written
        // as null.
        return std::isfinite (value) ? juce::var (value) : juce::var();
    }

    juce::var toJson (const ImpulseAnalysis::Channel& channel)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("edt", toJson (channel.edt));
        object->setProperty ("t20", toJson (channel.t20));
        object->setProperty ("t30", toJson (channel.t30));
        // DynamicObject is reference-counted and the returned var becomes its owner; the
        // unique_ptr must let go here or the object would be deleted twice.
        return object.release();
    }

    ImpulseAnalysis::Channel measureChannel (const std::vector<float>& samples, double sampleRate)
    {
        const auto times = measureDecay (samples.data(), samples.size(), sampleRate);
        return { times.edt, times.t20, times.t30 };
    }
} // namespace

ImpulseAnalysis ImpulseAnalysis::measure (const ImpulseResponse& response, std::optional<double> pluginRt60)
{
    // The left length stands for both channels, so the two vectors must be equally long.
    const auto length = response.left.size();
    const auto rate = response.sampleRate;
    // The earlier channel sets a common time zero: with onsets at samples 480 and 500, both
    // correlations start at 480.
    const auto onset = std::min (findOnset (response.left.data(), length), findOnset (response.right.data(), length));
    // At 48000 Hz the early part spans 0.08 * 48000 = 3840 samples. The minimum keeps its end
    // inside the response; if the response stops sooner, the late range is empty.
    const auto earlyEnd = std::min (length, onset + (std::size_t) std::lround (earlyPartSeconds * rate));
    const auto correlationOver = [&] (std::size_t from, std::size_t to)
    {
        return correlation (response.left.data(), response.right.data(), from, to);
    };

    ImpulseAnalysis analysis;
    analysis.lengthSeconds = (double) length / rate;
    analysis.sampleRate = rate;
    analysis.onsetSeconds = (double) onset / rate;
    analysis.left = measureChannel (response.left, rate);
    analysis.right = measureChannel (response.right, rate);
    analysis.correlationOverall = correlationOver (onset, length);
    analysis.correlationEarly = correlationOver (onset, earlyEnd);
    analysis.correlationLate = correlationOver (earlyEnd, length);
    analysis.pluginRt60 = pluginRt60;
    return analysis;
}

void ImpulseAnalysis::printText (std::ostream& out) const
{
    // A stream width lasts for one output only, so it is set again for each cell.
    const auto column = [&out] (const juce::String& text) { out << std::right << std::setw (9) << text; };

    out << "impulse response: " << formatSeconds (lengthSeconds) << " at " << juce::String (sampleRate, 0)
        << " Hz; decay by Schroeder backward integration\n";
    // Eight spaces match the padded row names below, which keeps the headings above their figures.
    out << "        "; column ("EDT"); column ("T20"); column ("T30"); out << "\n";

    for (const auto& [name, channel] : { std::pair { "left    ", &left }, std::pair { "right   ", &right } })
    {
        out << name;
        column (formatSeconds (channel->edt)); column (formatSeconds (channel->t20)); column (formatSeconds (channel->t30));
        out << "\n";
    }

    out << "onset: " << juce::String (onsetSeconds * 1000.0, 1) << " ms after the impulse\n";
    out << "left/right correlation: " << juce::String (correlationOverall, 2) << " overall, "
        << juce::String (correlationEarly, 2) << " in the first 80 ms, " << juce::String (correlationLate, 2)
        << " after\n";

    if (pluginRt60.has_value())
        out << "plug-in's own rt60 estimate: " << formatSeconds (*pluginRt60) << "\n";
}

void ImpulseAnalysis::printJson (std::ostream& out) const
{
    auto correlations = std::make_unique<juce::DynamicObject>();
    correlations->setProperty ("overall", toJson (correlationOverall));
    correlations->setProperty ("early", toJson (correlationEarly));
    correlations->setProperty ("late", toJson (correlationLate));

    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty ("sampleRate", sampleRate);
    root->setProperty ("lengthSeconds", toJson (lengthSeconds));
    root->setProperty ("onsetSeconds", toJson (onsetSeconds));
    root->setProperty ("left", toJson (left));
    root->setProperty ("right", toJson (right));
    root->setProperty ("correlation", correlations.release());
    // The key is present even without an estimate; its value is then null, as it is for an
    // estimate that is not finite.
    root->setProperty ("pluginRt60", pluginRt60.has_value() ? toJson (*pluginRt60) : juce::var());

    out << juce::JSON::toString (juce::var (root.release()), juce::JSON::FormatOptions{}.withSpacing (juce::JSON::Spacing::multiLine).withMaxDecimalPlaces (4)) << "\n";
}

} // namespace halcyra::render
