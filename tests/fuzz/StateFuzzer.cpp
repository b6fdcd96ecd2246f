// setStateInformation on arbitrary bytes, seeded with real saved states and broken copies of them. Whatever
// the blob, the processor keeps every parameter finite and in range, renders bounded audio, and saves a
// state that brings back every value and the editor size.
//
// One processor serves the whole run (building one clears 23 MB of delay lines, which dominated each input):
// between inputs it goes back to the state a new instance starts in, its defaults restored and then the
// host's reset. Every few hundred inputs a new instance checks that this return is exact.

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
/** The run's processor, prepared as a host prepares a new instance, and the state it returns to between
    inputs: its defaults loaded as a state, followed by the host's reset.

    A new instance holds its defaults as JUCE leaves them, unsnapped (the low cut's 20 Hz as 19.999998); a
    state load that moves a parameter rounds its value through the normalised one (to 20), and a load
    that finds it about equal leaves it. So the defaults are loaded after a state with every parameter
    elsewhere, which sends each value through the same rounding whatever the input left, and the new
    instance a returned one is compared with starts the same way.
*/
class PersistentProcessor
{
public:
    PersistentProcessor()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        defaults = saveState (processor);
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
        elsewhere = saveState (processor);
        returnToFresh();
    }

    PluginProcessor& get() noexcept { return processor; }

    void returnToFresh() { startFromDefaults (processor); }

    /// Aborts unless the returned instance holds a new one's settings and renders it bit for bit.
    void checkReturnIsExact()
    {
        returnToFresh();
        PluginProcessor fresh;
        fresh.prepareToPlay (sampleRate, blockSize);
        startFromDefaults (fresh);
        const auto returned = settingsOf (processor), reference = settingsOf (fresh);
        for (std::size_t i = 0; i < returned.size(); ++i)
            if (returned[i] != reference[i])
                halcyra::fuzz::fail ("a returned instance does not hold a new one's setting", returned[i], static_cast<long> (i));

        for (int block = 0; block < 3; ++block)
        {
            const auto ours = renderNoise (processor, block);
            const auto theirs = renderNoise (fresh, block);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (ours.getSample (channel, i) != theirs.getSample (channel, i))
                        halcyra::fuzz::fail ("a returned instance renders apart from a new one", ours.getSample (channel, i), i);
        }
        returnToFresh();
    }

private:
    void startFromDefaults (PluginProcessor& target)
    {
        for (const auto* state : { &elsewhere, &defaults })
            target.setStateInformation (state->getData(), static_cast<int> (state->getSize()));
        target.reset();
    }

    static juce::AudioBuffer<float> renderNoise (PluginProcessor& target, int seed)
    {
        juce::AudioBuffer<float> buffer { 2, blockSize };
        juce::MidiBuffer midi;
        juce::Random random { seed };
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() - 0.5f);
        target.processBlock (buffer, midi);
        return buffer;
    }

    PluginProcessor processor;
    juce::MemoryBlock defaults, elsewhere;
};

PersistentProcessor* persistent = nullptr;
constexpr int inputsBetweenChecks = 500;
int inputsSinceCheck = inputsBetweenChecks;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The parameter tree's timers and listeners need JUCE's message manager for the whole run. Neither it
    // nor the processor is ever shut down: libFuzzer exits from inside its driver, and a shutdown from an
    // exit handler would run after JUCE's own statics are gone.
    juce::initialiseJuce_GUI();
    persistent = new PersistentProcessor;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* bytes, std::size_t size)
{
    if (++inputsSinceCheck > inputsBetweenChecks)
    {
        persistent->checkReturnIsExact();
        inputsSinceCheck = 0;
    }

    auto& processor = persistent->get();
    processor.setStateInformation (bytes, static_cast<int> (size));

    halcyra::fuzz::checkParametersInRange (processor);
    halcyra::fuzz::checkRendersBoundedAudio (processor, blockSize);

    const auto settings = settingsOf (processor);
    const auto saved = saveState (processor);
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    if (settingsOf (processor) != settings)
        halcyra::fuzz::fail ("a saved state does not restore its settings", static_cast<double> (saved.getSize()), 0);

    persistent->returnToFresh();
    return 0;
}
