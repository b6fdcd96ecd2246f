/*
 * Scans the built bundle and turns it into a prepared instance, so tests start from the same
 * layout, rate and block size.
 */
#include "HostedInstance.h"

#include <cstdlib>

namespace halcyra::test
{
std::string testPath (const char* variable, const char* builtIn)
{
    // A variable that is set but empty counts as unset.
    const auto* fromEnvironment = std::getenv (variable);
    return fromEnvironment != nullptr && *fromEnvironment != 0 ? fromEnvironment : builtIn;
}

juce::PluginDescription describeBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, testPath ("HALCYRA_TEST_BUNDLE", HALCYRA_TEST_BUNDLE));
    // Returned as a copy, because the array deletes its descriptions when this function ends.
    return types.isEmpty() ? juce::PluginDescription() : *types.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> loadBundle()
{
    juce::VST3PluginFormat format;
    juce::String error;
    // A failed load comes back as nullptr and the error text is dropped, so callers check the
    // pointer before using it.
    auto instance = format.createInstanceFromDescription (describeBundle(), hostSampleRate, hostBlockSize, error);

    if (instance != nullptr)
    {
        instance->setPlayConfigDetails (2, 2, hostSampleRate, hostBlockSize);
        instance->prepareToPlay (hostSampleRate, hostBlockSize);
    }

    return instance;
}

juce::AudioProcessorParameter* findHostedParameter (juce::AudioProcessor& instance, const juce::String& name)
{
    // The comparison is exact and case-sensitive, and the first match wins.
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}
} // namespace halcyra::test
