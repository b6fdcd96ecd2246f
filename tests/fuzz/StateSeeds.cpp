// Writes the state fuzzer's seed corpus: states saved by the real processor (defaults, every parameter at
// either end of its range, random settings, an editor size), plus truncated and bit-flipped copies.
//
//   halcyra_fuzz_state_seeds <folder>     (the checked-in seeds live in tests/fuzz/corpus/state)

#include <plugin/PluginProcessor.h>

#include <iostream>

namespace
{
juce::MemoryBlock saveState (PluginProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

/// Real states: each seed sets every parameter by one rule, then saves.
std::vector<juce::MemoryBlock> makeSavedStates()
{
    std::vector<juce::MemoryBlock> states;
    juce::Random random { 20240611 };

    const std::function<float (int)> rules[] = {
        [] (int) { return -1.0f; },  // defaults
        [] (int) { return 0.0f; },
        [] (int) { return 1.0f; },
        [&] (int) { return random.nextFloat(); },
        [&] (int) { return random.nextFloat(); },
        [] (int index) { return index % 2 == 0 ? 0.0f : 1.0f; },
    };

    for (const auto& rule : rules)
    {
        PluginProcessor processor;
        for (auto* parameter : processor.getParameters())
            if (const auto normalised = rule (parameter->getParameterIndex()); normalised >= 0.0f)
                parameter->setValueNotifyingHost (normalised);

        states.push_back (saveState (processor));

        processor.setEditorSize (1280, 560);
        states.push_back (saveState (processor));
    }

    return states;
}

void write (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    folder.getChildFile (name).replaceWithData (data, size);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: halcyra_fuzz_state_seeds <folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder { juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]) };
    folder.createDirectory();

    juce::Random random { 7 };
    int count = 0;

    for (const auto& state : makeSavedStates())
    {
        const auto* bytes = static_cast<const char*> (state.getData());
        const auto size = state.getSize();
        const auto prefix = "state-" + juce::String (count++);

        write (folder, prefix, bytes, size);

        // Truncated: inside the tree, just before the trailing size, inside the trailing size.
        for (const auto length : { size / 3, size / 2, size - 9, size - 8, size - 5, size - 1 })
            write (folder, prefix + "-cut" + juce::String (length), bytes, length);

        // Bit-flipped: one random bit each.
        for (int flip = 0; flip < 4; ++flip)
        {
            juce::MemoryBlock flipped { bytes, size };
            const auto bit = random.nextInt (static_cast<int> (size * 8));
            static_cast<std::uint8_t*> (flipped.getData())[bit / 8] ^= static_cast<std::uint8_t> (1 << (bit % 8));
            write (folder, prefix + "-flip" + juce::String (bit), flipped.getData(), size);
        }
    }

    std::cout << "wrote the seeds of " << count << " saved states to " << folder.getFullPathName() << "\n";
    return 0;
}
