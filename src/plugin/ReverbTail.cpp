#include "ReverbTail.h"

#include <cmath>
#include <limits>

namespace ReverbTail
{
double secondsFor (double reverbTimeSeconds, double preDelayMs) noexcept
{
    if (reverbTimeSeconds > infiniteAboveSeconds)
        return std::numeric_limits<double>::infinity();

    if (! (reverbTimeSeconds > 0.0))
        return longestSeconds;

    // The reverb time is the fall by 60 dB.
    return juce::jmin (longestSeconds, preDelayMs * 0.001 + 2.0 * estimateShortfall * reverbTimeSeconds);
}

namespace
{
constexpr int checksPerSecond = 4;
constexpr double changeWorthReporting = 0.05;

bool differsNoticeably (double a, double b) noexcept
{
    if (std::isinf (a) || std::isinf (b))
        return a != b;

    return std::abs (a - b) > changeWorthReporting * juce::jmax (a, b);
}
} // namespace

Reporter::Reporter (juce::AudioProcessor& processorToNotify, std::function<double()> tail)
    : processor (processorToNotify), currentTail (std::move (tail)), reportedTail (currentTail())
{
    // Without a message loop (offline tools) nobody could be told.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimerHz (checksPerSecond);
}

Reporter::~Reporter()
{
    stopTimer();
}

void Reporter::timerCallback()
{
    const auto tail = currentTail();

    if (! differsNoticeably (tail, reportedTail))
        return;

    reportedTail = tail;

    // JUCE has no change detail of its own for the tail. The latency detail makes a wrapper read the
    // processing figures again (VST 3 restarts the component only when the latency itself changed), and
    // updateHostDisplay locks the listener list, so it belongs on this thread, never the audio thread.
    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails {}.withLatencyChanged (true));
}
} // namespace ReverbTail
