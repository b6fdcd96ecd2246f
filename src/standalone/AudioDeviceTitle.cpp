/*
 * Writes the current audio device into a window's title, once at construction and again on each
 * change message from the device manager.
 */
#include "AudioDeviceTitle.h"

namespace halcyra
{
juce::String describeAudioDevice (juce::AudioIODevice* device)
{
    if (device == nullptr)
        return "no audio device - choose one under Options";

    // The rate is shown in kHz with one decimal: 44100 becomes 44.1.
    return device->getName() + ", " + juce::String (device->getCurrentSampleRate() / 1000.0, 1) + " kHz, "
           + juce::String (device->getCurrentBufferSizeSamples()) + " samples";
}

// The original name is captured before the first update, so each title is rebuilt from it and
// suffixes never pile up.
AudioDeviceTitle::AudioDeviceTitle (juce::TopLevelWindow& windowToName, juce::AudioDeviceManager& manager)
    : window (windowToName), deviceManager (manager), baseTitle (windowToName.getName())
{
    deviceManager.addChangeListener (this);
    update();
}

AudioDeviceTitle::~AudioDeviceTitle()
{
    deviceManager.removeChangeListener (this);
}

void AudioDeviceTitle::changeListenerCallback (juce::ChangeBroadcaster*)
{
    update();
}

void AudioDeviceTitle::update()
{
    window.setName (baseTitle + " - " + describeAudioDevice (deviceManager.getCurrentAudioDevice()));
}
} // namespace halcyra
