#pragma once

#include <engine/CoreObject.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

/** Forwards each host parameter to the engine parameter of the same ID. Every host parameter has a listener
    of its own that knows the engine index, so a change, which may arrive on the audio thread during
    automation, reaches the engine without a look-up by ID.

    Made and destroyed on the message thread; must not outlive the parameter tree or the engine.
*/
class ParameterBindings final
{
public:
    /// Binds every visible engine parameter that has a host parameter of the same ID and sends it the host's
    /// current value, which reaches the patch after the patch's own start-up values and so wins.
    ParameterBindings (juce::AudioProcessorValueTreeState& parameters, halcyra::CoreObject& engine);
    ~ParameterBindings();

private:
    class Binding;
    std::vector<std::unique_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE (ParameterBindings)
};
