#include "presets/Lv2Presets.h"

#include <plugin/FactoryPresets.h>

namespace halcyra::presets
{
namespace
{
    constexpr auto presetFileName = "presets.ttl";
    /// Starts the manifest's preset entries, so a later run finds and replaces them.
    constexpr auto manifestMarker = "# Factory presets: their state is in presets.ttl.";

    juce::String quoteTurtle (const juce::String& text)
    {
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }

    juce::String makeManifestEntries (const juce::String& pluginUri)
    {
        juce::String ttl;
        ttl << manifestMarker << "\n";

        for (const auto& preset : FactoryPresets::getAll())
            ttl << "\n<" << getLv2PresetUri (pluginUri, FactoryPresets::makeSlug (preset)) << ">\n"
                << "\ta pset:Preset ;\n"
                << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
                << "\trdfs:label " << quoteTurtle (preset.name) << " ;\n"
                << "\trdfs:seeAlso <" << presetFileName << "> .\n";

        return ttl;
    }

    juce::String makePresetFile (const juce::String& pluginUri)
    {
        // The plug-in's state interface reads its whole saved state from this property, as the text
        // MemoryBlock::toBase64Encoding makes; the values are the rows of the factory table.
        juce::String ttl;
        ttl << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
            << "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
            << "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
            << "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n";

        for (const auto& preset : FactoryPresets::getAll())
        {
            ttl << "\n<" << getLv2PresetUri (pluginUri, FactoryPresets::makeSlug (preset)) << ">\n"
                << "\ta pset:Preset ;\n"
                << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
                << "\trdfs:label " << quoteTurtle (preset.name) << " ;\n"
                << "\tstate:state [\n"
                << "\t\t<" << pluginUri << ":StateString> "
                << quoteTurtle (FactoryPresets::makeState (preset).toBase64Encoding()) << "\n"
                << "\t] .\n";
        }

        return ttl;
    }
} // namespace

juce::String getLv2PresetUri (const juce::String& pluginUri, const juce::String& slug)
{
    return pluginUri + ":preset:" + slug;
}

juce::Result addLv2Presets (const juce::File& bundleFolder, const juce::String& pluginUri)
{
    const auto manifestFile = bundleFolder.getChildFile ("manifest.ttl");
    auto manifest = manifestFile.loadFileAsString();

    if (! manifest.contains ("<" + pluginUri + ">"))
        return juce::Result::fail (manifestFile.getFullPathName().quoted() + " does not describe " + pluginUri);

    if (manifest.contains (manifestMarker))
        manifest = manifest.upToFirstOccurrenceOf (manifestMarker, false, false);

    manifest = manifest.trimEnd() + "\n\n" + makeManifestEntries (pluginUri);

    if (! bundleFolder.getChildFile (presetFileName).replaceWithText (makePresetFile (pluginUri), false, false, "\n")
        || ! manifestFile.replaceWithText (manifest, false, false, "\n"))
        return juce::Result::fail ("cannot write the presets into " + bundleFolder.getFullPathName().quoted());

    return juce::Result::ok();
}

} // namespace halcyra::presets
