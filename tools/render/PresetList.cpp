/*
 * Prints a table of the factory presets by applying them in turn to one scratch processor and
 * reading the chosen parameters back as text.
 */
#include "render/PresetList.h"

#include <plugin/FactoryPresets.h>
#include <plugin/ParameterLookup.h>

#include <iomanip>
#include <memory>

namespace halcyra::render
{

void printPresetList (std::ostream& out)
{
    // The heading and the rows both walk this array, so its order is the column order.
    const char* shownIds[] { "Size", "r_Feedback", "r_Damp", "pre_del", "mix", "lowcut" };
    const auto column = [&out] (const juce::String& text, int width)
    {
        out << std::left << std::setw (width) << text.toStdString() << " ";
    };

    const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    column ("preset", 16);
    for (const auto* id : shownIds)
        column (ParameterLookup::findById (*processor, id)->getName (11), 11);
    out << "\n";

    for (const auto& preset : FactoryPresets::getAll())
    {
        // This overwrites the previous preset's values, so a row must be printed before the next
        // preset is applied.
        FactoryPresets::apply (preset, *processor);
        column (preset.name, 16);

        for (const auto* id : shownIds)
            column (ParameterLookup::findById (*processor, id)->getCurrentValueAsText(), 11);

        out << "\n";
    }
}

} // namespace halcyra::render
