#include "AudioDeviceTitle.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cstdio>

namespace halcyra
{
/** The standalone app: JUCE's plug-in window (editor, Options menu, audio settings, the input mute that
    guards against feedback) around the same processor the plug-ins host, with the audio device named in
    the title. Settings and the last state persist in ~/.config/Halcyra.settings on Linux.
*/
class StandaloneApp final : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = JucePlugin_Name;
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
       #if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
       #endif
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            std::fputs ("Halcyra: no display to open a window on\n", stderr);
            setApplicationReturnValue (1);
            quit();
            return;
        }

        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        window = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background,
                                                                 appProperties.getUserSettings(), false);
        deviceTitle = std::make_unique<AudioDeviceTitle> (*window, window->getDeviceManager());
        window->setVisible (true);
    }

    void shutdown() override
    {
        deviceTitle = nullptr;
        window = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // A modal dialog (the audio settings) must close before the window it belongs to.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100, [] { if (auto* app = getInstance()) app->systemRequestedQuit(); });
        else
            quit();
    }

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<AudioDeviceTitle> deviceTitle;
};
} // namespace halcyra

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new halcyra::StandaloneApp();
}
