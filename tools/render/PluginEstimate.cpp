/*
 * A dynamic_cast singles out the plug-in's own processor class; where the cast fails, the optional
 * stays empty.
 */
#include "render/PluginEstimate.h"

#include "plugin/PluginProcessor.h"

namespace halcyra::render
{

std::optional<double> readRt60Estimate (const juce::AudioProcessor& processor)
{
    if (const auto* halcyra = dynamic_cast<const PluginProcessor*> (&processor))
        return halcyra->getRt60();

    return std::nullopt;
}

} // namespace halcyra::render
