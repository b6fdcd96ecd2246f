/*
 * Holds a constant table of presets and turns its rows into parameter changes, a saved state or a
 * text identifier. The order of columns fixes what each number in a row means, and parameterIds
 * carries that same order out to callers. apply pairs IDs and values by position, and makeState
 * runs apply on a temporary processor, then serialises it. The table is never modified after
 * construction, so the pointers and references handed out refer to shared, read-only rows.
 */
#include "FactoryPresets.h"

#include "ParameterLookup.h"

#include <patcher/ReverbParameters.h>

#include <memory>

namespace FactoryPresets
{
namespace
{
    namespace param = halcyra::param;

    // Named after the patch's table, so that a renamed or removed parameter stops the build here.
    constexpr std::array<param::Index, numValues> columns {
        param::lowcut, param::low_cut, param::post_level, param::preq_level, param::r_Feedback, param::r_InGain,
        param::lfo1_rate, param::r_Damp, param::apf_g, param::mix, param::pre_del, param::Size, param::himidfq,
        param::high_cut, param::lfo1_bw, param::xover, param::bass_mult, param::rt60_param, param::himid_qf,
        param::himid_lev
    };
    // Catches a parameter added to or removed from the patch, but not two columns swapped:
    // reordering columns means reordering the numbers in every row too.
    static_assert (numValues == param::count);

