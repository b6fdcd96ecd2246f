#include "PluginProcessor.h"

// The VST 3 wrapper creates one processor per insert through this function.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
