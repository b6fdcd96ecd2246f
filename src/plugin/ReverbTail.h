#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The tail the processor reports to hosts, which size renders and freezes and suspend silent plug-ins
    by it: the pre-delay plus the time the reverb needs to fall by 120 dB, twice its reverb time. The
    tank's own estimate of that time reads 13 to 24 % short of the decay measured on its output, so it
    is scaled up by estimateShortfall first.
*/
namespace ReverbTail
{
constexpr double estimateShortfall = 1.3;
/// A little above the longest tail the controls reach (decay and size at 100 % estimate 86 s).
constexpr double longestSeconds = 240.0;
/// Above this reverb time the readout shows "Infinity", and the tail is infinite.
constexpr double infiniteAboveSeconds = 500.0;

/** The tail for a reverb time and pre-delay: infinite above infiniteAboveSeconds, at most longestSeconds.
    A reverb time of 0 means no estimate yet (nothing rendered), and gives the longest tail rather
    than none.
*/
double secondsFor (double reverbTimeSeconds, double preDelayMs) noexcept;

/** Tells the host, on the message thread and at most four times a second, when the tail has changed by
    more than a twentieth. The tail is read through a function that must be safe on the message thread.
*/
class Reporter final : private juce::Timer
{
public:
    Reporter (juce::AudioProcessor& processor, std::function<double()> currentTail);
    ~Reporter() override;

private:
    void timerCallback() override;

    juce::AudioProcessor& processor;
    std::function<double()> currentTail;
    double reportedTail;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Reporter)
};
} // namespace ReverbTail