    // Mixes are set for an insert on the track; for a send, set mix to 100 %. rt60_param is the patch's own
    // estimate, written back by the reverb, so every row leaves it at 0.
    const std::vector<Preset> presets {
        // ADC>DAC, low cut, out, in, decay, r_InGain, mod rate, damping, early shape, mix, pre delay, size,
        // brightness, high cut, mod amount, bass freq, bass mult, rt60_param, qf, gain
        { "Init",            { 0, 20,  0, 0, 50, 70, 0.2f,  10, 5,    50, 20,  50, 2000, 8000,  0.3f,  300, 1,     0, 0.25f, 10 } },
        { "Vocal Booth",     { 0, 120, 0, 0, 0,  70, 0.4f,  55, 2,    20, 0,   0,  3500, 8000,  0.1f,  500, 0.8f,  0, 0.7f,  0 } },
        { "Small Room",      { 0, 80,  0, 0, 5,  70, 0.3f,  45, 3,    25, 4,   6,  3000, 9000,  0.15f, 400, 0.9f,  0, 0.5f,  2 } },
        { "Ambience",        { 0, 100, 0, 0, 5,  70, 0.5f,  40, 5,    20, 2,   6,  4500, 12000, 0.35f, 350, 0.9f,  0, 0.6f,  2 } },
        { "Drum Room",       { 0, 60,  0, 0, 10, 75, 0.25f, 35, 4,    30, 6,   12, 4000, 10000, 0.2f,  250, 1,     0, 0.5f,  3 } },
        { "Large Room",      { 0, 60,  0, 0, 15, 70, 0.25f, 30, 4.5f, 30, 10,  22, 3000, 9000,  0.25f, 300, 1,     0, 0.4f,  3 } },
        { "Chamber",         { 0, 70,  0, 0, 20, 70, 0.3f,  25, 6,    30, 12,  25, 2500, 8500,  0.3f,  300, 1.1f,  0, 0.5f,  4 } },
        { "Wood Chamber",    { 0, 90,  0, 0, 20, 70, 0.2f,  50, 5,    30, 10,  22, 1500, 6000,  0.2f,  400, 1.2f,  0, 0.7f,  -3 } },
        { "Concert Hall",    { 0, 40,  0, 0, 20, 70, 0.2f,  20, 5.5f, 35, 25,  45, 2500, 8000,  0.35f, 300, 1.15f, 0, 0.4f,  4 } },
        { "Dark Hall",       { 0, 40,  0, 0, 25, 70, 0.15f, 45, 5,    35, 30,  50, 1800, 5000,  0.3f,  250, 1.3f,  0, 0.5f,  -2 } },
        { "Cathedral",       { 0, 30,  0, 0, 40, 70, 0.15f, 25, 6,    40, 45,  85, 2200, 7000,  0.4f,  250, 1.2f,  0, 0.4f,  3 } },
        { "Bright Plate",    { 0, 150, 0, 0, 30, 70, 0.6f,  5,  8,    30, 0,   16, 5000, 14000, 0.4f,  600, 0.7f,  0, 0.6f,  5 } },
        { "Vocal Plate",     { 0, 120, 0, 0, 20, 70, 0.5f,  15, 7.5f, 25, 35,  15, 4000, 12000, 0.35f, 500, 0.75f, 0, 0.5f,  3 } },
        { "Slap Space",      { 0, 150, 0, 0, 5,  70, 0.2f,  35, 3,    25, 120, 8,  3000, 8000,  0.2f,  400, 0.9f,  0, 0.5f,  2 } },
        { "Modulated Space", { 0, 80,  0, 0, 35, 70, 1.6f,  20, 6.5f, 35, 20,  40, 2500, 9000,  1.4f,  300, 1,     0, 0.4f,  4 } },
        { "Long Pad",        { 0, 60,  0, 0, 70, 70, 0.35f, 30, 7,    50, 60,  80, 2000, 7000,  1,     300, 1,     0, 0.3f,  2 } },
        { "Converter Room",  { 1, 100, 0, 0, 20, 70, 0.3f,  25, 5,    40, 15,  30, 3000, 9000,  0.3f,  300, 1,     0, 0.5f,  4 } },
    };
} // namespace

const std::array<const char*, numValues> parameterIds = []
{
    std::array<const char*, numValues> ids {};

    // Translates each column's index to its ID, so position i here matches position i in every
    // preset's values.
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = halcyra::reverbParameterTable[columns[i]].id;

    return ids;
}();

const std::vector<Preset>& getAll()
{
    return presets;
}

// Compares row by row and returns a pointer into the table, so the caller must not delete it. Case
// is the only difference tolerated: "dark hall" finds "Dark Hall", while an extra space finds
// nothing.
const Preset* find (const juce::String& name)
{
    for (const auto& preset : presets)
        if (name.equalsIgnoreCase (preset.name))
            return &preset;

    return nullptr;
}

juce::StringArray getNames()
{
    juce::StringArray names;

    for (const auto& preset : presets)
        names.add (preset.name);

    return names;
}

bool apply (const Preset& preset, juce::AudioProcessor& processor)
{
    std::array<juce::RangedAudioParameter*, numValues> targets {};

    // Resolves every target before the first write. Looking up and setting in one loop could leave
    // a processor half changed when a later ID is missing.
    for (size_t i = 0; i < targets.size(); ++i)
        if ((targets[i] = ParameterLookup::findById (processor, parameterIds[i])) == nullptr)
            return false;

    // Rows hold real values, while setValueNotifyingHost expects the normalised 0 to 1 form, so
    // each value goes through its own parameter's range first.
    for (size_t i = 0; i < targets.size(); ++i)
        targets[i]->setValueNotifyingHost (targets[i]->convertTo0to1 (preset.values[i]));

    return true;
}

juce::MemoryBlock makeState (const Preset& preset)
{
    // createPluginFilter hands over ownership, so the unique_ptr destroys the temporary instance
    // on return. Working on a new instance keeps the caller's own processor untouched.
    const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    apply (preset, *processor);

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return state;
}

juce::String makeSlug (const Preset& preset)
{
    juce::String slug;

    // Lower-casing comes first, so the loop only sorts characters into kept ones and separators.
    // "Bright Plate" becomes "bright-plate".
    for (const auto character : juce::String (preset.name).toLowerCase())
    {
        // A separator is added only after some text and never after another '-', so leading
        // punctuation vanishes and a run such as " & " gives a single '-'.
        if (juce::CharacterFunctions::isLetterOrDigit (character))
            slug << juce::String::charToString (character);
        else if (slug.isNotEmpty() && ! slug.endsWithChar ('-'))
            slug << "-";
    }

    // Punctuation at the end of a name has already left one '-' behind, which is removed here.
    return slug.trimCharactersAtEnd ("-");
}
} // namespace FactoryPresets

