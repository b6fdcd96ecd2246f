/*
 * Walks the processor's parameter list and returns the first ranged parameter whose ID matches,
 * skipping parameters of other types.
 */
#include "ParameterLookup.h"

namespace ParameterLookup
{
juce::RangedAudioParameter* findById (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == id)
                return ranged;

    return nullptr;
}
} // namespace ParameterLookup
