// setStateInformation on arbitrary bytes, seeded with real saved states and broken copies of them. Whatever
// the blob, the processor keeps every parameter finite and in range, renders bounded audio, and saves a
// state that brings back every value and the editor size.

#include "FuzzFailure.h"
#include "ProcessorChecks.h"

#include <plugin/PluginProcessor.h>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 128;

juce::MemoryBlock saveState (PluginProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

/// Every host parameter's real value, then the editor width and height.
std::vector<float> settingsOf (PluginProcessor& processor)
{
    std::vector<float> settings;
    for (auto* parameter : processor.getParameters())
        settings.push_back (processor.parameters.getRawParameterValue (
            dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID())->load());

    const auto size = processor.getEditorSize();
    settings.push_back (static_cast<float> (size.x));
    settings.push_back (static_cast<float> (size.y));
    return settings;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The parameter tree's timers and listeners need JUCE's message manager for the whole run. It is never
    // shut down: libFuzzer exits from inside its driver, and a shutdown from an exit handler would run after
    // JUCE's own statics are gone.
    juce::initialiseJuce_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* bytes, std::size_t size)
{
    PluginProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    processor.setStateInformation (bytes, static_cast<int> (size));

    halcyra::fuzz::checkParametersInRange (processor);
    halcyra::fuzz::checkRendersBoundedAudio (processor, blockSize);

    const auto settings = settingsOf (processor);
    const auto saved = saveState (processor);
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    if (settingsOf (processor) != settings)
        halcyra::fuzz::fail ("a saved state does not restore its settings", static_cast<double> (saved.getSize()), 0);

    return 0;
}
