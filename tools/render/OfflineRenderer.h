#pragma once

#include "render/AudioFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace halcyra::render
{

struct RenderSettings
{
    int blockSize = 512;
    /// An exact tail; none: until the output stays below tailThreshold for tailHold, at most maxTail.
    std::optional<double> tailSeconds;
    double tailThresholdDb = -90.0;
    /// Longer than the longest pre-delay, so a late onset is not mistaken for the end.
    double tailHoldSeconds = 1.0;
    double maxTailSeconds = 30.0;
    /// Silence rendered and dropped before the input, long enough for the reverb's size and pre-delay
    /// glides from their start-up values to settle, as they have in a host long before playback starts.
    double settleSeconds = 1.0;
    /// Told the fraction of the input rendered so far; may be empty.
    std::function<void (double)> progress;
};

struct RenderSummary
{
    juce::int64 inputSamples = 0;
    juce::int64 tailSamples = 0;
    float peak = 0.0f;
    bool tailReachedLimit = false; ///< maxTail ran out before the output had stayed quiet for the hold time
};

/// Receives each stretch of stereo output, numSamples from `start` in `block`; returns false when it
/// could not keep them.
using BlockSink = std::function<bool (const juce::AudioBuffer<float>& block, int start, int numSamples)>;

/** Runs `input` and then its tail through `processor` as a host's offline bounce does: a mono or stereo
    input bus, a stereo output bus, fixed-size blocks, non-real-time mode, a settling pre-roll of silence
    whose output is dropped. The automatic tail ends at the
    last sample at or above the threshold. Fails if the processor refuses the layout or a sink fails.
*/
juce::Result renderThrough (juce::AudioProcessor& processor, const InputSignal& input,
                            const RenderSettings& settings, const BlockSink& sink, RenderSummary& summary);

} // namespace halcyra::render
