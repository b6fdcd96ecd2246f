// halcyra-presets: writes the factory presets as the formats' own preset files, for the build.
//   halcyra-presets --vst3 FOLDER           one NAME.vstpreset per preset
//   halcyra-presets --lv2 BUNDLE URI        presets.ttl in the LV2 bundle, listed from its manifest.ttl

#include "presets/Lv2Presets.h"
#include "presets/Vst3PresetFile.h"

#include <plugin/FactoryPresets.h>

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
juce::Result writeVst3Presets (const juce::File& folder)
{
    if (! folder.createDirectory())
        return juce::Result::fail ("cannot create " + folder.getFullPathName().quoted());

    for (const auto& preset : FactoryPresets::getAll())
    {
        const halcyra::presets::Vst3Preset file { halcyra::presets::getProcessorClassId(),
                                                  FactoryPresets::makeState (preset),
                                                  halcyra::presets::makeMetaInfo (preset.name) };
        const auto data = halcyra::presets::writeVst3Preset (file);
        const auto target = folder.getChildFile (juce::String (preset.name) + ".vstpreset");

        if (! target.replaceWithData (data.getData(), data.getSize()))
            return juce::Result::fail ("cannot write " + target.getFullPathName().quoted());
    }

    return juce::Result::ok();
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);
    auto result = juce::Result::fail ("usage: halcyra-presets --vst3 FOLDER | --lv2 BUNDLE URI");

    if (args.size() == 2 && args[0] == "--vst3")
        result = writeVst3Presets (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));
    else if (args.size() == 3 && args[0] == "--lv2")
        result = halcyra::presets::addLv2Presets (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]),
                                                  args[2]);

    if (result.failed())
        std::cerr << "halcyra-presets: " << result.getErrorMessage() << "\n";

    return result.wasOk() ? 0 : 1;
}
