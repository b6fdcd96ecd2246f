#include "ParameterBindings.h"

/** One host parameter's listener, bound to its engine index.

    It listens to the parameter itself rather than through the parameter tree: the tree's listener list
    allocates on its first call (the vector it tracks its iterations in), and when the host automates a
    parameter before any state load, that call comes from the audio thread.
*/
class ParameterBindings::Binding final : private juce::AudioProcessorParameter::Listener
{
public:
    Binding (juce::RangedAudioParameter& parameterToListenTo, halcyra::CoreObject& engineToDrive,
             halcyra::ParameterIndex engineIndex, float initialValue)
        : parameter (parameterToListenTo), engine (engineToDrive), index (engineIndex)
    {
        send (initialValue);
        parameter.addListener (this);
    }

    ~Binding() override
    {
        parameter.removeListener (this);
    }

private:
    float currentValue() const { return parameter.convertFrom0to1 (parameter.getValue()); }

    void send (float value)
    {
        lastSent.store (value);
        engine.setParameterValue (index, static_cast<double> (value), 0.0);
    }

    void parameterValueChanged (int, float) override
    {
        // As the tree's own listeners hear it: the snapped real value, and only when it moved.
        if (const auto value = currentValue(); ! juce::approximatelyEqual (value, lastSent.load()))
            send (value);
    }

    void parameterGestureChanged (int, bool) override {}

    juce::RangedAudioParameter& parameter;
    halcyra::CoreObject& engine;
    const halcyra::ParameterIndex index;
    std::atomic<float> lastSent { 0.0f };

    JUCE_DECLARE_NON_COPYABLE (Binding)
};

ParameterBindings::ParameterBindings (juce::AudioProcessorValueTreeState& parameters, halcyra::CoreObject& engine)
{
    for (halcyra::ParameterIndex index = 0; index < engine.getNumParameters(); ++index)
    {
        halcyra::ParameterDescriptor descriptor;
        engine.getParameterInfo (index, descriptor);

        if (! descriptor.visible)
            continue;

        const juce::String id { engine.getParameterId (index) };
        auto* parameter = parameters.getParameter (id);

        if (parameter != nullptr)
            bindings.push_back (std::make_unique<Binding> (*parameter, engine, index, parameters.getRawParameterValue (id)->load()));
    }
}

// Defined here because unique_ptr needs the complete Binding to delete it.
ParameterBindings::~ParameterBindings() = default;
