#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

/** The factory presets: one table that the preset files of every format, the renderer's --preset and the
    README's measured list are all made from. Each row is a complete set of the twenty host parameters'
    real values, so a preset sounds the same whatever was set before it.

    The plug-in itself still offers a single program; hosts find these as preset files (VST 3 .vstpreset,
    LV2 pset:Preset), which is how their preset browsers expect them.
*/
namespace FactoryPresets
{
constexpr int numValues = 20;  ///< one per patch parameter, each also a host parameter

/// The parameter each column of a row sets, in the host's parameter order.
extern const std::array<const char*, numValues> parameterIds;

struct Preset
{
    const char* name;                       ///< unique; also the file name of its .vstpreset
    std::array<float, numValues> values;    ///< real values in units the host shows, by parameterIds
};

/// Every preset, in the order the lists show them.
const std::vector<Preset>& getAll();

/// The preset of this name, ignoring case; nullptr if there is none.
const Preset* find (const juce::String& name);

/// Every preset's name, in list order.
juce::StringArray getNames();

/// Sets each of the processor's host parameters to the preset's value, as a host's automation would.
/// Returns false, and changes nothing, when the processor lacks one of the parameters.
bool apply (const Preset& preset, juce::AudioProcessor& processor);

/// The saved state of a fresh Halcyra processor with the preset applied: what a host stores for it.
juce::MemoryBlock makeState (const Preset& preset);

/// A lower-case identifier for URIs and file names: letters and digits, words joined by '-'.
juce::String makeSlug (const Preset& preset);
} // namespace FactoryPresets
