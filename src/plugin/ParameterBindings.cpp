/*
 * Walks the engine's parameters once, makes a Binding for each visible one the host also has, and
 * pushes the host's current value. After that the parameter tree calls the Binding, which passes
 * the real value on by index. Destroying the vector detaches the listeners.
 */
#include "ParameterBindings.h"

/// One host parameter's listener, bound to its engine index.
class ParameterBindings::Binding final : private juce::AudioProcessorValueTreeState::Listener
{
public:
    Binding (juce::AudioProcessorValueTreeState& parametersToListenTo, const juce::String& id,
             halcyra::CoreObject& engineToDrive, halcyra::ParameterIndex engineIndex)
        : parameters (parametersToListenTo), parameterId (id), engine (engineToDrive), index (engineIndex)
    {
        // The tree keeps this raw pointer, so the object must stay at one address until the
        // destructor takes it off again.
        parameters.addParameterListener (parameterId, this);
    }

    ~Binding() override
    {
        parameters.removeParameterListener (parameterId, this);
    }

private:
    void parameterChanged (const juce::String&, float newValue) override
    {
        engine.setParameterValue (index, static_cast<double> (newValue), 0.0);
    }

    juce::AudioProcessorValueTreeState& parameters;
    const juce::String parameterId;
    halcyra::CoreObject& engine;
    const halcyra::ParameterIndex index;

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
        // Null for an ID the tree does not know; that engine parameter then keeps its own value.
        const auto* value = parameters.getRawParameterValue (id);

        if (value == nullptr)
            continue;

        // Attached before the value is read, so a change between the two steps is still forwarded.
        bindings.push_back (std::make_unique<Binding> (parameters, id, engine, index));
        engine.setParameterValue (index, static_cast<double> (value->load()), 0.0);
    }
}

// Defined here because unique_ptr needs the complete Binding to delete it.
ParameterBindings::~ParameterBindings() = default;
