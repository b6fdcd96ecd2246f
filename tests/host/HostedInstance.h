#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace halcyra::test
{
constexpr double hostSampleRate = 48000.0;
constexpr int hostBlockSize = 512;

/** A path the build names for the tests, unless the environment variable of the same name names another:
    the package test runs these suites on the bundles unpacked from the Debian package.
*/
std::string testPath (const char* variable, const char* builtIn);

/// The built bundle's description as JUCE's VST 3 scan reports it (channel counts come from the instance).
juce::PluginDescription describeBundle();

/// A fresh instance of the built bundle through JUCE's VST 3 hosting, stereo in and out, prepared.
std::unique_ptr<juce::AudioPluginInstance> loadBundle();

/// The parameter with this display name, hosted or not; nullptr if there is none.
juce::AudioProcessorParameter* findHostedParameter (juce::AudioProcessor& instance, const juce::String& name);
} // namespace halcyra::test
