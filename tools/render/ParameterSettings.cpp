/*
 * Applies typed ID=VALUE settings to a processor's parameters and prints the parameters as a
 * table. Both work in real units and convert to or from the 0..1 scale that JUCE parameters hold
 * internally. The warnings and the table share one number format, so a range reads the same in
 * both.
 */
#include "render/ParameterSettings.h"

#include "render/NearestName.h"
#include "render/NumberText.h"

#include <plugin/ParameterLookup.h>

#include <iomanip>

namespace halcyra::render
{
namespace
{
    std::optional<double> parseSwitchWord (const juce::String& text)
    {
        const auto word = text.trim().toLowerCase();

        if (word == "on" || word == "true")
            return 1.0;
        if (word == "off" || word == "false")
            return 0.0;
        return std::nullopt;
    }

    // Parameters without an ID are left out, since --set could not address them.
    juce::StringArray getParameterIds (juce::AudioProcessor& processor)
    {
        juce::StringArray ids;

        for (auto* parameter : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                ids.add (withId->getParameterID());

        return ids;
    }
} // namespace

juce::String formatReal (double value)
{
    auto text = juce::String (value, 2);

    // Without the test for a point, a text such as "100" would lose its zeros. With it, "2.50"
    // becomes "2.5" and "100.00" first "100." and then "100".
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    // A small negative value such as -0.001 is rounded to "-0.00" and trimmed to "-0", so the sign
    // is dropped here.
    return text == "-0" ? "0" : text;
}

juce::Result applyAssignment (juce::AudioProcessor& processor, const ParameterAssignment& assignment,
                              std::ostream& warnings)
{
    auto* parameter = ParameterLookup::findById (processor, assignment.id);

    if (parameter == nullptr)
    {
        auto message = "unknown parameter " + assignment.id.quoted();
        const auto nearest = findNearestName (assignment.id, getParameterIds (processor));

        if (nearest.isNotEmpty())
            message << "; did you mean " << nearest << "?";

        return juce::Result::fail (message << " (--list-parameters shows them all)");
    }

    auto value = parseNumber (assignment.value);

    // Numbers are tried first, so a switch also takes 0 and 1; the words are refused for other
    // parameter types.
    if (! value.has_value() && dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        value = parseSwitchWord (assignment.value);

    if (! value.has_value())
        return juce::Result::fail ("--set " + assignment.id + ": " + assignment.value.quoted()
                                   + " is not a number");

    const auto& range = parameter->getNormalisableRange();
    // Clamping comes before the conversion to 0..1, which expects a value inside the range. With a
    // range of 0..100, 150 becomes 100 and the difference triggers the warning.
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, *value);

    if (clamped != *value)
        warnings << "warning: " << assignment.id << "=" << assignment.value << " is outside "
                 << formatReal (range.start) << ".." << formatReal (range.end) << "; using "
                 << formatReal (clamped) << "\n";

    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) clamped));
    return juce::Result::ok();
}

void printParameterList (juce::AudioProcessor& processor, std::ostream& out)
{
    const auto column = [&out] (const juce::String& text, int width)
    {
        out << std::left << std::setw (width) << text.toStdString() << " ";
    };

    column ("ID", 12); column ("name", 13); column ("range", 14); column ("default", 9);
    out << "value\n";

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            continue;

        const auto& range = ranged->getNormalisableRange();
        column (ranged->getParameterID(), 12);
        column (ranged->getName (64), 13);
        column (formatReal (range.start) + ".." + formatReal (range.end), 14);
        // The default is stored on the 0..1 scale and must be converted back to compare with the
        // range beside it.
        column (formatReal (ranged->convertFrom0to1 (ranged->getDefaultValue())), 9);
        out << ranged->getCurrentValueAsText() << "\n";
    }
}

} // namespace halcyra::render
