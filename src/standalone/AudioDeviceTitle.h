#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace halcyra
{
/// "no audio device ..." when there is none, otherwise the device's name, sample rate and block size.
juce::String describeAudioDevice (juce::AudioIODevice* device);

/** Keeps a window's title saying which audio device the app plays through, or that it has none, so that
    starting without a device (or losing it) shows in the window instead of failing silently.
*/
class AudioDeviceTitle final : private juce::ChangeListener
{
public:
    AudioDeviceTitle (juce::TopLevelWindow& window, juce::AudioDeviceManager& deviceManager);
    ~AudioDeviceTitle() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void update();

    juce::TopLevelWindow& window;
    juce::AudioDeviceManager& deviceManager;
    const juce::String baseTitle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceTitle)
};
} // namespace halcyra
