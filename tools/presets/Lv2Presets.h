#pragma once

#include <juce_core/juce_core.h>

namespace halcyra::presets
{

/** Adds the factory presets to a built LV2 bundle: presets.ttl holds one pset:Preset per preset, whose
    state is the saved state the plug-in's own LV2 state interface restores, and manifest.ttl lists each
    preset with its label, so hosts find them without loading the plug-in. The manifest is extended, not
    rewritten: entries from an earlier run are replaced, everything else stays.
*/
juce::Result addLv2Presets (const juce::File& bundleFolder, const juce::String& pluginUri);

/// The URI of a factory preset, from its slug.
juce::String getLv2PresetUri (const juce::String& pluginUri, const juce::String& slug);

} // namespace halcyra::presets
